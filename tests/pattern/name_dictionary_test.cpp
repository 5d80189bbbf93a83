// Tests of NameDictionary: lookup, replacement, erasure and the order in
// which names are listed.
#include "pattern/name_dictionary.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

TEST(NameDictionary, FindsOnlyWhatWasInsertedCaseSensitively) {
  NfaState state(0, false);
  NameDictionary names;
  EXPECT_EQ(names.find("$d"), nullptr);
  names.insertOrReplace("$d", &state);
  EXPECT_EQ(names.find("$d"), &state);
  EXPECT_EQ(names.find("$D"), nullptr);
  EXPECT_EQ(names.find("d"), nullptr);  // the dollar sign is part of the name
}

TEST(NameDictionary, InsertingAnExistingNameReplacesItsFragment) {
  NfaState first(0, false);
  NfaState second(1, false);
  NameDictionary names;
  names.insertOrReplace("$d", &first);
  names.insertOrReplace("$d", &second);
  EXPECT_EQ(names.find("$d"), &second);
  std::list<std::string> listNames;
  names.appendNames(listNames);
  EXPECT_EQ(listNames.size(), 1u);
}

TEST(NameDictionary, EraseRemovesOneNameAndIgnoresAbsentOnes) {
  NfaState state(0, false);
  NameDictionary names;
  names.insertOrReplace("$a", &state);
  names.insertOrReplace("$b", &state);
  names.erase("$zz");
  names.erase("$a");
  EXPECT_EQ(names.find("$a"), nullptr);
  EXPECT_EQ(names.find("$b"), &state);
}

TEST(NameDictionary, ListsInAscendingUnsignedByteOrderAfterExistingEntries) {
  NfaState state(0, false);
  NameDictionary names;
  for (const char* name : {"$b", "$a", "$B", "$_", "$a1", "$\xe4", "$0"}) {
    names.insertOrReplace(name, &state);
  }
  std::list<std::string> listNames{"kept"};
  names.appendNames(listNames);
  // Byte 0xE4 sorts after every ASCII byte, as an unsigned value must.
  std::list<std::string> listExpected{"kept", "$0", "$B", "$_", "$a", "$a1", "$b", "$\xe4"};
  EXPECT_EQ(listNames, listExpected);
}

}  // namespace

// Fuzz target: sequences of define, undefine, compile and listNames.
//
// The input is read as a small program. Its first piece is the text that
// every compiled pattern is scanned over; then each byte chooses an
// operation and the bytes after it its arguments. Names mostly come from a
// short list, so that definitions, uses and removals meet; a name can also
// be taken from the input, which reaches the malformed ones.
//
// The target keeps its own model of the name dictionary and checks:
// - every define and compile result is a well-formed PatternError;
// - listNames appends exactly the modelled names, in ascending order, after
//   what the list held;
// - compiling a bare $name succeeds when the name is defined (unless the
//   definition is too complex to compile) and otherwise fails with the
//   name followed by " not found in name dictionary" at position 0;
// - a failed compile leaves the scan results exactly as they were;
// - every compiled pattern keeps the scan invariants of scan_checks.h.
#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "automaton/pattern.h"
#include "fuzz/scan_checks.h"

namespace {

// Enough operations for definitions to build on each other; more would
// only repeat them.
const int kMaxOperations = 24;
const size_t kMaxPiece = 64;

const char* const kNames[] = {"$a", "$b", "$ab", "$x_1", "$Z", "a", "$", " $a", "$a ", "$1"};
const size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
// Names from kNames that lex as one identifier and nothing else.
const size_t kIdentifierNames = 5;

class ByteReader {
 public:
  ByteReader(const uint8_t* pData, size_t nSize) : pData_(pData), nSize_(nSize), nPos_(0) {}
  bool atEnd() const { return nPos_ >= nSize_; }
  uint8_t byte() { return atEnd() ? 0 : pData_[nPos_++]; }
  // A length byte, then that many bytes (fewer at the end of the input).
  std::string piece() {
    size_t nLength = byte() % kMaxPiece;
    std::string strPiece;
    while (nLength-- > 0 && !atEnd()) strPiece.push_back(static_cast<char>(byte()));
    return strPiece;
  }
  std::string name() {
    uint8_t nChoice = byte();
    return nChoice < 0xf0 ? kNames[nChoice % kNameCount] : piece();
  }

 private:
  const uint8_t* pData_;
  size_t nSize_;
  size_t nPos_;
};

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The dictionary key a successful define of strName makes: the identifier
// the definition text begins with (white space before it is skipped).
std::string identifierOf(const std::string& strName) {
  size_t nPos = 0;
  while (nPos < strName.size() && isSpace(strName[nPos])) ++nPos;
  size_t nStart = nPos;
  if (nPos < strName.size() && strName[nPos] == '$') ++nPos;
  while (nPos < strName.size() && isIdentChar(strName[nPos])) ++nPos;
  return strName.substr(nStart, nPos - nStart);
}

class Session {
 public:
  // The first results to compare with are those of the uncompiled pattern.
  explicit Session(std::string strText) : strText_(std::move(strText)), pattern_(0) {
    setFuzzContext("(never compiled)", strText_);
    vecLast_ = scanAndCheck(pattern_, strText_);
    for (const ScanOutcome& result : vecLast_) FUZZ_CHECK(!result.bMatched);
  }

  void define(const std::string& strName, const std::string& strExpression) {
    setFuzzContext(strName + "=" + strExpression, strText_);
    PatternError error = pattern_.define(strName, strExpression);
    int nPartLength = effectiveLength(error.location == 1 ? strName : strExpression);
    checkErrorRecord(error, nPartLength);
    if (error.location != 0) return;
    std::string strKey = identifierOf(strName);
    FUZZ_CHECK(strKey.size() > 1 && strKey[0] == '$');
    setNames_.insert(strKey);
  }

  void undefine(const std::string& strName) {
    pattern_.undefine(strName);
    setNames_.erase(strName);
  }

  void compile(const std::string& strPattern) {
    setFuzzContext(strPattern, strText_);
    PatternError error = pattern_.compile(strPattern);
    checkErrorRecord(error, effectiveLength(strPattern));
    FUZZ_CHECK(error.location != 1);
    std::vector<ScanOutcome> vecOutcomes = scanAndCheck(pattern_, strText_);
    if (error.location != 0) FUZZ_CHECK(vecOutcomes == vecLast_);
    vecLast_ = vecOutcomes;
  }

  // A bare use of a listed identifier: its fate follows from the model.
  void use(const std::string& strName) {
    setFuzzContext(strName, strText_);
    PatternError error = pattern_.compile(strName);
    if (setNames_.count(strName) != 0) {
      FUZZ_CHECK(error.location == 0 || error.message == "pattern too complex");
    } else {
      FUZZ_CHECK(error.location == 2 && error.position == 0 &&
                 error.message == strName + " not found in name dictionary");
    }
    std::vector<ScanOutcome> vecOutcomes = scanAndCheck(pattern_, strText_);
    if (error.location != 0) FUZZ_CHECK(vecOutcomes == vecLast_);
    vecLast_ = vecOutcomes;
  }

  void listNames() {
    std::list<std::string> lstNames{"(held before)"};
    pattern_.listNames(lstNames);
    std::list<std::string> lstExpected{"(held before)"};
    lstExpected.insert(lstExpected.end(), setNames_.begin(), setNames_.end());
    FUZZ_CHECK(lstNames == lstExpected);
  }

 private:
  std::string strText_;
  Pattern pattern_;
  std::set<std::string> setNames_;
  std::vector<ScanOutcome> vecLast_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  ByteReader reader(pData, nSize);
  Session session(reader.piece());
  session.listNames();
  for (int nOps = 0; nOps < kMaxOperations && !reader.atEnd(); ++nOps) {
    switch (reader.byte() % 5) {
      case 0: {
        std::string strName = reader.name();
        session.define(strName, reader.piece());
        break;
      }
      case 1: session.undefine(reader.name()); break;
      case 2: session.compile(reader.piece()); break;
      case 3: session.use(kNames[reader.byte() % kIdentifierNames]); break;
      default: session.listNames(); break;
    }
  }
  session.listNames();
  return 0;
}

// The grammar of patterns and definitions, read by recursive descent:
//
//   pattern     = alternation End
//   definition  = Ident '=' alternation End
//   alternation = sequence { '|' sequence }
//   sequence    = element { element }      (while the token may begin one)
//   element     = primary [ '*' | '+' | '?' | '\i' ]
//   primary     = Set | Ident | '(' alternation ')'
//
// Each rule returns the fragment it built. The descent recurses once per
// group, so nesting is bounded (kMaxGroupDepth) to keep the recursion far
// from the end of the stack; the size of the automaton one call builds is
// bounded too (kMaxNfaGrowth), since nested repetitions multiply it.
// Failures are thrown at the current token, and since all states are owned
// by the parser, nothing needs undoing when a throw abandons a half-built
// fragment.
#include "pattern/pattern_parser.h"

#include "pattern/compile_interrupt.h"
#include "pattern/mora_exception.h"
#include "pattern/token_kind.h"

namespace {

// The kinds that may begin an element: TokIdent | TokSet | TokOpen.
constexpr int kElementStartMask = TokIdent | TokSet | TokOpen;
static_assert(kElementStartMask == 3076, "the element start kinds changed");

}  // namespace

PatternParser::PatternParser(unsigned char cExcludedByte)
    : excludedByte(cExcludedByte),
      elementStartMask(kElementStartMask),
      nextFreeStateId(0),
      groupDepth(0),
      growthThisCall(0) {}

PatternParser::~PatternParser() {
  for (NfaState* pState : allStates) delete pState;
}

NfaState* PatternParser::parse(std::string text) {
  lexer.setText(text.c_str());
  groupDepth = 0;
  growthThisCall = 0;
  lexer.next();
  NfaState* pStart = parseAlternation();
  if (lexer.token() != TokEnd) fail("unexpected symbol");
  return pStart;
}

bool PatternParser::define(std::string text, int tag) {
  lexer.setText(text.c_str());
  groupDepth = 0;
  growthThisCall = 0;
  lexer.next();
  lexer.expect(TokIdent);
  std::pair<const char*, const char*> span = lexer.tokenSpan();
  std::string strName(span.first, span.second);
  lexer.expectNext(TokEquals);
  lexer.next();
  NfaState* pStart = parseAlternation();
  if (lexer.token() != TokEnd) fail("unexpected symbol");
  defineName(strName, pStart, tag);
  return true;
}

NfaState* PatternParser::parseAlternation() {
  NfaState* pLeft = parseSequence();
  while (lexer.token() == TokBar) {
    pollCompileInterrupt();
    lexer.next();
    NfaState* pRight = parseSequence();
    pLeft = alternate(pLeft, pRight);
  }
  return pLeft;
}

NfaState* PatternParser::parseSequence() {
  NfaState* pLeft = parseElement();
  while ((lexer.token() & elementStartMask) != 0) {
    // Each concatenation walks the whole sequence so far: the loop that
    // makes a long pattern take seconds.
    pollCompileInterrupt();
    NfaState* pRight = parseElement();
    pLeft = concatenate(pLeft, pRight);
  }
  return pLeft;
}

NfaState* PatternParser::parseElement() {
  NfaState* pPrimary = parsePrimary();
  switch (lexer.token()) {
    case TokStar: pPrimary = star(pPrimary); break;
    case TokPlus: pPrimary = plus(pPrimary); break;
    case TokQuestion: pPrimary = optional(pPrimary); break;
    case TokIgnoreCase: pPrimary = ignoreCase(pPrimary); break;
    default: return pPrimary;  // not an operator: left for the caller
  }
  lexer.next();
  return pPrimary;
}

NfaState* PatternParser::parsePrimary() {
  NfaState* pFragment = nullptr;
  switch (lexer.token()) {
    case TokSet: pFragment = makeSetFragment(lexer.tokenSet()); break;
    case TokIdent: pFragment = lookupName(lexer.tokenSpan()); break;
    case TokOpen: return parseGroup();
    default: fail("[,',( or ident expected");
  }
  lexer.next();
  return pFragment;
}

// '(' alternation ')', with the current token on the opening parenthesis.
NfaState* PatternParser::parseGroup() {
  if (groupDepth == kMaxGroupDepth) fail("expression nested too deeply");
  ++groupDepth;
  lexer.next();
  NfaState* pInner = parseAlternation();
  lexer.expect(TokClose);
  lexer.next();
  --groupDepth;
  return pInner;
}

void PatternParser::chargeGrowth(size_t nElements) {
  if (nElements > kMaxNfaGrowth - growthThisCall) fail("pattern too complex");
  growthThisCall += nElements;
}

// Kept out of line so that the strings of an error are not built in the
// frames of the recursive descent, which stay small.
void PatternParser::fail(const char* message) const {
  std::pair<const char*, const char*> span = lexer.tokenSpan();
  throw MORA_Exception(span.first, lexer.text(), message);
}

void PatternParser::defineName(const std::string& name, NfaState* pStart, int tag) {
  for (NfaState* pState : acceptingStates(pStart)) pState->tag = tag;
  names.insertOrReplace(name, pStart);
}

// Every use of a name gets a copy of its own, so operators applied to the
// use change neither the definition nor any other use.
NfaState* PatternParser::lookupName(std::pair<const char*, const char*> span) {
  std::string strName(span.first, span.second);
  NfaState* pDefined = names.find(strName);
  if (pDefined == nullptr) {
    throw MORA_Exception(span.first, lexer.text(), strName + " not found in name dictionary");
  }
  return instantiate(pDefined);
}

// TokenKind: the kinds of token the pattern lexer hands to the parser.
//
// Every kind is its own power of two so that the parser can ask whether the
// current token belongs to a group of kinds (say, the kinds that may begin an
// element) with one bitwise AND against a mask. The values also index the
// token-name table of the error messages, so they are fixed, not arbitrary;
// 8 and 16 are unused.
#ifndef MORVANE_PATTERN_TOKEN_KIND_H_
#define MORVANE_PATTERN_TOKEN_KIND_H_

enum TokenKind : int {
  TokEnd = 1,          // the terminating zero byte
  TokIllegal = 2,      // never produced; only named in error messages
  TokIdent = 4,        // $name
  TokStar = 32,        // *
  TokPlus = 64,        // +
  TokEquals = 128,     // =
  TokQuestion = 256,   // ?
  TokBar = 512,        // |
  TokSet = 1024,       // [set], the dot, or one possibly escaped character
  TokOpen = 2048,      // (
  TokClose = 4096,     // )
  TokIgnoreCase = 8192 // \i
};

#endif  // MORVANE_PATTERN_TOKEN_KIND_H_

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabrix::alphabets {

// The character pools random text is drawn from, each split into its characters once. A
// character written twice in a pool is drawn twice as often: the pools are fixed texts, and
// seeded runs depend on every position staying where it is.
using Pool = std::vector<std::string>;

const Pool& hiragana();
const Pool& katakana();           // the first ten written twice
const Pool& halfWidthKatakana();  // the first ten written twice
const Pool& letters();            // A-Z a-z
const Pool& alphanumerics();      // A-Z 0-9 a-z and one space
const Pool& digits();             // 0-9
const Pool& kanji();              // the elementary-school kanji, 揮 last, then U+3000
const Pool& specialCharacters();  // the 28 symbols

// The pools' texts, for the composed generators and for tests.
extern const std::string_view kHiragana;
extern const std::string_view kKatakana;
extern const std::string_view kHalfWidthKatakana;
extern const std::string_view kLetters;
extern const std::string_view kAlphanumerics;
extern const std::string_view kDigits;
extern const std::string_view kKanji;
extern const std::string_view kSpecialCharacters;

}  // namespace tabrix::alphabets

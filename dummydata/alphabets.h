#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::alphabets {

// A pool random text is drawn from, split into its characters once. A character written twice in
// a pool is drawn twice as often: the pools are fixed texts, and seeded runs depend on every
// position staying where it is. Besides its text, each character is kept packed in four bytes,
// so that a drawn text is put together from copies of one fixed size rather than a copy of a
// string's bytes a character.
class Pool {
 public:
  // One character's bytes (a UTF-8 sequence of one to four) in the first `length` of `bytes`.
  struct Packed {
    char bytes[4];
    uint32_t length;
  };

  Pool() = default;
  // The text split into its characters.
  explicit Pool(std::string_view text);
  explicit Pool(std::vector<std::string> characters);

  size_t size() const { return characters_.size(); }
  bool empty() const { return characters_.empty(); }
  const std::string& operator[](size_t index) const { return characters_[index]; }
  const std::string& back() const { return characters_.back(); }
  auto begin() const { return characters_.begin(); }
  auto end() const { return characters_.end(); }
  const Packed& packed(size_t index) const { return packed_[index]; }

 private:
  std::vector<std::string> characters_;
  std::vector<Packed> packed_;
};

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

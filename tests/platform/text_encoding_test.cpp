/*
 * Checks the text conversions between UTF-8 and cp932 and the decoding of external text, which
 * drops a BOM and reads bytes that are not UTF-8 as cp932. Also covers counting and cutting by
 * character rather than byte, UTF-8 validation, and the repair that turns each ill-formed piece
 * into U+FFFD and counts the replacements.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

// Half-width katakana and full-width brackets must survive the round trip. Because the cp932 bytes
// are not valid UTF-8, decodeExternalText takes its cp932 path.
TEST(TextEncoding, Cp932RoundTripKeepsJapanese) {
  const std::string text = "ﾃｰﾌﾞﾙを選択（全角）";
  std::string sjis = utf8ToCp932(text);
  EXPECT_FALSE(isValidUtf8(sjis));
  EXPECT_EQ(cp932ToUtf8(sjis), text);
  EXPECT_EQ(decodeExternalText(sjis), text);
}

TEST(TextEncoding, ExternalTextDropsBomAndKeepsUtf8) {
  EXPECT_EQ(decodeExternalText("\xEF\xBB\xBF" "データ"), "データ");
  EXPECT_EQ(decodeExternalText("plain"), "plain");
}

TEST(TextEncoding, CountsAndCutsByCharacterNotByte) {
  // 𠮷 is four bytes but one character, so the length is 7. utf8Mid(text, 5, 1) starts at the sixth
  // character, counting from zero. A cut longer than the text returns it whole.
  const std::string text = "日本語ab𠮷c";
  EXPECT_EQ(utf8Length(text), 7u);
  EXPECT_EQ(utf8Left(text, 4), "日本語a");
  EXPECT_EQ(utf8Mid(text, 5, 1), "𠮷");
  EXPECT_EQ(utf8Left(text, 99), text);
}

TEST(TextEncoding, RejectsMalformedUtf8) {
  EXPECT_FALSE(isValidUtf8("\xC3"));
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_TRUE(isValidUtf8("𠮷"));
}

// Text from a driver: each ill-formed piece becomes one U+FFFD, the rest stays as it was.
TEST(TextEncoding, RepairsWhatIsNotUtf8AndCountsIt) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string bytes, text;
    size_t replaced;
  } cases[] = {
      {"日本語 \xF0\x9F\x98\x80 \xEF\xBF\xBF", "日本語 \xF0\x9F\x98\x80 \xEF\xBF\xBF", 0},
      {"a\xFF" "b", "a" + r + "b", 1},
      {"\xC0\xAF", r + r, 2},
      {"\xED\xA0\x80", r + r + r, 3},
      {"x\xE6\x97", "x" + r, 1},
      {"\xF4\x90\x80\x80", r + r + r + r, 4},
  };
  for (const auto& c : cases) {
    // The "kept:" prefix proves the repair appends rather than overwriting what was there.
    std::string out = "kept:";
    EXPECT_EQ(appendRepairedUtf8(out, c.bytes), c.replaced) << c.bytes;
    EXPECT_EQ(out, "kept:" + c.text) << c.bytes;
    EXPECT_TRUE(isValidUtf8(out));
  }
}

}  // namespace
}  // namespace tabrix

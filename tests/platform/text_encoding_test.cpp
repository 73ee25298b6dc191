#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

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

}  // namespace
}  // namespace tabrix

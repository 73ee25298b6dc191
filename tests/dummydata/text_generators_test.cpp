/*
 * Tests the text generators through the fixture's run helper, which fills a column and returns its
 * texts. The tests cover the length, alphabet and separator that a digits spec produces, the "<N"
 * and "<=N" length limits, serials, value lists, fixed values, special characters, and random
 * numbers and ranges. Other tests cover inputs that write nothing, Esc handling driven by the fake
 * ui's queued key presses and answers, and the exact contents of the character pools. prefill and
 * texts show which cells a failing run left alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "dummydata/alphabets.h"
#include "dummydata/value_text.h"
#include "platform/text_encoding.h"
#include "tests/dummydata/generator_fixture.h"

namespace tabrix::testing {
namespace {

using D = ClsDataDefinationDict;
namespace A = alphabets;

// The ideographic space that some generators put between the N word and the M word; half-width
// katakana uses an ASCII space instead, as the cases show.
constexpr const char* kWideSpace = "\u3000";

// Splits at every occurrence of the separator and keeps empty pieces, so "a  b" split at " " gives
// three parts; callers only pass a non-empty separator.
std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

class TextGeneratorTest : public GeneratorTest {};

TEST_F(TextGeneratorTest, RandomTextHasItsLengthAlphabetAndSeparator) {
  const std::string fullAlnum = toFullWidth(A::kAlphanumerics);
  const std::string fullDigits = toFullWidth(A::kDigits);
  const std::string fullLetters = toFullWidth(A::kLetters);
  const std::string mixed = std::string(A::kKatakana) + std::string(A::kHalfWidthKatakana) +
                            std::string(A::kAlphanumerics) + utf8Left(A::kKanji, 39);
  // A second length of 0 means one word with no separator, as "3,0" and "2,0" show; " 5 " and "2 ,
  // 2" check that spaces around the numbers are ignored.
  struct Case {
    const char* name;
    Generator generator;
    const char* bits;
    std::string alphabet;
    std::string separator;  // empty: one word
    size_t first, second;   // word lengths
  } cases[] = {
      {"kanji", &D::GenerateKanji, "4", std::string(A::kKanji), "", 4, 0},
      {"hiragana N,M", &D::GenerateHiragana, "3,2", std::string(A::kHiragana), kWideSpace, 3, 2},
      {"hiragana N,0", &D::GenerateHiragana, "3,0", std::string(A::kHiragana), "", 3, 0},
      {"katakana", &D::GenerateKatakana, " 5 ", std::string(A::kKatakana), "", 5, 0},
      {"half-width katakana", &D::GenerateKatakanaHankaku, "2,3", std::string(A::kHalfWidthKatakana), " ", 2, 3},
      {"letters", &D::GenerateCharsHankaku, "2 , 2", std::string(A::kLetters), kWideSpace, 2, 2},
      {"full-width alphanumerics", &D::GenerateAlphanumericMixedZenkaku, "6", fullAlnum, "", 6, 0},
      {"full-width digits", &D::GenerateNumberZenkaku, "2,0", fullDigits, "", 2, 0},
      {"full-width letters", &D::GenerateCharsZenkaku, "3,1", fullLetters, kWideSpace, 3, 1},
      {"mixed", &D::GenerateCharsZenkakuHankaku, "5", mixed, "", 5, 0},
      {"alphanumerics", &D::GenerateAlphanumericMixed, "7", std::string(A::kAlphanumerics), "", 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forty rows per case, so a character outside the alphabet or a wrong length is very likely to
    // show up.
    for (const std::string& value : run(c.generator, "", c.bits, "", 40)) {
      SCOPED_TRACE(value);
      std::vector<std::string> words =
          c.separator.empty() ? std::vector<std::string>{value} : splitAt(value, c.separator);
      // ASSERT rather than EXPECT, so words[1] is never read when the split gave the wrong count.
      ASSERT_EQ(words.size(), c.second ? 2u : 1u);
      // characters counts code points, not bytes, so a three-byte kanji counts as one.
      EXPECT_EQ(characters(words[0]).size(), c.first);
      if (c.second) {
        EXPECT_EQ(characters(words[1]).size(), c.second);
      }
      // Each word is checked rather than the whole value, because the separator itself need not
      // belong to the alphabet.
      for (const std::string& word : words) EXPECT_TRUE(allFrom(word, c.alphabet));
    }
  }
}

// "<N" gives lengths 1 to N-1 and "<=N" gives 1 to N, with spaces allowed after the operator; "<1"
// still gives length 1, the same as "<2".
TEST_F(TextGeneratorTest, LengthLimitsKeepWithinTheirRanges) {
  struct Case {
    Generator generator;
    const char* bits;
    size_t shortest, longest;
  } cases[] = {
      {&D::GenerateKanji, "<1", 1, 1},           {&D::GenerateKanji, "<2", 1, 1},
      {&D::GenerateHiragana, "<4", 1, 3},        {&D::GenerateHiragana, "<=3", 1, 3},
      {&D::GenerateNumberZenkaku, "<= 2", 1, 2}, {&D::GenerateRandomNumber, "<=4", 1, 4},
      {&D::GenerateRandomNumber, "<3", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    std::set<size_t> lengths;
    // With 300 rows both ends of the range are all but sure to appear; only the shortest and
    // longest lengths are checked, not every length between them.
    for (const std::string& value : run(c.generator, "", c.bits, "", 300)) lengths.insert(characters(value).size());
    EXPECT_EQ(*lengths.begin(), c.shortest);
    EXPECT_EQ(*lengths.rbegin(), c.longest);
  }
}

// ASCII characters, including the space and the tilde, map to their full-width forms; characters
// that are already wide, such as hiragana, pass through unchanged.
TEST_F(TextGeneratorTest, FullWidthConversion) {
  EXPECT_EQ(toFullWidth("Ab1 ~!"), "Ａｂ１\u3000～！");
  EXPECT_EQ(toFullWidth("あい01"), "あい０１");
}

// Each row's inputs are the start value or prefix, the width and the step. A numeric serial begins
// at its start value, and a negative one puts the sign before the padding (-10 at width 4 gives
// -0010). A prefixed serial begins at one step, pads its number to the width minus the prefix's
// character count, cuts a prefix that fills the whole width, and omits padding when no width is
// given.
TEST_F(TextGeneratorTest, SerialNumbers) {
  const GeneratorCase cases[] = {
      {"numbers", &D::GenerateSerialNumber, "-10", "", "2", {"-10", "-8", "-6"}},
      {"padded", &D::GenerateSerialNumber, "-10", "4", "2", {"-0010", "-0008", "-0006"}},
      {"padded up", &D::GenerateSerialNumber, "7", "3", "-1", {"007", "006", "005"}},
      {"prefix", &D::GenerateStringSerialNumber, "Test", "6", "2", {"Test02", "Test04", "Test06"}},
      {"prefix by one", &D::GenerateStringSerialNumber, "Test", "6", "1", {"Test01", "Test02", "Test03"}},
      {"prefix without digits", &D::GenerateStringSerialNumber, "No.", "", "5", {"No.5", "No.10", "No.15"}},
      {"prefix as long as the digits", &D::GenerateStringSerialNumber, "Test", "3", "1", {"Tes", "Tes", "Tes"}},
      {"prefix counted in characters",
       &D::GenerateStringSerialNumber,
       "日本",
       "4",
       "1",
       {"日本01", "日本02", "日本03"}},
      {"full-width", &D::GenerateZenkakuStringSerialNumber, "あい", "4", "1", {"あい０１", "あい０２", "あい０３"}},
      {"full-width prefix",
       &D::GenerateZenkakuStringSerialNumber,
       "ab",
       "5",
       "10",
       {"ａｂ０１０", "ａｂ０２０", "ａｂ０３０"}},
  };
  expectValues(cases);
  // Without digits the serial is a number, not a text.
  run(&D::GenerateSerialNumber, "5", "", "1", 1);
  // With no width the cell holds a number, not text.
  EXPECT_TRUE(std::holds_alternative<double>(sheet.value(kFirstRow, kColumn)));
}

// A start value that is not a number writes no cell and gives one message naming the method.
TEST_F(TextGeneratorTest, SerialNumberThatIsNoNumberIsReportedAndWritesNothing) {
  prefill(3, "keep");
  run(&D::GenerateSerialNumber, "abc", "", "1", 3);
  EXPECT_EQ(texts(3), (std::vector<std::string>{"keep", "keep", "keep"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.lastMessage().text.find("GenerateSerialNumber"), std::string::npos);
  EXPECT_NE(ui.lastMessage().text.find("型が一致しません。"), std::string::npos);
}

TEST_F(TextGeneratorTest, StringSerialWithANonNumericIntervalFailsWithoutWriting) {
  prefill(2, "keep");
  // A non-numeric step throws a HostError out of run instead of giving a message, and the cells
  // are still kept.
  EXPECT_THROW(run(&D::GenerateStringSerialNumber, "A", "3", "x", 2), HostError);
  EXPECT_EQ(texts(2), (std::vector<std::string>{"keep", "keep"}));
}

TEST_F(TextGeneratorTest, ValueListsRepeatInOrder) {
  EXPECT_EQ(run(&D::GenerateFromList, "A,B,C", "", "", 7),
            (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A"}));
  // Only the ends of the whole list text are trimmed: " 月, 水 " yields "月" and " 水", with the inner
  // leading space kept.
  EXPECT_EQ(run(&D::GenerateFromList, " 月, 水 ", "", "", 3), (std::vector<std::string>{"月", " 水", "月"}));
  prefill(2, "keep");
  // A list that is only spaces writes nothing.
  EXPECT_EQ(run(&D::GenerateFromList, "  ", "", "", 2), (std::vector<std::string>{"keep", "keep"}));
}

TEST_F(TextGeneratorTest, FixedValues) {
  EXPECT_EQ(run(&D::GenerateFixedValue, "1", "", "", 2), (std::vector<std::string>{"1", "1"}));
  run(&D::GenerateFixedValue, "", "", "", 2);
  // An empty fixed value leaves the cells empty.
  EXPECT_TRUE(isEmpty(sheet.value(kFirstRow, kColumn)));
}

// Every value, whatever the spec, must start with none of =, +, - or @, so the cell is never read
// as a formula.
TEST_F(TextGeneratorTest, SpecialCharactersNeverStartAFormula) {
  const std::string pool(A::kSpecialCharacters);
  struct Case {
    const char* value;
    const char* bits;
  } cases[] = {{"=", "1"}, {"+", "2"}, {"-", "1"}, {"@", "1"}, {"", "1"}, {"", "<=3"}, {"", "2,2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.bits);
    for (const std::string& value : run(&D::GenerateSpecialChars, c.value, c.bits, "", 200)) {
      ASSERT_FALSE(value.empty());
      EXPECT_EQ(std::string("=+-@").find(value.front()), std::string::npos) << value;
    }
  }
  // A given value "=" becomes "*" followed by the one drawn symbol, making the value two
  // characters long.
  for (const std::string& value : run(&D::GenerateSpecialChars, "=", "1", "", 20)) {
    EXPECT_EQ(value.size(), 2u);
    EXPECT_EQ(value.front(), '*');
    EXPECT_TRUE(allFrom(value.substr(1), pool));
  }
  // With N,M the value, N symbols, a space and M symbols; M = 0 leaves the trailing space.
  for (const std::string& value : run(&D::GenerateSpecialChars, "ab", "2,0", "", 20)) {
    // "ab" plus two symbols plus the trailing space gives five characters.
    EXPECT_EQ(value.size(), 5u);
    EXPECT_EQ(value.substr(0, 2), "ab");
    EXPECT_EQ(value.back(), ' ');
  }
}

TEST_F(TextGeneratorTest, RandomNumbers) {
  // N: leading zeros kept.
  bool leadingZero = false;
  // Four hundred three-digit draws make a leading zero all but certain, which shows the value is
  // kept as text.
  for (const std::string& value : run(&D::GenerateRandomNumber, "", "3", "", 400)) {
    EXPECT_TRUE(std::regex_match(value, std::regex("[0-9]{3}"))) << value;
    leadingZero |= value.front() == '0';
  }
  EXPECT_TRUE(leadingZero);
  // N,M: built as text, so wide integer parts do not overflow and fractions keep their zeros.
  bool fractionLeadingZero = false;
  for (const std::string& value : run(&D::GenerateRandomNumber, "", "3,2", "", 400)) {
    // The integer part has no leading zeros and up to N digits, and there are exactly M decimals;
    // 0.05 passes, 05.5 does not.
    EXPECT_TRUE(std::regex_match(value, std::regex("(0|[1-9][0-9]{0,2})\\.[0-9]{2}"))) << value;
    fractionLeadingZero |= value[value.find('.') + 1] == '0';
  }
  EXPECT_TRUE(fractionLeadingZero);
  // With M = 0 there is no decimal point, and the integer part can have up to 12 digits.
  for (const std::string& value : run(&D::GenerateRandomNumber, "", "12,0", "", 50))
    EXPECT_TRUE(std::regex_match(value, std::regex("0|[1-9][0-9]{0,11}"))) << value;
  // A range: whole numbers from the minimum to the maximum, each of them.
  std::set<std::string> seen;
  // The range includes both ends; 300 draws over six values all but surely reach each of them.
  for (const std::string& value : run(&D::GenerateRandomNumber, "1, 6", "", "", 300)) seen.insert(value);
  EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(TextGeneratorTest, UnrecognisedDigitsLeaveTheColumn) {
  for (Generator generator : {&D::GenerateHiragana, &D::GenerateRandomNumber, &D::GenerateAlphanumericMixed}) {
    prefill(2, "keep");
    // A spec that is not recognised, such as "3.5x", leaves every cell as it was, for text and
    // number generators alike.
    EXPECT_EQ(run(generator, "", "3.5x", "", 2), (std::vector<std::string>{"keep", "keep"}));
  }
}

TEST_F(TextGeneratorTest, OneRowRangeIsWritten) {
  EXPECT_EQ(run(&D::GenerateFixedValue, "x", "", "", 1), (std::vector<std::string>{"x"}));
  // Only the one row of the range is written, and the row below it stays empty.
  EXPECT_TRUE(isEmpty(sheet.value(kFirstRow + 1, kColumn)));
}

TEST_F(TextGeneratorTest, EscAnsweredYesLeavesTheColumnAndStops) {
  prefill(5, "keep");
  // The third poll for Esc sees the key. Even so, all five cells keep their old text, so rows
  // generated before the press are not written either.
  ui.escapePresses = {false, false, true};
  ui.answers = {Answer::Yes};
  run(&D::GenerateHiragana, "", "3", "", 5);
  EXPECT_EQ(texts(5), std::vector<std::string>(5, "keep"));
  EXPECT_TRUE(context.session.progressCancelled);
  ASSERT_EQ(ui.messages.size(), 1u);
  // The message is asked once, and a Yes answer sets the session's cancelled flag.
  EXPECT_EQ(ui.lastMessage().text, "中断キーが押されました。\r終了しますか？");
}

TEST_F(TextGeneratorTest, EscAnsweredNoGoesOn) {
  prefill(3, "keep");
  ui.escapePresses = {true};
  ui.answers = {Answer::No};
  // A No answer lets the run finish and write every row.
  for (const std::string& value : run(&D::GenerateFromList, "a", "", "", 3)) EXPECT_EQ(value, "a");
  EXPECT_FALSE(context.session.progressCancelled);
}

TEST_F(TextGeneratorTest, ValueListAsksAboutEscOnceAtTheEnd) {
  prefill(3, "keep");
  ui.escapePresses = {true};
  ui.answers = {Answer::Yes};
  run(&D::GenerateFromList, "a,b", "", "", 3);
  EXPECT_EQ(texts(3), std::vector<std::string>(3, "keep"));
  // The queued press has been read, and the Yes answer still kept every cell.
  EXPECT_TRUE(ui.escapePresses.empty());
}

// A drawn text is put together in batches of fixed-size copies; it must still be the characters
// at the drawn places, one draw each in order, across batch ends and for characters of any width.
TEST_F(TextGeneratorTest, DrawnTextsAreTheCharactersAtTheDrawnPlaces) {
  for (const A::Pool* pool : {&A::kanji(), &A::alphanumerics(), &A::halfWidthKatakana(), &A::specialCharacters()}) {
    // The counts 63, 64, 65 and 200 cross the batch boundaries the existing comment mentions, and
    // 0 gives an empty text.
    for (int bits : {0, 1, 63, 64, 65, 200}) {
      SCOPED_TRACE(::testing::Message() << (*pool)[0] << " " << bits);
      context.random.seed(static_cast<uint64_t>(bits) + 11);
      // A second source with the same seed gives the draws the generator should use. The index is
      // floor(draw × pool size), so a draw of 0.5 in the 63-entry alphanumerics pool picks index
      // 31.
      RandomSource again(static_cast<uint64_t>(bits) + 11);
      std::string expected;
      for (int i = 0; i < bits; ++i)
        expected += (*pool)[static_cast<size_t>(static_cast<double>(again.nextSingle()) * static_cast<double>(pool->size()))];
      EXPECT_EQ(dict.GetRandomString(bits, *pool), expected);
      // Onto a text already there, which stays in front.
      std::string text = "前置き";
      dict.appendRandomString(text, 3, *pool);
      // The prefix "前置き" takes nine bytes, and with three appended characters the text is six
      // characters long.
      EXPECT_EQ(text.substr(0, 9), "前置き");
      EXPECT_EQ(characters(text).size(), 6u);
    }
  }
}

TEST_F(TextGeneratorTest, CharacterPoolsAreTheListedTexts) {
  // Alphanumerics has 63 entries because its last one is a space. The special-character indexes
  // pin the order of the quote, the bar and the backslash.
  EXPECT_EQ(A::hiragana().size(), 46u);
  EXPECT_EQ(A::katakana().size(), 56u);
  EXPECT_EQ(A::halfWidthKatakana().size(), 56u);
  EXPECT_EQ(A::letters().size(), 52u);
  EXPECT_EQ(A::alphanumerics().size(), 63u);
  EXPECT_EQ(A::alphanumerics().back(), " ");
  EXPECT_EQ(A::specialCharacters().size(), 28u);
  EXPECT_EQ(A::specialCharacters()[4], "\"");
  EXPECT_EQ(A::specialCharacters()[16], "|");
  EXPECT_EQ(A::specialCharacters()[17], "\\");
  const auto& kanji = A::kanji();
  ASSERT_EQ(kanji.size(), 1007u);
  // All 1007 kanji entries are distinct, and the last one is the ideographic space.
  EXPECT_EQ(std::set<std::string>(kanji.begin(), kanji.end()).size(), 1007u);
  EXPECT_EQ(utf8Left(A::kKanji, 80),
            "一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水正生青夕石赤千川先早"
            "草足村大男竹中虫町天田土二日入年白八百文木本名目立力林六");
  EXPECT_EQ(kanji[1005], "揮");
  EXPECT_EQ(kanji[1006], "\u3000");
}

TEST_F(TextGeneratorTest, MixedPoolDrawsItsKanjiFromTheFirstThirtyNine) {
  const std::set<std::string> firstKanji = [] {
    auto c = characters(utf8Left(A::kKanji, 39));
    return std::set<std::string>(c.begin(), c.end());
  }();
  const auto all = characters(std::string(A::kKanji));
  const std::set<std::string> kanji(all.begin(), all.end());
  // Twenty calls of five rows of twenty characters give 2000 characters to check. The ideographic
  // space is left out of the check even though it is an entry of the kanji pool.
  for (int call = 0; call < 20; ++call)
    for (const std::string& value : run(&D::GenerateCharsZenkakuHankaku, "", "20", "", 5))
      for (const std::string& c : characters(value))
        if (kanji.count(c) && c != "\u3000") {
          EXPECT_TRUE(firstKanji.count(c)) << c;
        }
}

}  // namespace
}  // namespace tabrix::testing

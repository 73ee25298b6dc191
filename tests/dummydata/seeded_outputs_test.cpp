/*
 * Checks that each generator, run through the shared GeneratorTest fixture with fixed inputs,
 * still writes exactly the three values listed for it. Each row gives a label, the generator
 * member, three input texts and the expected first three values. The rows cover number, text,
 * date, time, contact and personal-data generators, so a change in how any of them turns random
 * draws into text shows up here.
 */
#include <gtest/gtest.h>

#include "tests/dummydata/generator_fixture.h"

namespace tabrix::testing {
namespace {

using D = ClsDataDefinationDict;

// A seeded run must give these values on every machine and in every later version: users keep
// seeds to make the same test data again. A change here breaks their data; never "update" these
// values to make a change pass.
class SeededOutputTest : public GeneratorTest {};

// One table drives every generator, so a single failing row points at the generator whose output
// moved.
TEST_F(SeededOutputTest, EveryGeneratorRepeatsItsSeededValues) {
  // Several rows repeat the same digits, for example 29481, 294.81 and the 9481 in the first
  // mobile number, or SzZtJ8 and its full-width twin; a change in how draws are taken will
  // therefore usually move many rows at once.
  const GeneratorCase cases[] = {
      {"random number N", &D::GenerateRandomNumber, "", "5", "", {"29481", "52499", "50103"}},
      {"random number N,M", &D::GenerateRandomNumber, "", "3,2", "", {"294.81", "524.99", "501.03"}},
      {"random number range", &D::GenerateRandomNumber, "1,1000", "", "", {"297", "979", "410"}},
      {"alphanumerics", &D::GenerateAlphanumericMixed, "", "6", "", {"SzZtJ8", "R2zw8G", "IFZSf4"}},
      {"kanji", &D::GenerateKanji, "", "4", "", {"祭棒勉尺", "紙節君加", "暮蔵倉丸"}},
      {"hiragana", &D::GenerateHiragana, "", "3,2", "", {"うのま　ちろ", "すろも　ゆち", "まなう　ゆな"}},
      {"katakana", &D::GenerateKatakana, "", "<=5", "", {"ロシ", "ラスハヒロ", "ツハヤハシ"}},
      {"half-width katakana", &D::GenerateKatakanaHankaku, "", "4", "", {"ﾏﾛｼﾄ", "ﾗｽﾊﾋ", "ﾛﾎﾂﾊ"}},
      {"letters", &D::GenerateCharsHankaku, "", "<6", "", {"y", "uH", "OXy"}},
      {"full-width alphanumerics",
       &D::GenerateAlphanumericMixedZenkaku,
       "",
       "4",
       "",
       {"ＳｚＺｔ", "Ｊ８Ｒ２", "ｚｗ８Ｇ"}},
      {"full-width digits", &D::GenerateNumberZenkaku, "", "4", "", {"２９４８", "１５２４", "９９５０"}},
      {"full-width letters", &D::GenerateCharsZenkaku, "", "4", "", {"ＰｙＶｕ", "ＨｃＯＸ", "ｙｗｃＦ"}},
      {"mixed", &D::GenerateCharsZenkakuHankaku, "", "6", "", {"五ﾁzウﾉン", "ﾂ見学ﾓワヒ", "ヤｷｻRｦ8"}},
      {"special characters", &D::GenerateSpecialChars, "x", "4", "", {"x%}(.", "x\"+$)", "x},+>"}},
      {"random dates", &D::GenerateDate, "2013/06/15", "", "", {"1964-03-17", "2011-12-06", "1972-02-23"}},
      {"random date steps", &D::GenerateDate, "2013/06/15", "", "<10日", {"2013-06-15", "2013-06-17", "2013-06-26"}},
      {"random time steps", &D::GenerateTime, "10:00", "", "<90分", {"10:00:00", "10:26:00", "11:54:00"}},
      {"random timestamp steps",
       &D::GenerateTimestamp,
       "2013/06/15 10:00",
       "",
       "<48時間",
       {"2013-06-15 10:00:00", "2013-06-16 00:00:00", "2013-06-17 22:00:00"}},
      {"e-mail",
       &D::GenerateEmail,
       "",
       "",
       "",
       {"pa5jjsd_5@mail.example.jp", "ffy@example.net", "iwy1ii@mail.example.com"}},
      {"url",
       &D::GenerateURL,
       "",
       "",
       "",
       {"http://www.yvjircyw.com.tw", "http://www.gzpi.co.kr", "http://www.tqggbbqgqc.com.tw"}},
      {"mobile", &D::GenerateMobile, "", "", "", {"080-9481-5249", "090-5010-3364", "080-3811-7002"}},
      {"telephone", &D::GenerateTelephone, "", "", "", {"09-4825-2499", "012-143-6473", "022-711-2180"}},
      {"sex", &D::GenerateSex, "", "", "", {"男", "－", "男"}},
      {"age", &D::GenerateAge, "", "", "", {"30", "98", "41"}},
      {"blood", &D::GenerateBlood, "", "", "", {"A", "AB", "B"}},
      {"marital", &D::GenerateMarrige, "", "", "", {"既婚", "-", "既婚"}},
      {"height", &D::GenerateHeight, "", "", "", {"158", "188.1", "163"}},
      {"weight", &D::GenerateWeight, "", "", "", {"50.4", "79.1", "55.2"}},
      {"ip address", &D::GenerateIPAddress, "", "", "", {"192.168.136.215", "192.168.201.220", "192.168.145.234"}},
  };
  expectValues(cases, 7);
}

}  // namespace
}  // namespace tabrix::testing

/*
 * Feeds checkGeneratorInputs a table of inputs for grid row 3. For each case it compares the
 * returned message with the expected one, or expects no message when the case holds null. Each
 * case gives the type, its raw value, digits and interval texts, and the number of rows to make,
 * so a serial's prefix and counter are weighed against its digits before any generator runs.
 */
#include <gtest/gtest.h>

#include "dummydata/generator_checks.h"

namespace tabrix {
namespace {

using T = CreateTypes;

TEST(GeneratorChecksTest, RefusesInputsTheGeneratorsCannotHonour) {
  // The texts are the grid cells as typed, with empty strings for blank cells, and count is how
  // many rows the run makes. In the serial cases a 4-character prefix in 6 digits leaves 2 for the
  // counter: at step 2 the table accepts 49 rows but refuses 50.
  struct Case {
    const char* name;
    T type;
    const char* value;
    const char* bits;
    const char* interval;
    int64_t count;
    const char* message;  // null: accepted
  } cases[] = {
      {"serial fits", T::STRING_SERIAL_NUMBER, "Test", "6", "2", 49, nullptr},
      {"serial without digits", T::STRING_SERIAL_NUMBER, "Test", "", "2", 1000, nullptr},
      {"prefix as long as the digits", T::STRING_SERIAL_NUMBER, "Test", "4", "1", 10,
       "[3行目,桁数列]に値の文字数（4）より大きい数値を入力してください。"},
      {"prefix longer, in characters", T::STRING_DOUBLEBYTE_SERIAL_NUMBER, "あいう", "3", "1", 1,
       "[3行目,桁数列]に値の文字数（3）より大きい数値を入力してください。"},
      {"counter outgrows the digits", T::STRING_SERIAL_NUMBER, "Test", "6", "2", 50,
       "[3行目,桁数列]に入力した桁数では50件分の連番が入りません。桁数を大きくするか、値を短くしてください。"},
      // A falling counter pads to the room left and adds its sign: T-01 for N = 3 is too long.
      {"negative counter needs its sign", T::STRING_SERIAL_NUMBER, "T", "3", "-1", 1,
       "[3行目,桁数列]に入力した桁数では1件分の連番が入りません。桁数を大きくするか、値を短くしてください。"},
      {"zero step", T::STRING_SERIAL_NUMBER, "T", "3", "0", 100, nullptr},
      {"age", T::AGE, "20,30", "", "", 1, nullptr},
      {"age empty", T::AGE, "", "", "", 1, nullptr},
      {"age unrecognised", T::AGE, "20.5", "", "", 1,
       "[3行目,値列]に「最小値」または「最小値,最大値」のように数値を入力してください。"},
      {"age reversed", T::AGE, "30,20", "", "", 1, "[3行目,値列]に最大値以下の最小値を入力してください。"},
      {"age above a hundred", T::AGE, "120", "", "", 1,
       "[3行目,値列]に100以下の数値を入力するか、「最小値,最大値」のように入力してください。"},
      {"age range above a hundred", T::AGE, "100,120", "", "", 1, nullptr},
      {"height alone above the usual", T::PERSONAL_HEIGHT, "200", "", "", 1,
       "[3行目,値列]に189以下の数値を入力するか、「最小値,最大値」のように入力してください。"},
      {"height too large", T::PERSONAL_HEIGHT, "100,3277", "", "", 1, "[3行目,値列]に入力した数値が大きすぎます。"},
      {"weight unrecognised", T::PERSONAL_WEIGHT, "<50", "", "", 1,
       "[3行目,値列]に「最小値」または「最小値,最大値」のように数値を入力してください。"},
      {"address range", T::IP_ADDRESS, "10.0.0.1,10.0.0.3", "", "", 1, nullptr},
      {"address part above 255", T::IP_ADDRESS, "10.0.0.1,10.0.0.256", "", "", 1,
       "入力したIP範囲は正しくありません。192.168.0.1,192.168.255.255のように入力してください。"},
      {"address range reversed", T::IP_ADDRESS, "10.0.1.0,10.0.0.255", "", "", 1,
       "入力したIP範囲は正しくありません。192.168.0.1,192.168.255.255のように入力してください。"},
      {"other types pass", T::HIRAGANA, "", "3", "", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto message = checkGeneratorInputs(3, c.type, c.value, c.bits, c.interval, c.count);
    if (c.message) {
      // ASSERT_TRUE ends the test on failure, so the dereference below never reads an empty
      // result.
      ASSERT_TRUE(message);
      EXPECT_EQ(*message, c.message);
    } else {
      // The streamed text is built only when the expectation fails, that is when a message came
      // back, so *message is never read from an empty optional.
      EXPECT_FALSE(message) << *message;
    }
  }
}

}  // namespace
}  // namespace tabrix

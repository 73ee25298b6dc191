// The checks of the make-data run: which input is refused first, with which message, and which
// box gets the focus.

#include <gtest/gtest.h>

#include "dummydata/make_data_run.h"
#include "host/context.h"

namespace tabrix {
namespace {

using P = MakeDataRefusal::Place;

// One check holds the inputs, the message expected for the first refusal (empty when none) and the
// box that should get the focus. place defaults to Grid, so the cases that fault a grid row name
// no place.
struct CheckCase {
  const char* name;
  MakeDataInputs inputs;
  const char* message;  // empty: accepted
  P place = P::Grid;
};

// The three boxes vary while the grid holds one 氏名 row with nothing else set. The checks accept
// that row, so any refusal in these cases comes from a box.
MakeDataInputs boxes(const char* header, const char* start, const char* count) {
  MakeDataInputs in;
  in.headerRow = header;
  in.dataStartRow = start;
  in.count = count;
  in.rows = {{"氏名", "", "", ""}};
  return in;
}

// Grid rows on columns 1, 2, …; an empty type for a row that makes nothing.
MakeDataInputs grid(std::vector<MakeDataRow> rows) {
  // Header 1, start 2 and count 10 all pass the box checks, so only the grid rows can be refused.
  // The count of 10 is the number the last case's message reports.
  MakeDataInputs in;
  in.headerRow = "1";
  in.dataStartRow = "2";
  in.count = "10";
  in.rows = std::move(rows);
  return in;
}

TEST(MakeDataChecks, RefuseTheFirstFaultyInputWithItsMessage) {
  // Where several inputs could be faulted, the first in check order wins. In "beyond the last
  // row", the run starts at 1048570 and 10 rows reach 1048579, past 1048576, so the count box gets
  // the focus rather than the start.
  const CheckCase cases[] = {
      {"all fine", grid({{"数値連番", "1", "", "1"}, {"", "", "", ""}, {"日付", "2013/01/01", "", "3日"}}), ""},
      {"header empty", boxes(" ", "2", "1"), "ヘッダー行を入力してください。", P::HeaderRow},
      {"header not numeric", boxes("a", "2", "1"), "ヘッダー行に数値を入力してください。", P::HeaderRow},
      {"start empty", boxes("1", "", "1"), "データ開始行を入力してください。", P::DataStartRow},
      {"start not numeric", boxes("1", "二", "1"), "データ開始行に数値を入力してください。", P::DataStartRow},
      {"count empty", boxes("1", "2", ""), "作成データ件数を入力してください。", P::Count},
      {"count not numeric", boxes("1", "2", "x"), "作成データ件数に数値を入力してください。", P::Count},
      // The count is checked before the grid, whose row is fine anyway.
      {"count 0", boxes("1", "2", "0"), "作成データ件数に0より大きい数値を入力してください。", P::Count},
      {"start 0", boxes("1", "0", "5"), "データ開始行に0より大きい数値を入力してください。", P::DataStartRow},
      {"beyond the last row", boxes("1", "1048570", "10"),
       "データ開始行から10件ではシートの最終行（1048576行目）を超えます。作成データ件数を減らしてください。", P::Count},
      {"no type", grid({{"", "", "", ""}}), "少なくとも1列以上の定義を入力しなければなりません。"},
      {"unknown type", grid({{"名前", "", "", ""}}), "[1行目,タイプ列]の「名前」は一覧にないタイプです。"},
      {"value required", grid({{"", "", "", ""}, {"", "", "", ""}, {"値リストから", " ", "", ""}}),
       "[3行目,値列]に値を入力してください。"},
      {"digits required", grid({{"全角漢字", "", "", ""}}), "[1行目,桁数列]に桁数を入力してください。"},
      {"digits form", grid({{"全角漢字", "", "3桁", ""}}), "[1行目,桁数列]に数値またはリスト内のように入力してください。"},
      {"digits too many", grid({{"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""},
                                {"全角漢字", "", "1000", ""}}),
       "[5行目,桁数列]に入力した数値が大きすぎます。"},
      {"digits 999", grid({{"全角漢字", "", "999", ""}}), ""},
      {"whole part too long", grid({{"乱数(整数・小数点数)", "", "1000,2", ""}}),
       "[1行目,桁数列]に入力した整数部分の値が大きすぎます。"},
      {"fraction too long", grid({{"乱数(整数・小数点数)", "", "3,1000", ""}}),
       "[1行目,桁数列]に入力した少数部分の値が大きすぎます。"},
      {"limit too long", grid({{"ひらがな", "", "<=1000", ""}}), "[1行目,桁数列]に入力した整数部分の値が大きすぎます。"},
      {"serial digits form", grid({{"数値連番", "1", "<3", "1"}}), "連番の桁数を指定する場合、桁数に数値のみ入力できます。"},
      {"interval required", grid({{"数値連番", "1", "", ""}}), "[1行目,間隔列]に間隔を入力してください。"},
      {"interval form", grid({{"数値連番", "1", "", "三日"}}), "[1行目,間隔列]に数値またはリスト内のようにを入力してください。"},
      {"interval too long", grid({{"数値連番", "1", "", "12345"}}), "[1行目,間隔列]に入力した数値が大きすぎます。"},
      {"time interval on text", grid({{"文字列＋連番", "ID", "", "3日"}}), "日付、時間の場合のみ時間間隔が選択できます。"},
      {"date empty", grid({{"日付", "", "", ""}}), "正しいフォーマットの日付を入力してください。"},
      {"time wrong", grid({{"時間", "25時", "", ""}}), "正しいフォーマットの時間を入力してください。"},
      {"timestamp wrong", grid({{"タイムスタンプ", "2013/02/30 10:00:00", "", ""}}),
       "正しいフォーマットのタイムスタンプを入力してください。"},
      {"address range", grid({{"IPアドレス", "192.168.0.1", "", ""}}),
       "入力したIP範囲は正しくありません。192.168.0.1,192.168.255.255のように入力してください。"},
      {"random needs a range or digits", grid({{"", "", "", ""}, {"乱数(整数・小数点数)", "", "", ""}}),
       "値(データ範囲)又は桁数のどちらを入力してください。[2]行目、[値]列"},
      {"random range form", grid({{"乱数(整数・小数点数)", "1-100", "", ""}}),
       "値(データ範囲)に「最小値,最大値」のように入力してください。例：1,100。[1]行目、[値]列"},
      {"serial outgrows its digits", grid({{"文字列＋連番", "ID", "3", "1"}}),
       "[1行目,桁数列]に入力した桁数では10件分の連番が入りません。桁数を大きくするか、値を短くしてください。"},
  };
  // One dictionary, set up with Contruct before the first check, serves every case.
  Context context;
  ClsDataDefinationDict dict(context);
  dict.Contruct();
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto refusal = checkMakeDataInputs(c.inputs, dict);
    // An empty expected message means the inputs must pass. The streamed refusal text is only
    // built when a refusal came back, so refusal-> is never applied to an empty result.
    if (!*c.message) {
      EXPECT_FALSE(refusal) << refusal->message;
      continue;
    }
    // ASSERT_TRUE stops the test on failure, so refusal is never dereferenced empty. The place is
    // then compared as well, which is Grid for grid faults.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, c.message);
    EXPECT_EQ(refusal->place, c.place);
  }
}

}  // namespace
}  // namespace tabrix

/*
 * Drives ResultPrinter by hand with a scripted recordset and a scripted user interface. Rows go to
 * a string stream in the chosen format, while row counts, statement reports and sheet reports
 * arrive as messages on the interface. The print helper follows the call order the printer
 * expects: beginResult with the recordset, addRow once per row, then endResult with the number of
 * rows added. The tests pin the exact bytes of each format, including escaping, quoting,
 * display-width alignment and control characters shown on a terminal.
 */
#include "app/result_printer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

using testing::ScriptedRecordset;
using testing::ScriptedResult;

// Values that break naive output: separators, quotes, line breaks, backslashes, wide and
// four-byte characters, NULL beside an empty text, a binary value, numbers.
ScriptedResult awkwardRows() {
  ScriptedResult result;
  // Two text columns, an integer and a binary column, so each format must handle text, numbers and
  // bytes in one row set.
  result.fields = {{"name", ado_type::kVarWChar}, {"note", ado_type::kVarWChar}, {"n", ado_type::kInteger},
                   {"bin", ado_type::kVarBinary}};
  result.rows = {
      {std::string("日本語"), std::string("a,b \"q\""), int64_t{1}, Bytes{0x00, 0xFF}},
      {std::string("𠮷野家"), std::string("tab\there\nline\\end"), int64_t{-20}, DbValue{}},
      {std::string(""), DbValue{}, 2.5, Bytes{}},
  };
  return result;
}

std::string print(ResultFormat format, ScriptedResult result, testing::ScriptedUserInterface& ui) {
  std::ostringstream out;
  ResultPrinter printer(format, true, false, out, ui);
  ScriptedRecordset rst(std::move(result));
  printer.beginResult(rst);
  int64_t rows = 0;
  // rows counts each addRow, so endResult receives the same 3 that the single message reports.
  for (; !rst.eof(); rst.moveNext(), ++rows) printer.addRow(rst);
  printer.endResult(rows);
  return out.str();
}

TEST(ResultPrinter, EachFormatKeepsEveryValueReadable) {
  struct Case {
    const char* name;
    ResultFormat format;
    std::string expected;
  } cases[] = {
      {"tsv escapes tab, line feed and backslash as COPY text does; NULL and empty both empty", ResultFormat::Tsv,
       "name\tnote\tn\tbin\n"
       "日本語\ta,b \"q\"\t1\t0x00FF\n"
       "𠮷野家\ttab\\there\\nline\\\\end\t-20\t\n"
       "\t\t2.5\t0x\n"},
      {"csv quotes a field with a comma, quote or line break and doubles its quotes", ResultFormat::Csv,
       "name,note,n,bin\r\n"
       "日本語,\"a,b \"\"q\"\"\",1,0x00FF\r\n"
       "𠮷野家,\"tab\there\nline\\end\",-20,\r\n"
       ",,2.5,0x\r\n"},
      // Wide characters take two cells (日本語 and 𠮷野家 are 6 wide); numbers are aligned right.
      {"table aligns by display width", ResultFormat::Table,
       "name   | note                 | n   | bin\n"
       "-------+----------------------+-----+-------\n"
       "日本語 | a,b \"q\"              |   1 | 0x00FF\n"
       "𠮷野家 | tab\\there\\nline\\\\end | -20 |\n"
       "       |                      | 2.5 | 0x\n"
       "(3 行)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScriptedUserInterface ui;
    EXPECT_EQ(print(c.format, awkwardRows(), ui), c.expected);
    // Each result gives exactly one message, its row count, and nothing else.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "結果：3 行");
  }
}

TEST(ResultPrinter, ResultSetsAreSeparatedAndStatementsAndSheetsAreTold) {
  testing::ScriptedUserInterface ui;
  std::ostringstream out;
  ResultPrinter printer(ResultFormat::Tsv, true, false, out, ui);
  for (int i = 0; i < 2; ++i) {
    ScriptedRecordset rst({testing::textFields({"a"}), {{std::string("x")}}});
    printer.beginResult(rst);
    printer.addRow(rst);
    printer.endResult(1);
  }
  // In TSV, a blank line separates one result set from the next. Each set repeats its header.
  EXPECT_EQ(out.str(), "a\nx\n\na\nx\n");

  // The leading line break and spaces are dropped and the verb is capitalised. The count is shown
  // for 3, but not for 0 with CREATE or -1 with DELETE.
  printer.statementDone("\n  update emp set sal = 1", 3);
  printer.statementDone("CREATE TABLE t (a int)", 0);
  printer.statementDone("delete from t", -1);
  printer.resultSheet("emp", 4, false);
  // When the flag is true, a sentence saying the earlier sheet of that name was replaced follows
  // the count.
  printer.resultSheet("emp", 0, true);
  printer.rowsLoaded("EMP", 12);
  std::vector<std::string> texts;
  for (const Message& m : ui.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"結果：1 行", "結果：1 行", "UPDATE 文を実行しました（3 行）。",
                                             
                                             "CREATE 文を実行しました。", "DELETE 文を実行しました。", "結果シート「emp」に 4 行を出力しました。",
                                             "結果シート「emp」に 0 行を出力しました。同じ名前の前のシートは置き換えました。",
                                             "シート「EMP」に 12 行を読み込みました。"}));
}

TEST(ResultPrinter, ATerminalSeesControlCharactersAsText) {
  testing::ScriptedUserInterface ui;
  std::ostringstream piped, shown;
  ResultPrinter toPipe(ResultFormat::Tsv, true, false, piped, ui);
  // The third flag differs between the two printers. With it set, ESC prints as ^[ and BEL as ^G.
  ResultPrinter toTerminal(ResultFormat::Tsv, true, true, shown, ui);
  for (ResultPrinter* printer : {&toPipe, &toTerminal}) {
    ScriptedRecordset rst({testing::textFields({"a"}), {{std::string("\x1b]0;title\x07")}}});
    printer->beginResult(rst);
    printer->addRow(rst);
    printer->endResult(1);
  }
  // Output to a pipe keeps every byte unchanged.
  EXPECT_EQ(piped.str(), "a\n\x1b]0;title\x07\n");  // exactly, for the program reading it
  EXPECT_EQ(shown.str(), "a\n^[]0;title^G\n");
}

TEST(ResultPrinter, FormatsAreNamedExactly) {
  EXPECT_EQ(resultFormatNamed("csv"), ResultFormat::Csv);
  EXPECT_EQ(resultFormatNamed("tsv"), ResultFormat::Tsv);
  EXPECT_EQ(resultFormatNamed("table"), ResultFormat::Table);
  // Names match exactly: a capitalised name and any unknown name both give no format.
  EXPECT_EQ(resultFormatNamed("CSV"), std::nullopt);
  EXPECT_EQ(resultFormatNamed("json"), std::nullopt);
}

}  // namespace
}  // namespace tabrix

/*
 * Keeps, for each subcommand name, a string of the global option names its help should list and
 * one or more example command lines, and looks an entry up by name. The option strings are built
 * by pasting string literals together through three macros. runCommandLine asks for the entry of
 * every subcommand and turns it into that subcommand's help footer, resolving each option name
 * against the app's global options; a subcommand with no entry here gets no footer.
 */
#include "app/command_help.h"

namespace tabrix {

namespace {

// The options a workbook command reads; the database commands add the login ones.
#define TABRIX_BOOK "-w -s --no-wait"
// Starts with a space, unlike TABRIX_BOOK, so it can follow another literal through
// adjacent-literal concatenation: TABRIX_BOOK TABRIX_DB becomes "-w -s --no-wait --connect
// --db-type --data-dir". Any literal added after it (such as " -q") needs its own leading space
// for the same reason.
#define TABRIX_DB " --connect --db-type --data-dir"
// Also starts with a space so it can be appended; "--data-dir" TABRIX_ASK yields "--data-dir --yes
// --no --answers", the list used by sql-history and disconnect.
#define TABRIX_ASK " --yes --no --answers"

// Each option string is a space-separated list of global option names. The footer builder looks
// each one up in the app, and a name the app does not know gets an empty description. An empty
// string lists no options, as for menu and format-sql. Examples are separated by "\n" so that each
// shows on its own line. The command names must equal the subcommand names given to CLI11 (the
// cliName values and "login", "menu", "format-sql", "demo"), or the entry is never found.
constexpr CommandHelp kHelp[] = {
    {"select-table", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q", "tabrix -w book.xlsx select-table --tables EMP,DEPT --data"},
    {"table-list", TABRIX_BOOK TABRIX_DB " -q", "tabrix -w book.xlsx table-list --owner public"},
    {"column-list", TABRIX_BOOK TABRIX_DB " -q", "tabrix -w book.xlsx column-list --tables EMP,DEPT"},
    {"get-definitions-by-sheet-name", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q",
     "tabrix -w book.xlsx --yes get-definitions-by-sheet-name --schema public"},
    {"modify-table-comments", TABRIX_BOOK " -r" TABRIX_DB TABRIX_ASK " --dry-run",
     "tabrix -w book.xlsx -s テーブル一覧 -r B3:B9 --yes modify-table-comments"},
    {"modify-column-comments", TABRIX_BOOK " -r" TABRIX_DB TABRIX_ASK " --dry-run",
     "tabrix -w book.xlsx -s EMP -r A3:D3 --yes modify-column-comments"},
    {"get-logical-names", TABRIX_BOOK " --sheets",
     "tabrix -w book.xlsx get-logical-names --mapping 英日対照サンプル.xlsx --all-sheets\n"
     "tabrix -w book.xlsx --sheets EMP,DEPT get-logical-names --mapping names.xls --mapping-sheet 定義 --columns 1,2,3,4"},
    {"get-data", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q", "tabrix -w book.xlsx -s EMP get-data"},
    {"get-data-selected-sheets", TABRIX_BOOK " --sheets" TABRIX_DB TABRIX_ASK " -q",
     "tabrix -w book.xlsx --sheets EMP,DEPT get-data-selected-sheets"},
    {"get-data-all-sheets", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q", "tabrix -w book.xlsx --yes get-data-all-sheets"},
    {"get-data-by-condition", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q",
     "tabrix -w book.xlsx -s EMP get-data-by-condition --where \"WHERE ID > 5 ORDER BY ID\""},
    {"get-data-by-comment", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q", "tabrix -w book.xlsx -s EMP get-data-by-comment"},
    {"get-data-by-comment-all-sheets", TABRIX_BOOK TABRIX_DB TABRIX_ASK " -q",
     "tabrix -w book.xlsx get-data-by-comment-all-sheets"},
    {"sql", "-w --no-wait" TABRIX_DB TABRIX_ASK " --dry-run -q",
     "tabrix sql --format csv \"SELECT * FROM EMP; UPDATE EMP SET SAL = SAL * 2 WHERE ID = 3\"\n"
     "tabrix -w plan.xlsx sql --plan \"SELECT * FROM EMP WHERE DEPTNO = 10\""},
    {"sql-history", "--data-dir" TABRIX_ASK, "tabrix sql-history\ntabrix sql-history --show 1\ntabrix --yes sql-history --delete 2-5"},
    {"make-data", TABRIX_BOOK " -r --sheets --seed" TABRIX_ASK " -q",
     "tabrix -w book.xlsx -s 顧客 -r A2:F2 --seed 7 make-data --count 500 --guess --column \"A=数値連番;値=1;間隔=1\"\n"
     "tabrix -w book.xlsx -s 顧客 -r B1:C1 make-data --count 20 --column \"B=氏名\" --column \"C=日付;値=2024-04-01;間隔=<3日\"\n"
     "tabrix make-data --types"},
    {"make-one-row", TABRIX_BOOK, "tabrix -w book.xlsx -s EMP make-one-row"},
    {"relation-sheet", TABRIX_BOOK TABRIX_ASK, "tabrix -w book.xlsx --yes relation-sheet\ntabrix -w book.xlsx relation-sheet --list"},
    {"generate-relations", TABRIX_BOOK " --seed" TABRIX_ASK, "tabrix -w book.xlsx --yes generate-relations"},
    {"draw-relation-lines", TABRIX_BOOK " --seed", "tabrix -w book.xlsx draw-relation-lines"},
    {"generate-related-data", TABRIX_BOOK " --seed" TABRIX_ASK,
     "tabrix -w book.xlsx --seed 7 --yes generate-related-data --copy-to-sheets"},
    {"copy-relation-data", TABRIX_BOOK, "tabrix -w book.xlsx copy-relation-data"},
    {"replace-data", TABRIX_BOOK TABRIX_DB TABRIX_ASK " --dry-run -q", "tabrix -w book.xlsx -s EMP --yes replace-data"},
    {"replace-data-selected-sheets", TABRIX_BOOK " --sheets" TABRIX_DB TABRIX_ASK " --dry-run -q",
     "tabrix -w book.xlsx --sheets EMP,DEPT --yes replace-data-selected-sheets"},
    {"replace-data-all-sheets", TABRIX_BOOK TABRIX_DB TABRIX_ASK " --dry-run -q",
     "tabrix -w book.xlsx --yes replace-data-all-sheets"},
    {"add-data", TABRIX_BOOK TABRIX_DB TABRIX_ASK " --dry-run -q", "tabrix -w book.xlsx -s EMP --yes add-data"},
    {"add-selected-rows", TABRIX_BOOK " -r" TABRIX_DB TABRIX_ASK " --dry-run -q",
     "tabrix -w book.xlsx -s EMP -r A9:A11 --yes add-selected-rows"},
    {"add-data-selected-sheets", TABRIX_BOOK " --sheets" TABRIX_DB TABRIX_ASK " --dry-run -q",
     "tabrix -w book.xlsx --sheets EMP,DEPT --yes add-data-selected-sheets"},
    {"add-data-all-sheets", TABRIX_BOOK TABRIX_DB TABRIX_ASK " --dry-run -q", "tabrix -w book.xlsx --yes add-data-all-sheets"},
    {"delete-selected-rows", TABRIX_BOOK " -r" TABRIX_DB TABRIX_ASK " --dry-run -q",
     "tabrix -w book.xlsx -s EMP -r A9:A11 --yes delete-selected-rows"},
    {"delete-by-condition", TABRIX_BOOK TABRIX_DB TABRIX_ASK " --dry-run",
     "tabrix -w book.xlsx -s EMP --yes delete-by-condition --where \"ID = 3\""},
    {"clear-all-sheets", TABRIX_BOOK TABRIX_ASK, "tabrix -w book.xlsx --yes clear-all-sheets"},
    {"change-db", TABRIX_DB TABRIX_ASK, "tabrix change-db --db-type postgresql --server localhost --database sales --user alice"},
    {"disconnect", "--data-dir" TABRIX_ASK, "tabrix --yes disconnect"},
    {"login", TABRIX_DB TABRIX_ASK,
     "TABRIX_PASSWORD=… tabrix login --db-type postgresql --server localhost --port 5432 --database sales --user alice\n"
     "tabrix login --db-type sqlite --connect \"Driver=SQLite3;Database=/home/alice/sample.db\""},
    {"menu", "", "tabrix menu"},
    {"format-sql", "", "tabrix format-sql query.sql\necho \"select a,b from t where x=1\" | tabrix format-sql"},
    {"demo", "--data-dir --seed -q", "tabrix demo"},
};

#undef TABRIX_BOOK
#undef TABRIX_DB
#undef TABRIX_ASK

}  // namespace

// The pointer returned refers into a static constexpr array, so it stays valid for the whole
// program. A command name without an entry gives nullptr, and the caller then leaves that
// subcommand's footer unset.
const CommandHelp* commandHelpOf(std::string_view command) {
  // A linear scan over the table that returns the first match. If a command name appeared twice,
  // only its earlier entry would ever be used.
  for (const CommandHelp& help : kHelp)
    if (help.command == command) return &help;
  return nullptr;
}

}  // namespace tabrix

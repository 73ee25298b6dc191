// The SQL history window over a log folder made by hand: the order of its entries, opening one,
// and deleting, where only the files really gone are marked.

#include "console/frm_sql_history.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/context.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder as the user data folder. The scripted interface records
// the messages shown and the documents opened, and answers questions from its answers list.
class FrmSqlHistoryTest : public ::testing::Test {
 protected:
  FrmSqlHistoryTest() {
    context.ui = &ui;
    context.session.userDataFolder = folder.path().string();
  }
  // Writes a log file under sqllog in the temporary folder, creating its day folder first, and
  // returns its full path. The default text is one statement ending in CR LF.
  std::string log(const std::string& relative, const std::string& text = "select 1;\r\n") {
    const fs::path path = folder.path() / "sqllog" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }
  // Marks the given rows as selected, clearing the rest, and makes the first of them the current
  // row. The rows must not be empty and must lie inside the list.
  void select(frmSqlHistory& window, std::initializer_list<int> rows) {
    window.listSqlHistory.Selected.assign(window.listSqlHistory.List.size(), false);
    for (int row : rows) window.listSqlHistory.Selected[static_cast<size_t>(row)] = true;
    window.listSqlHistory.ListIndex = *rows.begin();
  }

  testing::TempFolder folder{"sqlhistory"};
  testing::ScriptedUserInterface ui;
  Context context;
};

// The files are written out of order, so the window has to sort them: day folders newest first,
// and within a day names in descending order, which puts the copy of sql10 between sql10 and
// sql09. Each entry shows its folder and file joined by "-".
TEST_F(FrmSqlHistoryTest, ListsTheNewestDayFirstAndTheLatestHourFirst) {
  log("20261211/sql23.txt");
  log("20261212/sql09.txt");
  log("20261212/sql10.txt");
  log("20261211/sql08.txt");
  const std::string copy = log("20261212/sql10 - コピー.txt");
  frmSqlHistory window(context);
  window.Form_Load();
  EXPECT_EQ(window.Caption, "SQL実行履歴");
  EXPECT_EQ(window.mnuDelete.Caption, "選択されたログ削除");
  EXPECT_EQ(window.listSqlHistory.List,
            (std::vector<std::string>{"20261212-sql10.txt", "20261212-sql10 - コピー.txt", "20261212-sql09.txt",
                                      "20261211-sql23.txt", "20261211-sql08.txt"}));
  // Each entry keeps its own file: a name with "-" and blanks in it needs no rebuilding.
  EXPECT_EQ(window.entryPaths()[1], copy);
}

// Without a sqllog folder the list is empty, and reading or double-clicking with nothing listed
// neither opens a document nor shows a message.
TEST_F(FrmSqlHistoryTest, AMissingLogFolderGivesAnEmptyList) {
  frmSqlHistory window(context);
  window.Form_Load();
  EXPECT_TRUE(window.listSqlHistory.List.empty());
  window.mnuRead_Click();
  window.listSqlHistory_DblClick();
  EXPECT_TRUE(ui.openedDocuments.empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FrmSqlHistoryTest, OpensOneFileAndRefusesTwo) {
  log("20261212/sql09.txt");
  const std::string latest = log("20261212/sql10.txt");
  frmSqlHistory window(context);
  window.Form_Load();
  window.mnuRead_Click();  // nothing current
  EXPECT_TRUE(ui.openedDocuments.empty());

  // Row 0 is sql10, the newest file, so that is the file opened.
  select(window, {0});
  window.mnuRead_Click();
  EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{latest});

  // With two rows selected, reading is refused with one message, but a double click still opens
  // the current row, row 0.
  select(window, {0, 1});
  window.mnuRead_Click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "一つのﾌｧｲﾙを選んでください。また選択されたﾌｧｲﾙをダブルクリックすると開けます。");
  window.listSqlHistory_DblClick();  // a double click opens the current one
  EXPECT_EQ(ui.openedDocuments.size(), 2u);
}

TEST_F(FrmSqlHistoryTest, DeletesTheSelectedFilesAndMarksThem) {
  const std::string keep = log("20261211/sql23.txt");
  const std::string a = log("20261212/sql09.txt");
  const std::string b = log("20261212/sql10 - コピー.txt");
  frmSqlHistory window(context);
  window.Form_Load();
  select(window, {0, 1});
  // The confirmation is answered with Ok; mnuDelete_Click returns true here, where every selected
  // file is deleted.
  ui.answers = {Answer::Ok};
  EXPECT_TRUE(window.mnuDelete_Click());
  EXPECT_EQ(ui.messages[0].text, "選択されたSQL履歴ﾌｧｲﾙを削除しますか。");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(ui.messages.back().text, "ﾌｧｲﾙを削除しました。");
  // A deleted entry is replaced in place by a prefix and its full path, so row 0 (the newest file,
  // b) and row 1 (a) keep their positions.
  EXPECT_EQ(window.listSqlHistory.List[0], "削除済:" + b);
  EXPECT_EQ(window.listSqlHistory.List[1], "削除済:" + a);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(keep));

  // A deleted entry is not opened, and the next opening of the window no longer lists it.
  ui.messages.clear();
  select(window, {0});
  window.mnuRead_Click();
  EXPECT_TRUE(ui.openedDocuments.empty());
  // Loading again rereads the folder, so only the kept file is listed.
  window.Form_Load();
  EXPECT_EQ(window.listSqlHistory.List, std::vector<std::string>{"20261211-sql23.txt"});
}

TEST_F(FrmSqlHistoryTest, CancelDeletesNothing) {
  const std::string a = log("20261212/sql09.txt");
  frmSqlHistory window(context);
  window.Form_Load();
  select(window, {0});
  // With Cancel the call returns false and leaves the files and the list as they were.
  ui.answers = {Answer::Cancel};
  EXPECT_FALSE(window.mnuDelete_Click());
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(window.listSqlHistory.List[0], "20261212-sql09.txt");
}

TEST_F(FrmSqlHistoryTest, AFileGoneSinceTheListWasMadeIsNotMarkedDeleted) {
  const std::string gone = log("20261212/sql09.txt");
  const std::string here = log("20261211/sql23.txt");
  frmSqlHistory window(context);
  window.Form_Load();
  // The file is removed after the list was made, so the window still lists it.
  fs::remove(gone);
  select(window, {0, 1});
  ui.answers = {Answer::Ok};
  // One failure makes the call return false, yet the other file is still deleted and marked. The
  // error message names the missing file's path with a not-found note.
  EXPECT_FALSE(window.mnuDelete_Click());
  EXPECT_EQ(window.listSqlHistory.List[0], "20261212-sql09.txt");
  EXPECT_EQ(window.listSqlHistory.List[1], "削除済:" + here);
  EXPECT_EQ(ui.messages.back().icon, MessageIcon::Error);
  EXPECT_NE(ui.messages.back().text.find(gone + "（ﾌｧｲﾙがありません）"), std::string::npos);
}

TEST_F(FrmSqlHistoryTest, AFileThatCannotBeDeletedIsNotMarked) {
  // Root can delete from a folder without write permission, so the test cannot make a deletion
  // fail that way.
  if (::geteuid() == 0) GTEST_SKIP() << "root deletes from a read-only folder";
  const std::string locked = log("20261212/sql09.txt");
  const std::string free = log("20261211/sql23.txt");
  frmSqlHistory window(context);
  window.Form_Load();
  // Leaving the day folder with only read and execute permission makes removing its file fail
  // while the file stays in place.
  fs::permissions(folder.path() / "sqllog/20261212", fs::perms::owner_read | fs::perms::owner_exec);
  select(window, {0, 1});
  ui.answers = {Answer::Ok};
  EXPECT_FALSE(window.mnuDelete_Click());
  // Write permission is given back right after the call, before any expectation, so the temporary
  // folder can be removed even when a check fails.
  fs::permissions(folder.path() / "sqllog/20261212", fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_EQ(window.listSqlHistory.List[0], "20261212-sql09.txt");
  EXPECT_EQ(window.listSqlHistory.List[1], "削除済:" + free);
  EXPECT_EQ(ui.messages.back().icon, MessageIcon::Error);
  EXPECT_NE(ui.messages.back().text.find(locked), std::string::npos);
}

}  // namespace
}  // namespace tabrix

/*
 * Lists the SQL log files found one level under logFolder's day folders, newest entry first, and
 * keeps paths_ and deleted_ parallel to the list items. Opening refuses an entry already marked
 * deleted. Deletion removes the selected files, marks each one removed by replacing its item text
 * with kDeletedMark and its path, and collects the failures, each with a reason, in notDeleted_.
 * Form_Load rebuilds all three vectors, so reloading forgets earlier deletions.
 */
#include "console/frm_sql_history.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "db/sql_log.h"
#include "host/context.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace fs = std::filesystem;

namespace {

// A separate counter from the one in frm_sql.cpp, starting at another value.
intptr_t nextWindowHandle() {
  static std::atomic<intptr_t> next{0x28000};
  return next++;
}

Answer tell(Context& context, const std::string& text, MessageIcon icon = MessageIcon::Information,
            MessageButtons buttons = MessageButtons::Ok) {
  return context.ui->showMessage({text, buttons, icon, "Tabrix"});
}

}  // namespace

frmSqlHistory::frmSqlHistory(Context& context) : context_(context), handle_(nextWindowHandle()) {}

std::string frmSqlHistory::logFolder() const { return sqlLogFolder(context_.session.userDataFolder); }

void frmSqlHistory::Form_Load() {
  Caption = "SQL実行履歴";
  mnuLog = {"ログ管理", "", true};
  mnuRead = {"参照", "", true};
  mnuDelete = {"選択されたログ削除", "", true};

  // Every file of every day folder, whatever its name; a folder that cannot be read gives none.
  struct Found {
    std::string entry, path;
  };
  std::vector<Found> found;
  std::error_code ec;
  // The error_code overloads never throw: a missing or unreadable log folder ends the loop with an
  // empty list, and an unreadable day folder is skipped.
  for (fs::directory_iterator day(logFolder(), ec), end; !ec && day != end; day.increment(ec)) {
    std::error_code inner;
    // Plain files lying directly in the log folder are not listed.
    if (!day->is_directory(inner)) continue;
    for (fs::directory_iterator file(day->path(), inner); !inner && file != end; file.increment(inner)) {
      std::error_code kind;
      if (!file->is_regular_file(kind)) continue;
      // The entry joins the two names, so folder "d1" and file "f.log" give "d1-f.log"; the full
      // path is kept beside it.
      found.push_back({day->path().filename().string() + "-" + file->path().filename().string(),
                       file->path().string()});
    }
  }
  // Plain text order, shown from the last: the newest day first and the latest hour first.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.entry > b.entry; });
  // The list and both parallel vectors are refilled together so an index means the same file in
  // each.
  listSqlHistory.Clear();
  paths_.clear();
  deleted_.clear();
  for (const Found& f : found) {
    listSqlHistory.AddItem(f.entry);
    paths_.push_back(f.path);
    deleted_.push_back(false);
  }
}

void frmSqlHistory::open(int index) {
  // Callers pass ListIndex only after checking that it is not negative.
  const std::string& path = paths_[static_cast<size_t>(index)];
  if (deleted_[static_cast<size_t>(index)]) {
    tell(context_, "このﾌｧｲﾙは削除済みです：" + path);
    return;
  }
  if (!context_.ui->openDocument(path)) tell(context_, "ﾌｧｲﾙを開けません：" + path, MessageIcon::Error);
}

void frmSqlHistory::listSqlHistory_DblClick() {
  if (listSqlHistory.List.empty() || listSqlHistory.ListIndex < 0) return;
  open(listSqlHistory.ListIndex);
}

void frmSqlHistory::mnuRead_Click() {
  if (listSqlHistory.List.empty() || listSqlHistory.ListIndex < 0) return;
  // With more than one selection, only a message is shown and nothing opens.
  if (listSqlHistory.selectedItems().size() >= 2) {
    tell(context_, "一つのﾌｧｲﾙを選んでください。また選択されたﾌｧｲﾙをダブルクリックすると開けます。");
    return;
  }
  open(listSqlHistory.ListIndex);
}

bool frmSqlHistory::mnuDelete_Click() {
  // Cleared first, so notDeleted reflects only this attempt and stays empty after a cancel.
  notDeleted_.clear();
  if (tell(context_, "選択されたSQL履歴ﾌｧｲﾙを削除しますか。", MessageIcon::None, MessageButtons::OkCancel) !=
      Answer::Ok)
    return false;
  for (size_t i = 0; i < listSqlHistory.List.size(); ++i) {
    // Already-deleted entries are skipped, so deleting them again reports no failure.
    if (!listSqlHistory.isSelected(static_cast<int>(i)) || deleted_[i]) continue;
    // Only a file that is really gone is marked; the others stay as they were and are named.
    std::error_code ec;
    // A file counts as removed only when remove returned true and set no error.
    if (fs::remove(paths_[i], ec) && !ec) {
      listSqlHistory.List[i] = std::string(kDeletedMark) + paths_[i];
      deleted_[i] = true;
    } else {
      // remove returning false without an error means the file did not exist, so it gets the same
      // reason as no_such_file_or_directory.
      const char* why = !ec || ec == std::errc::no_such_file_or_directory ? "ﾌｧｲﾙがありません"
                        : ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted
                            ? "アクセス権がありません"
                            : "削除できません";
      notDeleted_.push_back(paths_[i] + "（" + why + "）");
    }
  }
  // Also true when nothing was selected, since then nothing failed.
  if (notDeleted_.empty()) {
    tell(context_, "ﾌｧｲﾙを削除しました。");
    return true;
  }
  std::string text = "次のﾌｧｲﾙを削除できませんでした：";
  for (const std::string& failed : notDeleted_) text += "\r\n" + failed;
  tell(context_, text, MessageIcon::Error);
  return false;
}

}  // namespace tabrix

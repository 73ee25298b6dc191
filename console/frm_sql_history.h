#pragma once

// The SQL history window: the hourly SQL log files of every day, newest first; opens one with
// the platform's viewer and deletes the selected ones.

#include <cstdint>
#include <string>
#include <vector>

#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

struct Context;

class frmSqlHistory : public OwnedWindow {
 public:
  explicit frmSqlHistory(Context& context);

  // Controls.
  std::string Caption = "SQL実行履歴";
  std::string FontName = "ＭＳ ゴシック";
  double FontSize = 12;
  MultiSelectListBox listSqlHistory;
  double listFontSize = 11.4;
  MenuItem mnuLog, mnuRead, mnuDelete;

  // Handlers.
  void Form_Load();
  void listSqlHistory_DblClick();
  void mnuRead_Click();
  // True when the user agreed and every selected file was deleted.
  bool mnuDelete_Click();

  // The file each entry of the list stands for, parallel to listSqlHistory.List: kept as found,
  // so no name has to be turned back into a path.
  const std::vector<std::string>& entryPaths() const { return paths_; }
  // The files a deletion could not remove, with the reason.
  const std::vector<std::string>& notDeleted() const { return notDeleted_; }

  // "<user data folder>/sqllog".
  std::string logFolder() const;

  static constexpr const char* kDeletedMark = "削除済:";

  // OwnedWindow.
  intptr_t windowHandle() const override { return handle_; }
  void setWorkbook(Workbook* /*workbook*/) override {}
  void showModeless() override { Form_Load(); }

 private:
  void open(int index);

  Context& context_;
  std::vector<std::string> paths_;
  std::vector<bool> deleted_;
  std::vector<std::string> notDeleted_;
  intptr_t handle_;
};

}  // namespace tabrix

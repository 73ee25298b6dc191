#pragma once

#include <string>

#include "host/controls.h"

namespace tabrix {

struct Context;

// The schema chooser "スキーマ選択": lists the schemas of the session's database; its result
// is the session state's chosenSchema (empty when nothing was chosen).
class frmSchema {
 public:
  explicit frmSchema(Context& context);

  std::string Caption;
  Label lblMessage;
  ListBox listSchema;
  CommandButton cmdOk;
  CommandButton cmdCancel;
  bool Closed = false;

  void Form_Load();
  void cmdOk_Click();
  void cmdCancel_Click();

 private:
  Context& context_;
};

}  // namespace tabrix

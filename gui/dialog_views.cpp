#include "gui/dialog_views.h"

#include "browser/frm_get_logical_name.h"
#include "browser/frm_select_table.h"
#include "console/frm_sql.h"
#include "console/frm_sql_history.h"
#include "db/frm_schema.h"
#include "db/frm_login.h"
#include "dummydata/frm_make_data.h"
#include "gui/condition_view.h"
#include "gui/desktop_host.h"
#include "gui/logical_name_view.h"
#include "gui/make_data_view.h"
#include "gui/related_data_view.h"
#include "gui/schema_view.h"
#include "gui/sql_history_view.h"
#include "gui/login_view.h"
#include "gui/sql_window_view.h"
#include "gui/table_browser_view.h"
#include "gui/workbook_window.h"
#include "host/connect.h"
#include "relations/frm_create_data_by_relation.h"
#include "sheets/frm_select.h"

namespace tabrix {

namespace {

// Brings a view up beside the workbook window.
void present(QDialog& view) {
  view.show();
  view.raise();
  view.activateWindow();
}

}  // namespace

void installDialogViews(DesktopHost& host, WorkbookWindow& window) {
  host.connect().showLoginDialog = [&host, &window](Connect& connect) {
    frmLogin form(connect.context());
    form.Form_Load();
    LoginView view(form, &host.settings(), &window);
    view.exec();
  };
  auto work = [&window](const std::function<void()>& handler) { window.runWork(handler); };
  host.ui().dialogViews = [&host, &window, work](OwnedWindow& dialog) {
    if (auto* browser = dynamic_cast<frmSelectTable*>(&dialog)) {
      // One browser lives in the session and is shown again; so is its view.
      auto* view = window.findChild<TableBrowserView*>();
      if (view && &view->form() != browser) {
        delete view;
        view = nullptr;
      }
      if (!view) view = new TableBrowserView(browser->shared_from_this(), &host.settings(), work, &window);
      view->pushAll();
      present(*view);
      return true;
    }
    if (auto* condition = dynamic_cast<frmSelect*>(&dialog)) {
      // A new condition window replaces the one before, whose presenter is gone already.
      for (ConditionView* old : window.findChildren<ConditionView*>()) delete old;
      present(*new ConditionView(*condition, work, &window));
      return true;
    }
    if (auto* sql = dynamic_cast<frmSql*>(&dialog)) {
      auto* view = new SqlWindowView(*sql, &host.settings(), work, &window);
      present(*view);
      return true;
    }
    if (auto* related = dynamic_cast<frmCreateDataByRelation*>(&dialog)) {
      // Each opening has a new presenter; the one before is gone already.
      for (RelatedDataView* old : window.findChildren<RelatedDataView*>()) delete old;
      present(*new RelatedDataView(*related, work, &window));
      return true;
    }
    if (auto* names = dynamic_cast<frmGetLogicalName*>(&dialog)) {
      // Closed views are gone with their presenters, which the command drops when it opens anew.
      for (LogicalNameView* old : window.findChildren<LogicalNameView*>())
        if (!old->isVisible()) delete old;
      auto* view = new LogicalNameView(*names, work, &window);
      view->setAttribute(Qt::WA_DeleteOnClose);
      present(*view);
      return true;
    }
    if (auto* makeData = dynamic_cast<frmMakeData*>(&dialog)) {
      // Several may be open, each on its own sheet; a closed one goes with its view, before the
      // command drops its presenter on the next opening.
      auto* view = new MakeDataView(*makeData, &host.settings(), work, &window);
      view->setAttribute(Qt::WA_DeleteOnClose);
      present(*view);
      return true;
    }
    if (auto* history = dynamic_cast<frmSqlHistory*>(&dialog)) {
      // The command holds the history window only while it runs: it is worked here and closed.
      SqlHistoryView view(*history, &window);
      view.exec();
      return true;
    }
    return false;
  };
  host.ui().textViews = [&host, &window](const TextQuestion& question) -> std::optional<std::optional<std::string>> {
    if (question.name != "schema") return std::nullopt;
    frmSchema form(host.context());
    form.Form_Load();
    SchemaView view(form, &window);
    view.exec();
    const std::string& chosen = host.context().session.chosenSchema;
    if (view.result() != QDialog::Accepted || chosen.empty()) return std::optional<std::string>();
    return std::optional<std::string>(chosen);
  };
}

}  // namespace tabrix

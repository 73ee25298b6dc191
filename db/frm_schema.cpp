/*
 * Loads the schema chooser: Form_Load runs the catalogue query for all schemas of the current
 * session's database type, fills the list from the first column of each row and preselects the
 * schema remembered in the session state. Errors are trapped, and the trap drops the session when
 * listing fails. cmdOk_Click stores the selected text as chosenSchema, while cancel only closes,
 * so the caller reads the session state once Closed is true.
 */
#include "db/frm_schema.h"

#include <variant>

#include "db/orv_ado.h"
#include "dialects/catalogue_queries.h"
#include "host/context.h"
#include "host/error_trap.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// Cuts spaces, tabs, CR and LF from both ends; an all-blank string gives empty.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Strings pass as they are and 64-bit integers become decimal text; any other kind of value gives
// an empty name.
std::string textOf(const DbValue& v) {
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  return {};
}

}  // namespace

frmSchema::frmSchema(Context& context) : context_(context) {}

void frmSchema::Form_Load() {
  Caption = "スキーマ選択";
  lblMessage.Caption = "テーブルのスキーマを選んでください。";
  cmdOk.Caption = "OK";
  cmdOk.Default = true;
  cmdCancel.Caption = "キャンセル";
  cmdCancel.Cancel = true;

  SessionState& state = context_.session;
  TrapRules rules;
  rules.passUnansweredQuestion = true;
  // A session whose schemas cannot be listed is not kept.
  rules.afterFailure = [&] { state.currentSession.reset(); };
  const TrapOutcome outcome = trapErrors(context_, "frmSchema.Form_Load", [&] {
    std::shared_ptr<DbSession> session = state.currentSession;
    if (!session) throw host_errors::applicationDefined("データベースに接続していません。");
    std::unique_ptr<Recordset> rs =
        session->GetRecordset(catalogueQueryText(CatalogueQuery::AllSchemas, session->DbType()), "0");
    // An error code left by the query counts as failure even when a recordset came back.
    if (session->ErrorCode() != 0 || !rs) throw host_errors::applicationDefined("スキーマの一覧を取得できません。");
    // The schema chosen last is selected again: as it was chosen (PostgreSQL's names are lower
    // case), else in upper case, as the databases that fold names keep them.
    const std::string remembered = trimmed(state.chosenSchema);
    const std::string wanted = toUpperAscii(remembered);
    // An exact match wins over an upper-case one: with "sales" remembered and rows "SALES" then
    // "sales", asChosen is 1 and folded is 0, so index 1 is selected.
    int asChosen = -1, folded = -1;
    for (; !rs->eof(); rs->moveNext()) {
      // A row with no columns still adds an empty entry, so list indexes follow row order.
      listSchema.List.push_back(rs->fieldCount() > 0 ? textOf(rs->value(0)) : std::string());
      const int index = static_cast<int>(listSchema.List.size()) - 1;
      if (remembered.empty()) continue;
      if (listSchema.List.back() == remembered) asChosen = index;
      else if (listSchema.List.back() == wanted) folded = index;
    }
    rs->close();
    if (asChosen >= 0 || folded >= 0) listSchema.ListIndex = asChosen >= 0 ? asChosen : folded;
  }, rules);
  // Once the list has loaded, the remembered name is cleared, so the result stays empty unless
  // cmdOk_Click stores the selection.
  if (outcome == TrapOutcome::Done) state.chosenSchema.clear();
}

void frmSchema::cmdOk_Click() {
  context_.session.chosenSchema = listSchema.text();
  Closed = true;
}

void frmSchema::cmdCancel_Click() { Closed = true; }

}  // namespace tabrix

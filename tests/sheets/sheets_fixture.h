/*
 * Wires an in-memory application, a scripted user interface, a scripted database and in-memory
 * settings into one Context, then builds a DataManager and a DataLoader over it for the sheet
 * tests. SetUp fills the context before it constructs either object. The DataManager's type
 * callback reads the current session each time it is called, so a test may call login after SetUp
 * and the loader then sees that session's database type. The helper methods read cells, cell notes
 * and shown messages back for assertions, and typeConditionAndRun answers the condition window.
 */
#pragma once

// A host, a user, a fake database and a session of a chosen type, as the loader and the
// commands see them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "sheets/data_loader.h"
#include "sheets/frm_select.h"
#include "tests/support/memory_settings.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"

namespace tabrix::testing {

// Answers the condition window as a user would: types the condition and runs it.
inline std::function<void(OwnedWindow&)> typeConditionAndRun(std::string condition) {
  // The condition is captured by value, so the returned function still holds it when the dialog
  // opens later.
  return [condition](OwnedWindow& dialog) {
    // A reference dynamic_cast throws std::bad_cast if any other window is shown, so the test
    // fails rather than typing into the wrong dialog.
    auto& window = dynamic_cast<frmSelect&>(dialog);
    window.rtSql.Text = condition;
    window.mnuRun_Click();
  };
}

class SheetsFixture : public ::testing::Test {
 protected:
  MemorySettings settings;
  MemoryApplication app{"12.0"};
  ScriptedUserInterface ui;
  ScriptedDatabase database;
  // The factory takes a reference to database, which works only because database is declared, and
  // so constructed, first.
  ScriptedConnectionFactory factory{database};
  Context context;
  // Held by pointer because SetUp builds it only after the context has been filled.
  std::unique_ptr<DataManager> dataManager;
  std::unique_ptr<DataLoader> loader;
  // Both pointers point into app's workbook and stay valid only while app lives.
  Workbook* book = nullptr;
  Worksheet* sheet = nullptr;

  void SetUp() override {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    context.settings = &settings;
    context.resourceFolder = "/res";
    book = &app.addWorkbook();
    sheet = &book->sheet(1);
    // Before any login there is no session, and the callback answers dct_none.
    dataManager = std::make_unique<DataManager>(context.session, [this] {
      return context.session.currentSession ? context.session.currentSession->DbType() : dct_none;
    });
    // The loader keeps the context and the data manager, so the data manager has to exist before
    // it.
    loader = std::make_unique<DataLoader>(context, *dataManager);
  }

  void login(udDbConnType type) {
    auto session = std::make_shared<ORVAdo>(context);
    // If Initialize fails, the ASSERT returns from login before the session is stored, and the
    // previous session stays current.
    ASSERT_TRUE(session->Initialize("Driver=Fake", "scott", "", type));
    context.session.currentSession = session;
  }

  std::string text(int32_t row, int32_t column) const {
    CellValue v = sheet->value(row, column);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    // A string cell is returned as stored, and an empty cell gives "". Any other value goes
    // through cellValueText's formatting.
    return isEmpty(v) ? std::string() : cellValueText(*sheet, row, column);
  }
  std::string noteAt(int32_t row, int32_t column) const {
    auto note = sheet->comment(row, column);
    return note ? note->text : std::string("<none>");
  }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : ui.messages) texts.push_back(m.text);
    return texts;
  }
};

}  // namespace tabrix::testing

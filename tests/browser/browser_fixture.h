/*
 * Gives browser tests an in-memory application with one workbook, a scripted user interface that
 * records messages and answers, and a scripted database reached through its connection factory,
 * all wired into one Context. SetUp must run before login, because login builds its session from
 * that context and installs it as current.
 */
#pragma once

// A host, a user, a scripted database and the add-in's Connect with the browser's commands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/browser_commands.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"

namespace tabrix::testing {

class BrowserFixture : public ::testing::Test {
 protected:
  MemoryApplication app{"12.0"};
  ScriptedUserInterface ui;
  ScriptedDatabase database;
  ScriptedConnectionFactory factory{database};
  Context context;
  std::unique_ptr<Connect> connect;
  Workbook* book = nullptr;

  void SetUp() override {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    book = &app.addWorkbook();
    connect = std::make_unique<Connect>(context);
    connect->OnConnection(app, 1);
    registerBrowserCommands(*connect);
  }

  void login(udDbConnType type) {
    auto session = std::make_shared<ORVAdo>(context);
    // The session becomes the context's current one only when Initialize succeeds; otherwise the
    // assertion ends the test first.
    ASSERT_TRUE(session->Initialize("Driver=Fake", "scott", "", type));
    context.session.currentSession = session;
  }

  // Only the texts of the recorded messages, in the order they were shown, so a test can compare
  // them as one vector.
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : ui.messages) texts.push_back(m.text);
    return texts;
  }
};

}  // namespace tabrix::testing

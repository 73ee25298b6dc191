/*
 * Drives the add-in's host notifications against an in-memory host and checks the worksheet menu
 * popup, the "Tabrix" toolbar and the cell menu it builds, rebinds, disables and removes. The
 * fixture wires one Context to scripted UI, settings, database and connection factory, and hands
 * that context to the Connect under test. Start-up timing depends on the connect mode and the host
 * version, and the toolbar's place goes through the settings store. Later tests register recording
 * handlers and go through runCommand, checking each outcome, which messages are shown and how
 * screen updating is left.
 */
#include "host/connect.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "db/orv_ado.h"
#include "dialects/catalogue_queries.h"
#include "host/command_table.h"
#include "platform/ado_errors.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "platform/memory/memory_application.h"
#include "platform/owned_window.h"
#include "tests/support/memory_settings.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

using testing::MemorySettings;

class ConnectTest : public ::testing::Test {
 protected:
  // The host version is chosen per fixture; the version 15 subclass changes when the controls are
  // built and whether shown windows get an owner.
  explicit ConnectTest(const char* version = "12.0") : app(version) {
    context.application = &app;
    context.ui = &ui;
    context.settings = &settings;
    context.connections = &connections;
    context.resourceFolder = "/opt/tabrix/resources";
  }

  // Mode 1 is a normal start, where building waits for OnStartupComplete; any other mode skips
  // that call, and mode 3 builds at once.
  void start(int connectMode = 1) {
    connect.OnConnection(app, connectMode);
    if (connectMode == 1) connect.OnStartupComplete();
  }
  CommandBarControl* menuPopup() {
    // Looked up by caption, so this is null until the popup is built or after the host drops it.
    return app.commandBars().item("Worksheet Menu Bar").controls().findByCaption("DBﾂｰﾙ(&S)");
  }
  int cellMenuCount() {
    int n = 0;
    // Counting by caption rather than by finding one control shows a duplicated cell menu as two.
    for (auto& c : app.commandBars().item("Cell").controls().items()) n += c->caption == "DBツール";
    return n;
  }
  // Records which commands ran.
  void recordAll() {
    for (const CommandInfo& info : commandTable()) {
      std::string name(info.name);
      // The name is captured by value so each handler keeps its own command name after the loop
      // moves on; a click then shows which table entry the control resolved to.
      connect.registerCommand(name, [this, name](Connect&) { ran.push_back(name); });
    }
  }
  void openSession() {
    auto session = std::make_shared<ORVAdo>(context);
    // Storing the object in the context is what requireSession, disconnect and the workbook-close
    // path look at.
    ASSERT_TRUE(session->Initialize("Driver=Fake", "scott", "", dct_sqlite));
    context.session.currentSession = session;
  }

  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  MemorySettings settings;
  testing::ScriptedDatabase database;
  // Members initialise in declaration order, so database exists before connections wraps it and
  // context exists before connect takes it; the pointers set in the constructor body are filled
  // only after connect is built.
  testing::ScriptedConnectionFactory connections{database};
  Context context;
  Connect connect{context};
  std::vector<std::string> ran;
};

TEST_F(ConnectTest, StartupBuildsMenuCellMenuAndToolbar) {
  connect.OnConnection(app, 1);
  EXPECT_EQ(menuPopup(), nullptr);  // a normal start waits for the start-up notification
  connect.OnStartupComplete();
  ASSERT_NE(menuPopup(), nullptr);
  // The popup is placed at index 8 of the menu bar.
  EXPECT_EQ(&app.commandBars().item("Worksheet Menu Bar").controls().item(8), menuPopup());
  EXPECT_TRUE(menuPopup()->temporary());

  CommandBar& toolbar = app.commandBars().item("Tabrix");
  // Fifteen toolbar controls, one per distinct toolbar command counted in the next test.
  EXPECT_EQ(toolbar.controls().count(), 15);
  EXPECT_EQ(toolbar.protection, 1);
  EXPECT_TRUE(toolbar.visible);

  CommandBarControl& cell = app.commandBars().item("Cell").controls().item(5);
  EXPECT_EQ(cell.caption, "DBツール");
  EXPECT_EQ(cell.tag, "Orv_Context_Control_Tag");
  // The cell-menu control is not temporary, unlike the popup, so shutdown has to remove it itself.
  EXPECT_FALSE(cell.temporary());
  EXPECT_EQ(cell.controls().count(), 8);

  // Every menu-bar command control carries a tag, so re-binding finds all 32.
  std::set<std::string> menuCommands;
  for (const MenuEntry& e : menuBarEntries())
    if (e.kind == MenuEntry::Kind::Button) {
      ASSERT_NE(app.commandBars().item("Worksheet Menu Bar").findControl(std::string(e.tag)), nullptr) << e.tag;
      menuCommands.insert(std::string(e.command));
    }
  EXPECT_EQ(menuCommands.size(), 32u);
  // The row limit is set from the version 12.0 host at start-up.
  EXPECT_EQ(context.session.maxSheetRows, 1048576);
}

// Menu bar, toolbar and cell-menu entries overlap heavily: 32, 15 and 32 distinct commands join
// into 34, and every one must resolve through findCommand.
TEST_F(ConnectTest, ThreeSetsReachThirtyFourCommands) {
  std::set<std::string> all, cell, bar;
  for (const MenuEntry& e : menuBarEntries())
    if (!e.command.empty()) all.insert(std::string(e.command));
  for (const MenuEntry& e : toolbarEntries()) bar.insert(std::string(e.command));
  for (const MenuEntry& e : cellMenuEntries())
    if (!e.command.empty()) cell.insert(std::string(e.command));
  EXPECT_EQ(cell.size(), 32u);
  EXPECT_EQ(bar.size(), 15u);
  all.insert(bar.begin(), bar.end());
  all.insert(cell.begin(), cell.end());
  EXPECT_EQ(all.size(), 34u);
  for (const auto& name : all) EXPECT_NE(findCommand(name), nullptr) << name;
}

TEST_F(ConnectTest, LoadedAfterStartBuildsAtOnce) {
  start(3);
  EXPECT_NE(menuPopup(), nullptr);
  EXPECT_NE(app.commandBars().find("Tabrix"), nullptr);
}

TEST_F(ConnectTest, ExistingControlsAreReboundNotDoubled) {
  start();
  // A second add-in object over the same host finds the controls and binds its own handlers.
  Context other = context;
  Connect second(other);
  bool ran = false;
  second.registerCommand("btnGetData", [&](Connect&) { ran = true; });
  second.OnConnection(app, 1);
  second.OnStartupComplete();
  EXPECT_EQ(cellMenuCount(), 1);
  EXPECT_EQ(app.commandBars().item("Tabrix").controls().count(), 15);
  // The click reaching the second object's handler shows that rebinding attaches handlers to the
  // existing tagged control.
  app.commandBars().findControl("btnGetData")->click();
  EXPECT_TRUE(ran);
}

class ConnectVersion15Test : public ConnectTest {
 protected:
  ConnectVersion15Test() : ConnectTest("15.0") {}
};

// On version 15, start-up builds nothing; the first window activation builds the controls and the
// second only rebinds them, leaving one popup and one cell menu.
TEST_F(ConnectVersion15Test, WindowActivationBuildsThenRebinds) {
  start();
  EXPECT_EQ(menuPopup(), nullptr);
  EXPECT_EQ(app.commandBars().find("Tabrix"), nullptr);
  Workbook& book = app.addWorkbook();
  connect.WindowActivate(book);
  ASSERT_NE(menuPopup(), nullptr);
  connect.WindowActivate(book);
  int popups = 0;
  for (auto& c : app.commandBars().item("Worksheet Menu Bar").controls().items()) popups += c->caption == "DBﾂｰﾙ(&S)";
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(cellMenuCount(), 1);
  recordAll();
  // The toolbar control's tag differs from the command it runs; it resolves to btnGetData.
  app.commandBars().findControl("barBtnGetData")->click();
  EXPECT_EQ(ran, std::vector<std::string>{"btnGetData"});
}

// From the cases: the position is read back when it alone is numeric, but the row index only when
// all four values are numeric; otherwise the defaults 4 and 0 apply. For example "1", "0", "a",
// "2" gives position 1 and row 0.
TEST_F(ConnectTest, ToolbarPlaceIsReadBackOnlyWhenNumeric) {
  struct Case {
    const char* position;
    const char* top;
    const char* left;
    const char* row;
    int wantPosition;
    int wantRow;
  } cases[] = {
      {"1", "0", "0", "2", 1, 2},
      {"x", "0", "0", "2", 4, 0},
      {"", "", "", "", 4, 0},
      {"1", "0", "a", "2", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // A fresh host and store per case keep one case's toolbar and settings from leaking into the
    // next.
    MemoryApplication host;
    MemorySettings store;
    store.set("Options", "BarPosition", c.position);
    store.set("Options", "Top", c.top);
    store.set("Options", "Left", c.left);
    store.set("Options", "RowIndex", c.row);
    Context ctx = context;
    ctx.settings = &store;
    Connect addIn(ctx);
    addIn.OnConnection(host, 1);
    addIn.OnStartupComplete();
    CommandBar& bar = host.commandBars().item("Tabrix");
    EXPECT_EQ(bar.position, c.wantPosition);
    EXPECT_EQ(bar.rowIndex, c.wantRow);
  }
}

TEST_F(ConnectTest, ClosingSavesTheToolbarPlace) {
  start();
  Workbook& book = app.addWorkbook();
  book.setSaved(false);
  CommandBar& bar = app.commandBars().item("Tabrix");
  bar.position = 1;
  bar.top = 30;
  bar.left = 12;
  bar.rowIndex = 3;
  bool cancel = false;
  // The place is written as decimal strings under Options even though the closing workbook is
  // unsaved.
  connect.WorkbookBeforeClose(book, cancel);
  EXPECT_EQ(settings.get("Options", "BarPosition"), "1");
  EXPECT_EQ(settings.get("Options", "Top"), "30");
  EXPECT_EQ(settings.get("Options", "Left"), "12");
  EXPECT_EQ(settings.get("Options", "RowIndex"), "3");
}

TEST_F(ConnectTest, CellMenuBuiltTwiceStaysSingle) {
  start();
  connect.buildCellMenu();
  EXPECT_EQ(cellMenuCount(), 1);
}

TEST_F(ConnectTest, ShutdownRemovesTheControls) {
  start();
  // The cell-menu control goes at once, while the popup and toolbar are only emptied and stay
  // until the host drops temporary controls.
  connect.OnBeginShutdown();
  EXPECT_EQ(cellMenuCount(), 0);
  ASSERT_NE(menuPopup(), nullptr);
  EXPECT_EQ(menuPopup()->controls().count(), 0);
  EXPECT_EQ(app.commandBars().item("Tabrix").controls().count(), 0);
  app.commandBars().dropTemporary();  // the host forgets the emptied temporary controls
  EXPECT_EQ(menuPopup(), nullptr);
  EXPECT_EQ(app.commandBars().find("Tabrix"), nullptr);
}

TEST_F(ConnectTest, LastSavedWorkbookClosingDisablesCommandsAndClosesTheConnection) {
  start();
  openSession();
  Workbook& first = app.addWorkbook();
  Workbook& second = app.addWorkbook();
  first.setSaved(true);
  second.setSaved(true);
  bool cancel = false;

  // Traced through the steps below: with another workbook open, or with the last one unsaved, or
  // with the close already cancelled, nothing changes; only a saved last workbook whose close is
  // not cancelled disables the first menu and toolbar commands and closes the connection.
  connect.WorkbookBeforeClose(second, cancel);  // two open: nothing changes
  EXPECT_TRUE(menuPopup()->controls().item(1).enabled);
  second.close();

  first.setSaved(false);
  connect.WorkbookBeforeClose(first, cancel);  // the last one, unsaved: the host may still cancel
  EXPECT_TRUE(menuPopup()->controls().item(1).enabled);
  EXPECT_TRUE(context.session.currentSession->DBConnection());

  cancel = true;
  first.setSaved(true);
  connect.WorkbookBeforeClose(first, cancel);  // already cancelled
  EXPECT_TRUE(menuPopup()->controls().item(1).enabled);

  cancel = false;
  connect.WorkbookBeforeClose(first, cancel);
  EXPECT_FALSE(menuPopup()->controls().item(1).enabled);
  EXPECT_FALSE(app.commandBars().item("Tabrix").controls().item(1).enabled);
  ASSERT_TRUE(context.session.currentSession);  // the object stays, without a connection
  EXPECT_FALSE(context.session.currentSession->DBConnection());

  // A new sheet enables them again.
  connect.WorkbookNewSheet(first, first.addSheet());
  // Adding a sheet to the remaining workbook is enough to enable the commands again.
  EXPECT_TRUE(menuPopup()->controls().item(1).enabled);
}

TEST_F(ConnectTest, ToolbarButtonsRunTheirCommands) {
  start();
  recordAll();
  // This all-sheets toolbar control runs its command without asking and maps to
  // btnGetDataByComment.
  app.commandBars().findControl("barBtnGetDataByCommentAllSheets")->click();
  EXPECT_EQ(ran, std::vector<std::string>{"btnGetDataByComment"});

  ran.clear();
  // The other all-sheets toolbar controls ask an OK/Cancel question first; Cancel runs nothing and
  // OK runs the mapped command.
  ui.answers = {Answer::Cancel};
  app.commandBars().findControl("barBtnGetDataAllSheets")->click();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(ui.lastMessage().text, "全てのシートのデータを取得しますか。");
  EXPECT_EQ(ui.lastMessage().buttons, MessageButtons::OkCancel);

  ui.answers = {Answer::Ok};
  app.commandBars().findControl("barBtnGetAllSheetsSchemaBySheetName")->click();
  EXPECT_EQ(ran, std::vector<std::string>{"btnGetAllSheetsSchemaBySheetName"});
  EXPECT_EQ(ui.lastMessage().text, "全てのシートのDB定義情報を取得しますか。");

  // The menu-bar twin asks nothing.
  ran.clear();
  size_t asked = ui.messages.size();
  app.commandBars().item("Worksheet Menu Bar").findControl("btnGetDataAllSheets")->click();
  EXPECT_EQ(ran, std::vector<std::string>{"btnGetDataAllSheets"});
  EXPECT_EQ(ui.messages.size(), asked);
}

// Records what Connect passes to the window; the fixed handle 77 lets the test check
// lastShownWindow.
class FakeWindow : public OwnedWindow {
 public:
  intptr_t windowHandle() const override { return 77; }
  void setWorkbook(Workbook* wb) override { workbook = wb; }
  void setOwner(intptr_t h) override { owner = h; }
  void showModeless() override { shown = true; }
  Workbook* workbook = nullptr;
  intptr_t owner = 0;
  bool shown = false;
};

// A command that switched screen updating off and then failed gets it back; a stop leaves the
// screen as the command left it, and the command line's unanswered question goes on up.
TEST_F(ConnectTest, CommandOutcomeAndScreenUpdatingPerWayOfEnding) {
  start();
  struct Case {
    const char* name;
    std::function<void()> ending;
    CommandOutcome outcome;
    bool screenUpdatingAfter;
    std::string reported;  // part of the error report; empty when none is shown
  };
  // Done and stopped endings leave screen updating off and show nothing; host and database
  // failures turn it back on and show a report with the error number and text.
  const Case cases[] = {
      {"done", [] {}, CommandOutcome::Done, false, ""},
      {"stopped", [] { throw CommandStopped{}; }, CommandOutcome::Stopped, false, ""},
      {"host failure", [] { throw HostError(1004, "描けません"); }, CommandOutcome::Failed, true,
       "エラー番号：1004\nエラー内容：描けません\n"},
      // The driver's number, as every dialog reports a database failure.
      {"database failure", [] { throw DbFailure(DbError{ado_error::kProviderFailure, 0, "接続が切れました", "", ""}); },
       CommandOutcome::Failed, true, "エラー番号：-2147467259\nエラー内容：接続が切れました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    // The handler is registered under its control name but run through the alias
    // "draw-relation-lines", so runCommand resolves both forms; each case replaces the previous
    // handler, and c is captured by reference.
    connect.registerCommand("btnDrawLinesByRelationDefination", [&](Connect&) {
      app.setScreenUpdating(false);
      c.ending();
    });
    EXPECT_EQ(connect.runCommand("draw-relation-lines"), c.outcome);
    EXPECT_EQ(app.screenUpdating(), c.screenUpdatingAfter);
    if (c.reported.empty()) {
      EXPECT_TRUE(ui.messages.empty());
    } else {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_NE(ui.lastMessage().text.find(c.reported), std::string::npos) << ui.lastMessage().text;
    }
  }

  connect.registerCommand("btnDrawLinesByRelationDefination", [&](Connect&) {
    app.setScreenUpdating(false);
    throw QuestionUnanswered("続行しますか？");
  });
  // The exception reaches the caller, yet screen updating has been turned back on by then.
  EXPECT_THROW(connect.runCommand("draw-relation-lines"), QuestionUnanswered);
  EXPECT_TRUE(app.screenUpdating());
}

TEST_F(ConnectTest, CellBeingEditedGivesTheCommandsOwnMessage) {
  start();
  FakeWindow window;
  auto opensWindow = [&](Connect& c) { c.showOwnedWindow(window); };
  connect.registerCommand("btnSelectTable", opensWindow);
  connect.registerCommand("btnDrawLinesByRelationDefination", [](Connect&) {
    throw HostError(1004, "描けません");
  });
  app.setCellEditMode(true);
  // While a cell is being edited, the table-select command fails with its own error message and
  // the window is never shown.
  EXPECT_EQ(connect.runCommand("btnSelectTable"), CommandOutcome::Failed);
  EXPECT_FALSE(window.shown);
  EXPECT_EQ(ui.lastMessage().text, "編集中ではテーブル選択できません。");
  EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
  EXPECT_EQ(ui.lastMessage().title, "Tabrix");

  // Any other failure goes to the error report with the operation name.
  EXPECT_EQ(connect.runCommand("draw-relation-lines"), CommandOutcome::Failed);
  // The location line carries the command's display name after a space.
  EXPECT_NE(ui.lastMessage().text.find("エラー番号：1004\nエラー内容：描けません\nエラー箇所： データ関係定義で線を引く\n"),
            std::string::npos);

  app.setCellEditMode(false);
  Workbook& book = app.addWorkbook();
  app.setActiveWorkbook(book);
  // Out of edit mode, the command gets the active workbook and is recorded as the last shown
  // window.
  EXPECT_EQ(connect.runCommand("select-table"), CommandOutcome::Done);
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(window.workbook, &book);
  EXPECT_EQ(connect.lastShownWindow(), 77);
  EXPECT_EQ(window.owner, 0);  // owner-parenting only from version 15
}

TEST_F(ConnectTest, CommandsWithoutHandlersAreUnavailable) {
  start();
  // A table command with no registered handler is unavailable, while disconnect has a handler of
  // its own; an unknown name is also Unavailable.
  EXPECT_FALSE(connect.isAvailable("btnGetData"));
  EXPECT_EQ(connect.runCommand("get-data"), CommandOutcome::Unavailable);
  EXPECT_TRUE(connect.isAvailable("disconnect"));
  EXPECT_EQ(connect.runCommand("no-such-command"), CommandOutcome::Unavailable);
}

TEST_F(ConnectTest, DisconnectAsksFirst) {
  start();
  openSession();
  ui.answers = {Answer::No};
  // No gives Declined and keeps the connection open; Yes, called directly, drops the session
  // object itself, unlike the workbook-close path, which keeps it.
  EXPECT_EQ(connect.runCommand("btnCloseDb"), CommandOutcome::Declined);
  EXPECT_EQ(ui.lastMessage().text, "DBを切断しますか。");
  ASSERT_TRUE(context.session.currentSession);
  EXPECT_TRUE(context.session.currentSession->DBConnection());

  ui.answers = {Answer::Yes};
  connect.btnCloseDb();
  EXPECT_FALSE(context.session.currentSession);
}

TEST_F(ConnectTest, RequireSessionShowsTheLoginDialog) {
  start();
  int shown = 0;
  connect.showLoginDialog = [&](Connect&) { ++shown; };
  // requireSession shows the login dialog when there is no session and reports whether one exists
  // afterwards.
  EXPECT_FALSE(connect.requireSession());
  EXPECT_EQ(shown, 1);
  connect.showLoginDialog = [&](Connect&) {
    ++shown;
    openSession();
  };
  EXPECT_TRUE(connect.requireSession());
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(connect.requireSession());
  EXPECT_EQ(shown, 2);  // a session exists: no dialog

  context.session.currentSession->closeDb();
  EXPECT_TRUE(connect.requireSession());  // the plain form only asks for the object
  EXPECT_EQ(shown, 2);
  // With a closed connection the plain form is satisfied, but the true form shows the dialog
  // again.
  EXPECT_TRUE(connect.requireSession(true));  // the stricter form wants an open connection
  EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace tabrix

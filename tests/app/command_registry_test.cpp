#include "frontend/command_registry.h"

#include <gtest/gtest.h>

#include "dialects/catalogue_queries.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

// Oracle's column query is long to assemble; the program does it once, when the host starts.
TEST(CommandRegistry, StartUpAssemblesTheOracleColumnQueryOnce) {
  MemoryApplication app{"12.0"};
  testing::ScriptedUserInterface ui;
  Context context;
  context.ui = &ui;
  Connect connect(context);
  registerAllCommands(connect);
  connect.OnConnection(app, 1);
  EXPECT_TRUE(context.session.oracleColumnQuery.empty());
  connect.OnStartupComplete();
  EXPECT_FALSE(context.session.oracleColumnQuery.empty());
  EXPECT_EQ(context.session.oracleColumnQuery, assembleOracleColumnQuery());
}

}  // namespace
}  // namespace tabrix

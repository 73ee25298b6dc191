#include "frontend/command_registry.h"

#include "console/sql_window_commands.h"
#include "browser/browser_commands.h"
#include "dialects/catalogue_queries.h"
#include "dummydata/frm_make_data.h"
#include "host/connect.h"
#include "relations/frm_create_data_by_relation.h"
#include "relations/relation_commands.h"
#include "sheets/get_data_commands.h"
#include "sheets/write_back.h"

namespace tabrix {

void registerAllCommands(Connect& connect) {
  // Connect binds its own session commands (btnCloseDb, btnChangeDb); the subsystems add theirs here.
  registerWriteBackCommands(connect);
  registerSheetLoadCommands(connect);
  registerSqlWindowCommands(connect);
  registerBrowserCommands(connect);
  registerRelationCommands(connect);
  registerRelatedDataCommands(connect);
  registerMakeDataCommands(connect);
  // Oracle's column query is long to assemble: once, at start-up, for every later load.
  connect.addStartupStep([&connect] { connect.context().session.oracleColumnQuery = assembleOracleColumnQuery(); });
}

}  // namespace tabrix

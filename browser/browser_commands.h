#pragma once

namespace tabrix {

class Connect;
class frmSelectTable;
struct Context;

// Binds the table browser's commands (table selection, table list, column lists) and the
// comment commands. `driveFromOptions`: the command line works the browser from the command's
// options (owner, type, filter, tables and what to fetch) instead of leaving it open.
void registerBrowserCommands(Connect& connect, bool driveFromOptions = true);

// The session's table browser, created when absent.
frmSelectTable& tableBrowser(Context& context);

// After a login attempt: the browser's lists belong to the previous connection, so a fresh
// instance takes the place of one that exists (it reads the schemas again when shown).
void renewTableBrowser(Context& context);

}  // namespace tabrix

#pragma once

namespace tabrix {

class Connect;
class frmSelectTable;
struct Context;

// Binds the table browser's commands (table selection, table list, column lists) and the
// comment commands. Each opens the browser and hands it to the user interface, which shows it
// or works it.
void registerBrowserCommands(Connect& connect);

// The session's table browser, created when absent.
frmSelectTable& tableBrowser(Context& context);

// After a login attempt: the browser's lists belong to the previous connection, so a fresh
// instance takes the place of one that exists (it reads the schemas again when shown).
void renewTableBrowser(Context& context);

}  // namespace tabrix

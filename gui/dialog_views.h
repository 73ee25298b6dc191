#pragma once

// Which Qt view shows each dialog the add-in opens.

namespace tabrix {

class DesktopHost;
class WorkbookWindow;

// The login dialog for commands that need a session, and the views of the windows commands
// open; each view refreshes the workbook window once its work changed the workbook.
void installDialogViews(DesktopHost& host, WorkbookWindow& window);

}  // namespace tabrix

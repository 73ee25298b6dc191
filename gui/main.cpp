/*
 * Entry point of the desktop program. It tunes the heap, starts the Qt application, names it and
 * reads the command line: an optional --data-dir and an optional workbook file. The host is built
 * with that folder, the workbook window is built over the host, and the dialog views are installed
 * on both before any file is opened and the event loop starts.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <clocale>

#include "gui/desktop_host.h"
#include "gui/dialog_views.h"
#include "gui/workbook_window.h"
#include "platform/memory/heap_tuning.h"

int main(int argc, char** argv) {
  // This runs first, before the QApplication or any window allocates.
  tabrix::tuneHeapForLargeSheets();
  QApplication application(argc, argv);
  std::setlocale(LC_ALL, "");
  QApplication::setApplicationName(QStringLiteral("tabrix-gui"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tabrix"));
  QApplication::setApplicationVersion(QStringLiteral(TABRIX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("tabrix-gui"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Tabrix — スプレッドシートでデータベースのテーブルを編集するツール"));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("ユーザデータフォルダ"), QStringLiteral("DIR"));
  parser.addOption(dataDir);
  parser.addPositionalArgument(QStringLiteral("FILE.xlsx"), QStringLiteral("開くブック"));
  // process exits the program itself for --help, --version and options it does not know.
  parser.process(application);

  // Without --data-dir the host receives an empty string.
  tabrix::DesktopHost host(nullptr, parser.value(dataDir).toStdString());
  tabrix::WorkbookWindow window(host);
  tabrix::installDialogViews(host, window);
  // Only the first positional argument is opened, and a relative path is resolved against the
  // current folder.
  if (!parser.positionalArguments().isEmpty()) window.openFile(QFileInfo(parser.positionalArguments().front()).absoluteFilePath());
  window.show();
  return application.exec();
}

#pragma once

// What the desktop window's database tests share: SQL run on a SQLite file with the sqlite3
// program (to set a database up and to look at it afterwards), and a login to such a file made
// through the login dialog's widgets as a user makes it.

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <string>

#include "gui/login_view.h"

namespace tabrix::testing {

// Runs SQL on the database file; its output, one line a row.
inline QString sqlite(const std::string& file, const QString& sql) {
  QProcess process;
  process.start(QStringLiteral("sqlite3"), {QString::fromStdString(file), sql});
  if (!process.waitForFinished(20000) || process.exitCode() != 0)
    qWarning("sqlite3 failed: %s", process.readAllStandardError().constData());
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Chooses the type, the method and the file in the login dialog, then presses its OK button.
inline void loginToSqlite(LoginView& view, const std::string& database) {
  view.typeBox()->setCurrentIndex(6);  // Sqlite
  emit view.typeBox()->activated(6);
  view.methodBox()->setCurrentIndex(0);
  emit view.methodBox()->activated(0);
  view.databaseInput()->setText(QString::fromStdString(database));
  emit view.databaseInput()->editingFinished();
  QTest::mouseClick(view.okButton(), Qt::LeftButton);
}

}  // namespace tabrix::testing

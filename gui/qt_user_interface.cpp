/*
 * Carries out the UserInterface calls with Qt widgets on the attached window. Hooks are checked
 * first (answerFor, preparedText, textViews, dialogViews), so tests and custom views can answer
 * before any box appears. attach must run before status, progress, results or the Stop button show
 * anything; until then those calls return without effect. ESC, caught by an application-wide
 * filter, and the Stop button both set stopRequested_. escapePressed pumps events, then reads that
 * flag and clears it, and setBusy resets it.
 */
#include "gui/qt_user_interface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

#include "platform/owned_window.h"

namespace tabrix {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The window title a message without one of its own gets.
constexpr const char* kHostTitle = "Tabrix";

// ESC while work runs asks to stop; the key is taken from whichever widget has the focus.
class EscapeWatch : public QObject {
 public:
  // Parented to the interface, so the filter is deleted along with it.
  explicit EscapeWatch(QtUserInterface& ui) : QObject(&ui), ui_(ui) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only while busy; at other times ESC goes on to the focused widget, and returning true here
    // keeps it from that widget.
    if (ui_.busy() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      ui_.requestStop();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QtUserInterface& ui_;
};

}  // namespace

QString standardButtonText(int button) {
  switch (button) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("キャンセル");
    case QMessageBox::Yes: return QStringLiteral("はい(&Y)");
    case QMessageBox::No: return QStringLiteral("いいえ(&N)");
    case QMessageBox::Save: return QStringLiteral("保存(&S)");
    case QMessageBox::Discard: return QStringLiteral("保存しない(&N)");
    case QMessageBox::Close: return QStringLiteral("閉じる");
    default: return {};
  }
}

QtUserInterface::QtUserInterface(QObject* parent) : QObject(parent) {
  // Installed on the whole application so ESC is caught whichever widget has focus; skipped when
  // no QApplication exists yet.
  if (qApp) qApp->installEventFilter(new EscapeWatch(*this));
}

void QtUserInterface::attach(QWidget* window, QStatusBar* statusBar) {
  window_ = window;
  statusBar_ = statusBar;
  // Both are children of the status bar, which owns them; they stay hidden until there is work or
  // progress text to show.
  progress_ = new QLabel(statusBar);
  stop_ = new QPushButton(QStringLiteral("中止"), statusBar);
  stop_->setObjectName(QStringLiteral("stopButton"));
  stop_->setToolTip(QStringLiteral("実行中の処理を中止します（Esc）"));
  connect(stop_, &QPushButton::clicked, this, [this] { requestStop(); });
  statusBar->addPermanentWidget(progress_);
  statusBar->addPermanentWidget(stop_);
  progress_->hide();
  stop_->hide();
}

Answer QtUserInterface::showMessage(const Message& message) {
  // An answer from the hook skips the box; nullopt from the hook falls through to the real dialog.
  if (answerFor)
    if (auto answer = answerFor(message)) return *answer;
  QMessageBox box(window_);
  box.setWindowTitle(message.title.empty() ? QString(kHostTitle) : qt(message.title));
  box.setText(qt(message.text));
  switch (message.icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
  }
  QMessageBox::StandardButtons buttons;
  switch (message.buttons) {
    case MessageButtons::Ok: buttons = QMessageBox::Ok; break;
    case MessageButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  }
  box.setStandardButtons(buttons);
  // Every button the switch above can add is in this list, so each one shows the texts from
  // standardButtonText.
  for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
    if (QAbstractButton* button = box.button(b)) button->setText(standardButtonText(b));
  // Closing the box with Esc or its title bar answers as the button that means "no".
  if (message.buttons == MessageButtons::YesNo) box.setEscapeButton(QMessageBox::No);
  // exec returns the standard button value of the button that closed the box.
  const int chosen = box.exec();
  switch (chosen) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Cancel, or a close with no mapped button, lands here: a lone OK box still answers Ok, and
    // for OkCancel or YesNoCancel it becomes Cancel.
    default: return message.buttons == MessageButtons::Ok ? Answer::Ok : Answer::Cancel;
  }
}

void QtUserInterface::setStatusText(const std::string& text) {
  if (!statusBar_) return;
  if (text.empty()) statusBar_->clearMessage();
  else statusBar_->showMessage(qt(text));
}

// Pumps pending events first so a queued ESC or Stop click can set the flag, then clears it so
// each request is reported once.
bool QtUserInterface::escapePressed() {
  QApplication::processEvents();
  const bool pressed = stopRequested_;
  stopRequested_ = false;
  return pressed;
}

void QtUserInterface::processEvents() { QApplication::processEvents(); }

bool QtUserInterface::setClipboardText(const std::string& text) {
  QApplication::clipboard()->setText(qt(text));
  // Always reports success; the clipboard call gives no result to check.
  return true;
}

std::optional<std::string> QtUserInterface::clipboardText() {
  const QString text = QApplication::clipboard()->text();
  // Only a null QString maps to nullopt; an empty one comes back as an empty string.
  if (text.isNull()) return std::nullopt;
  return text.toStdString();
}

bool QtUserInterface::openDocument(const std::string& target) {
  const QString given = qt(target);
  const QUrl url = given.contains(QStringLiteral("://")) ? QUrl(given) : QUrl::fromLocalFile(given);
  return QDesktopServices::openUrl(url);
}

bool QtUserInterface::openInEditor(const std::string& path) {
  // The user's own editor when one is named, else the desktop's choice for the file.
  const QString editor = qEnvironmentVariable("VISUAL", qEnvironmentVariable("EDITOR"));
  // The variable's value is started as a program with the path as its one argument; if it fails to
  // start, the desktop opener is tried.
  if (!editor.isEmpty() && QProcess::startDetached(editor, {qt(path)})) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(qt(path)));
}

std::optional<std::string> QtUserInterface::chooseFile(const std::string& title, const std::string& filter) {
  const QString chosen = QFileDialog::getOpenFileName(window_, qt(title), QString(), qt(filter));
  // Cancelling the file dialog gives an empty name, reported as nullopt.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

void QtUserInterface::showProgress(const std::string& text) {
  if (!progress_) return;
  progress_->setText(qt(text));
  // Empty text hides the label; processEvents repaints it at once while the caller keeps running.
  progress_->setVisible(!text.empty());
  QApplication::processEvents();
}

void QtUserInterface::showDialog(OwnedWindow& dialog) {
  // Without a dialogViews hook nothing is shown and the dialog stays as the command set it up; the
  // hook's bool is ignored.
  if (dialogViews) dialogViews(dialog);
}

void QtUserInterface::printResult(const std::string& text) {
  if (statusBar_) statusBar_->showMessage(qt(text));
}

std::optional<std::string> QtUserInterface::askText(const TextQuestion& question) {
  // A prepared answer wins over any view. From textViews, an inner nullopt (cancelled) is returned
  // as is, while an outer nullopt falls through to the input box.
  if (auto prepared = preparedText.find(question.name); prepared != preparedText.end()) return prepared->second;
  if (textViews)
    if (auto answered = textViews(question)) return *answered;
  bool ok = false;
  const QString text = QInputDialog::getText(window_, QString(kHostTitle), qt(question.prompt),
                                              question.secret ? QLineEdit::Password : QLineEdit::Normal, QString(), &ok);
  // A cancelled input box gives nullopt; OK with nothing typed gives an empty string.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

void QtUserInterface::setBusy(bool busy) {
  busy_ = busy;
  // A stop request left over from earlier work is dropped both on entering and on leaving busy.
  stopRequested_ = false;
  if (stop_) stop_->setVisible(busy);
  // Progress is hidden only when work ends; starting work leaves it as it was.
  if (!busy && progress_) progress_->hide();
}

}  // namespace tabrix

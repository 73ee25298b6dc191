#pragma once

// The user-interface seam in a desktop window: message boxes with Japanese buttons, the status
// bar, a Stop button and ESC while long work runs, the clipboard, opening files and the dialogs
// the commands open.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/user_interface.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace tabrix {

class QtUserInterface : public QObject, public UserInterface {
  Q_OBJECT

 public:
  explicit QtUserInterface(QObject* parent = nullptr);

  // The window messages belong to and whose status bar shows status and progress.
  void attach(QWidget* window, QStatusBar* statusBar);

  Answer showMessage(const Message& message) override;
  void setStatusText(const std::string& text) override;
  bool escapePressed() override;
  void processEvents() override;
  bool setClipboardText(const std::string& text) override;
  std::optional<std::string> clipboardText() override;
  bool openDocument(const std::string& target) override;
  bool openInEditor(const std::string& path) override;
  std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) override;
  void showProgress(const std::string& text) override;
  void showDialog(OwnedWindow& dialog) override;
  void printResult(const std::string& text) override;
  std::optional<std::string> askText(const TextQuestion& question) override;

  // A message box answered without being shown, when the function gives an answer: how tests
  // answer the questions a command asks.
  std::function<std::optional<Answer>(const Message&)> answerFor;
  // Typed answers given beforehand by the question's name; tests use them.
  std::map<std::string, std::string> preparedText;
  // The views of the dialogs commands open, by the presenter's type; a dialog without a view
  // stays as the command set it up.
  std::function<bool(OwnedWindow&)> dialogViews;
  // A dialog that answers a typed question (the schema chooser for "schema"); nullopt from it
  // when it has none for the question, which is then asked in a plain input box.
  std::function<std::optional<std::optional<std::string>>(const TextQuestion&)> textViews;

  // Work is running: the Stop button shows and ESC counts as a stop request.
  void setBusy(bool busy);
  bool busy() const { return busy_; }
  // The user asked to stop (the Stop button or ESC).
  void requestStop() { stopRequested_ = true; }

 private:
  QPointer<QWidget> window_;
  QPointer<QStatusBar> statusBar_;
  QLabel* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  bool busy_ = false;
  bool stopRequested_ = false;
};

// The Japanese texts of the standard buttons, put on a message box's buttons.
QString standardButtonText(int button);

}  // namespace tabrix

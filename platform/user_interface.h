#pragma once

// The user-interface seam: message boxes, status text, the ESC key, the clipboard, opening
// documents, the dialogs the commands open, results and typed answers. The terminal
// implementation answers from the command line or the terminal; tests use a scripted one.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabrix {

class OwnedWindow;

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Question, Exclamation, Error };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
  std::string text;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  std::string title;  // empty: the host's own title
};

// A question answered with typed text. `name` stays the same whatever the wording, so a front
// end can find a prepared answer for it ("schema", "password").
struct TextQuestion {
  std::string prompt;
  std::string name;
  bool secret = false;  // not echoed, never remembered
};

// A question met where nobody can answer it (no terminal, no answer given on the command line):
// the run stops instead of guessing.
class QuestionUnanswered : public std::runtime_error {
 public:
  explicit QuestionUnanswered(const std::string& question)
      : std::runtime_error("質問に答えられないため中止しました（--yes、--no または --answers で答えを指定してください）：" +
                           question) {}
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  virtual Answer showMessage(const Message& message) = 0;
  virtual void setStatusText(const std::string& text) = 0;
  // True when ESC is down now or was pressed since the previous call.
  virtual bool escapePressed() = 0;
  // Gives the user a chance to act (Stop buttons) during long work.
  virtual void processEvents() {}
  virtual bool setClipboardText(const std::string& text) = 0;
  virtual std::optional<std::string> clipboardText() = 0;
  // Opens a file or a web address with the platform's viewer; false when nothing could open it.
  virtual bool openDocument(const std::string& target) = 0;
  // Opens a text file in the user's editor.
  virtual bool openInEditor(const std::string& path) = 0;
  // Asks for a file to open; empty when the user cancels.
  virtual std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) = 0;
  // Progress of long work ("行 1200 / 5000"); empty text ends it.
  virtual void showProgress(const std::string& text) { setStatusText(text); }

  // A command has opened a dialog and set it up: the front end shows it to the user, or works
  // it itself (the command line fills it from the command's options). By default it stays open
  // as it is, for whoever holds it to work.
  virtual void showDialog(OwnedWindow& /*dialog*/) {}
  // A result the user asked for (a list of names, a statement a dry run would send): one line
  // of standard output on the command line, the result pane of a desktop window. Without a
  // place for results it is shown as a message.
  virtual void printResult(const std::string& text) { showMessage({text, MessageButtons::Ok, MessageIcon::None, ""}); }
  // Asks for text; nullopt when the user cancels or nobody can answer.
  virtual std::optional<std::string> askText(const TextQuestion& /*question*/) { return std::nullopt; }
};

}  // namespace tabrix

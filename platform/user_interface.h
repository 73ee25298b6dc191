#pragma once

// The user-interface seam: message boxes, status text, the ESC key, the clipboard, and opening
// documents. The terminal implementation answers from the command line or the terminal;
// tests use a scripted one.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabrix {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Question, Exclamation, Error };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
  std::string text;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  std::string title;  // empty: the host's own title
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
};

}  // namespace tabrix

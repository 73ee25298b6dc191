#pragma once

// The user interface on a terminal: messages on standard error, results on standard output,
// questions answered from the command line (--yes, --no, --answers) or at the terminal, ESC and
// Ctrl+C read during long work, a progress line, documents opened with xdg-open or the user's
// editor.

#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_interface.h"

namespace tabrix {

struct TerminalOptions {
  enum class Policy { Ask, AlwaysYes, AlwaysNo, Scripted } policy = Policy::Ask;
  std::deque<bool> scriptedAnswers;  // --answers y,n,…: true for OK/Yes
  bool quiet = false;
};

class TerminalUserInterface : public UserInterface {
 public:
  TerminalUserInterface(TerminalOptions options, std::ostream& messages, std::ostream& results);
  ~TerminalUserInterface() override;

  Answer showMessage(const Message& message) override;
  void setStatusText(const std::string& text) override;
  bool escapePressed() override;
  bool setClipboardText(const std::string& text) override;
  std::optional<std::string> clipboardText() override;
  bool openDocument(const std::string& target) override;
  bool openInEditor(const std::string& path) override;
  std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) override;
  void showProgress(const std::string& text) override;
  void printResult(const std::string& text) override;
  // Typed at the terminal, echo off for a secret; nullopt without a terminal, or when the user
  // ends the question with Ctrl+C or Ctrl+D (then answerStopped() is true until the next one).
  std::optional<std::string> askText(const TextQuestion& question) override;
  bool answerStopped() const { return answerStopped_; }
  // Takes the progress line off the terminal for other output (the rows of a result on the same
  // terminal); the work goes on reading ESC, and the next progress draws the line again.
  void hideProgress() { clearProgress(); }

  // Installs the Ctrl+C handler; ESC is read while the terminal is in key mode.
  static void installInterruptHandler();

 private:
  std::optional<std::string> readLine(const std::string& prompt, bool echo);
  bool answerIsYes(const Message& message);
  void clearProgress();
  void enterKeyMode();
  void leaveKeyMode();

  TerminalOptions options_;
  std::ostream& out_;
  std::ostream& results_;
  bool progressShown_ = false;
  bool keyMode_ = false;
  bool answerStopped_ = false;
  std::string clipboard_;
};

// The text as a terminal may show it: every control character but tab, line feed and the CR of
// a CR LF written visibly (ESC as ^[, BEL as ^G, DEL as ^?, U+009B as \u009B), so a text read
// from a database or a file cannot move the cursor, retitle the window or change the terminal.
// Whatever Tabrix prints comes through here.
std::string visibleControls(std::string_view text);

// Reads the keys waiting at the terminal, one byte a call of `nextByte(waitMs)` (-1 when none
// came within `waitMs` milliseconds), and tells whether ESC was pressed among them. Arrow and
// function keys send ESC too, followed at once by the rest of their sequence (ESC [ A, ESC O P);
// an Alt-modified key sends ESC and the key. So only an ESC that nothing follows within a short
// wait is the ESC key itself.
bool escapeKeyAmong(const std::function<int(int waitMs)>& nextByte);
inline constexpr int kEscapeSequenceWaitMs = 60;

// Runs a program with an argument vector (never a shell); its exit status, or -1.
int runProgram(const std::vector<std::string>& argv);

}  // namespace tabrix

/*
 * A terminal user interface: messages, questions and the progress line go to the `messages`
 * stream, results to the `results` stream, and answers come from standard input or from the
 * options' answer policy. Two pieces of state are shared through the file: the interrupt flag set
 * by the SIGINT handler and the terminal settings saved before key mode. Key mode (no line
 * editing, no echo, reads that never block) starts with the first progress text so that
 * escapePressed can poll for ESC. readLine leaves key mode for the length of a question and enters
 * it again afterwards, and the destructor leaves it for good.
 */
#include "platform/terminal/terminal_ui.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/text_encoding.h"

// Handed to posix_spawnp so a started program inherits this process's environment.
extern char** environ;

namespace tabrix {

namespace {

// Set only by the signal handler; readLine and escapePressed take and clear it with exchange, so
// one Ctrl+C is seen once.
std::atomic<bool> interrupted{false};
// The settings from before key mode, which leaveKeyMode restores; they are meaningful only once
// terminalSaved is true.
struct termios savedTerminal;
bool terminalSaved = false;

void onInterrupt(int) { interrupted = true; }

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

// Each CR, alone or followed by LF, becomes one LF: "a\r\nb\rc" gives "a\nb\nc".
std::string withLineFeeds(const std::string& text) {
  // The host's texts break lines with CR or CR LF; a terminal wants LF.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string visibleLine(const std::string& text) { return visibleControls(withLineFeeds(text)); }

// The hint shown after a question; Ok gets none because showMessage returns before asking.
std::string choicesOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return "";
    case MessageButtons::OkCancel: return "OK=y / キャンセル=n";
    case MessageButtons::YesNo: return "はい=y / いいえ=n";
    case MessageButtons::YesNoCancel: return "はい=y / いいえ=n / キャンセル=c";
  }
  return "";
}

std::string iconWord(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return "";
    case MessageIcon::Information: return "情報";
    case MessageIcon::Question: return "質問";
    case MessageIcon::Exclamation: return "注意";
    case MessageIcon::Error: return "エラー";
  }
  return "";
}

}  // namespace

std::string visibleControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t' || byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      out += text[i];
    } else if (byte < 0x20) {
      out += '^';
      out += static_cast<char>(byte + 0x40);
    } else if (byte == 0x7F) {
      out += "^?";
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: a terminal takes these as controls too (U+009B opens a sequence).
      const auto code = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// sa_flags stays zero, so SA_RESTART is not set: Ctrl+C makes a blocked getline fail instead of
// resuming it, and readLine relies on that.
void TerminalUserInterface::installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

TerminalUserInterface::TerminalUserInterface(TerminalOptions options, std::ostream& messages, std::ostream& results)
    : options_(std::move(options)), out_(messages), results_(results) {}

// Restores the terminal so the shell is not left without echo or line editing.
TerminalUserInterface::~TerminalUserInterface() {
  leaveKeyMode();
  clearProgress();
}

// "\r\033[K" moves to the start of the line and erases it, removing the progress text before other
// output.
void TerminalUserInterface::clearProgress() {
  if (progressShown_) {
    out_ << "\r\033[K" << std::flush;
    progressShown_ = false;
  }
}

// An OkCancel question maps yes to Ok and no to Cancel. Both YesNo and YesNoCancel map to Yes or
// No, so answering "c" also gives No.
Answer TerminalUserInterface::showMessage(const Message& message) {
  clearProgress();
  std::string head = message.title.empty() ? "" : "[" + visibleControls(message.title) + "] ";
  std::string kind = iconWord(message.icon);
  if (!kind.empty()) head += kind + ": ";
  out_ << head << visibleLine(message.text) << "\n" << std::flush;
  if (message.buttons == MessageButtons::Ok) return Answer::Ok;
  bool yes = answerIsYes(message);
  if (message.buttons == MessageButtons::OkCancel) return yes ? Answer::Ok : Answer::Cancel;
  return yes ? Answer::Yes : Answer::No;
}

// Scripted answers are used in order, and an exhausted list throws QuestionUnanswered. When
// asking, unrecognised input asks again, and the end of input or a declined read throws. Only
// ASCII letters are folded, so "YES" matches but the Japanese words must match exactly.
bool TerminalUserInterface::answerIsYes(const Message& message) {
  using Policy = TerminalOptions::Policy;
  switch (options_.policy) {
    case Policy::AlwaysYes: return true;
    case Policy::AlwaysNo: return false;
    case Policy::Scripted: {
      if (options_.scriptedAnswers.empty()) throw QuestionUnanswered(visibleLine(message.text));
      bool yes = options_.scriptedAnswers.front();
      options_.scriptedAnswers.pop_front();
      return yes;
    }
    case Policy::Ask: break;
  }
  for (;;) {
    auto line = readLine("  (" + choicesOf(message.buttons) + ") > ", true);
    if (!line) throw QuestionUnanswered(visibleLine(message.text));
    std::string a = toLowerAscii(*line);
    if (a == "y" || a == "yes" || a == "はい") return true;
    if (a == "n" || a == "no" || a == "いいえ" || a == "c") return false;
  }
}

// Without a terminal it returns nullopt with answerStopped_ false, which tells non-interactive
// input apart from a user who declined (answerStopped_ true).
std::optional<std::string> TerminalUserInterface::readLine(const std::string& prompt, bool echo) {
  answerStopped_ = false;
  if (!stdinIsTerminal()) return std::nullopt;
  // Ctrl+C pressed and not yet seen by the work before the question stops it at once.
  if (interrupted.exchange(false)) {
    answerStopped_ = true;
    return std::nullopt;
  }
  // Key mode is left so the answer is read with line editing and echo, then entered again if it
  // was on before.
  bool wasKeyMode = keyMode_;
  leaveKeyMode();
  out_ << visibleControls(prompt) << std::flush;
  struct termios old {};
  bool changed = false;
  // For a secret the echo is turned off; if the settings cannot be read the text is read with echo
  // on.
  if (!echo && ::tcgetattr(STDIN_FILENO, &old) == 0) {
    struct termios hidden = old;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    changed = ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden) == 0;
  }
  std::string line;
  bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (changed) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The user's Enter was not echoed, so the newline is written here.
    out_ << "\n";
  }
  if (wasKeyMode) enterKeyMode();
  if (!ok) {
    // Ctrl+C interrupts the read (the handler does not restart it); Ctrl+D ends the input.
    // Either way the user has declined to answer, and the next question reads afresh.
    interrupted = false;
    answerStopped_ = true;
    std::cin.clear();
    std::clearerr(stdin);
    // The cursor still sits after the prompt unless the no-echo branch above already wrote a
    // newline.
    if (echo || !changed) out_ << "\n";
    out_ << std::flush;
    return std::nullopt;
  }
  return line;
}

std::optional<std::string> TerminalUserInterface::askText(const TextQuestion& question) {
  return readLine(question.prompt, !question.secret);
}

void TerminalUserInterface::printResult(const std::string& text) { results_ << visibleControls(text) << '\n'; }

void TerminalUserInterface::setStatusText(const std::string& text) { showProgress(text); }

// Empty text ends the long work: the line is erased and the terminal restored.
void TerminalUserInterface::showProgress(const std::string& text) {
  if (text.empty()) {
    clearProgress();
    leaveKeyMode();
    return;
  }
  // Long work is under way: from now on ESC is read from the terminal, also when the progress
  // line is not shown (--quiet, or standard error going to a file).
  enterKeyMode();
  // ESC polling is already on at this point, so quiet mode or a redirected standard error hides
  // only the progress text.
  if (options_.quiet || !stderrIsTerminal()) return;
  out_ << "\r\033[K" << visibleControls(text) << std::flush;
  progressShown_ = true;
}

// VMIN and VTIME of zero make read return at once when no byte is waiting. ISIG stays on, so
// Ctrl+C still raises SIGINT.
void TerminalUserInterface::enterKeyMode() {
  if (keyMode_ || !stdinIsTerminal()) return;
  if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
  terminalSaved = true;
  struct termios keys = savedTerminal;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0) keyMode_ = true;
}

void TerminalUserInterface::leaveKeyMode() {
  if (!keyMode_) return;
  if (terminalSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  keyMode_ = false;
}

// Drains every pending byte; nextByte gives -1 when nothing arrives within waitMs. An ESC with
// nothing after it is a press. Key sequences are skipped: 1B 5B 41 (ESC [ A) gives false, a lone
// 1B gives true, and in 1B 1B the first counts while the second is examined again.
bool escapeKeyAmong(const std::function<int(int waitMs)>& nextByte) {
  constexpr int kEsc = 0x1b;
  bool pressed = false;
  int c = nextByte(0);
  while (c >= 0) {
    if (c != kEsc) {
      c = nextByte(0);
      continue;
    }
    const int after = nextByte(kEscapeSequenceWaitMs);
    if (after < 0) return true;
    if (after == kEsc) {
      // ESC pressed twice: the first stands alone, the second is read afresh.
      pressed = true;
      c = after;
      continue;
    }
    if (after == '[') {
      // A control sequence: parameter and intermediate bytes up to its final byte.
      for (int b = nextByte(kEscapeSequenceWaitMs); b >= 0 && !(b >= 0x40 && b <= 0x7E);
           b = nextByte(kEscapeSequenceWaitMs)) {
      }
    } else if (after == 'O') {
      nextByte(kEscapeSequenceWaitMs);  // F1 to F4 and the keypad: one byte more
    }
    c = nextByte(0);
  }
  return pressed;
}

// The lambda waits up to waitMs for input and reads a single byte, or gives -1.
bool TerminalUserInterface::escapePressed() {
  // Ctrl+C counts as ESC. A press between two checks stays pending in the flag or in the
  // terminal's input buffer, so none is lost.
  bool pressed = interrupted.exchange(false);
  if (keyMode_) {
    pressed = escapeKeyAmong([](int waitMs) {
                struct pollfd fd {STDIN_FILENO, POLLIN, 0};
                if (::poll(&fd, 1, waitMs) <= 0 || !(fd.revents & POLLIN)) return -1;
                unsigned char c = 0;
                return ::read(STDIN_FILENO, &c, 1) == 1 ? static_cast<int>(c) : -1;
              }) ||
              pressed;
  }
  return pressed;
}

// The clipboard lives only in this object and is never shared with other programs.
bool TerminalUserInterface::setClipboardText(const std::string& text) {
  clipboard_ = text;
  return true;
}

std::optional<std::string> TerminalUserInterface::clipboardText() { return clipboard_; }

// PATH is searched for argv[0]. The result is the child's exit status, or -1 when it cannot start,
// the wait fails, or the child ends by a signal.
int runProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TerminalUserInterface::openDocument(const std::string& target) {
  clearProgress();
  if (runProgram({"xdg-open", target}) == 0) return true;
  // Without a viewer the address is printed, so the user can open it.
  out_ << target << "\n";
  return false;
}

// VISUAL wins over EDITOR, and its value is run as one program name without shell splitting. With
// neither set the file goes to openDocument.
bool TerminalUserInterface::openInEditor(const std::string& path) {
  for (const char* var : {"VISUAL", "EDITOR"}) {
    if (const char* editor = std::getenv(var); editor && *editor) return runProgram({editor, path}) == 0;
  }
  return openDocument(path);
}

// The filter is ignored, and an empty line counts as no choice.
std::optional<std::string> TerminalUserInterface::chooseFile(const std::string& title, const std::string& /*filter*/) {
  auto line = readLine(title + "： ", true);
  if (!line || line->empty()) return std::nullopt;
  return line;
}

}  // namespace tabrix

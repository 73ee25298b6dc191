/*
 * Gives one command-line run its user interface: terminal behaviour from the base class, with
 * answers taken from the run's CommandArguments instead of typed prompts. Dialogs are filled by
 * driveDialog from those arguments. Error messages are retitled with the command and sheet set by
 * nameErrorsAfter. Text questions other than secrets are answered only from the option named like
 * the question.
 */
#include "app/command_line_ui.h"

#include "app/dialog_drivers.h"
#include "app/login_command.h"
#include "host/connect.h"

namespace tabrix {

namespace {

// What the run says when an answer it needs was not given, by question name.
struct MissingAnswer {
  const char* question;
  const char* text;
};
// Questions listed here get this fixed text when unanswered, instead of the prompt followed by the
// option name.
constexpr MissingAnswer kMissingAnswers[] = {
    {"schema", "スキーマ選択（--schema でスキーマを指定してください）"},
};

}  // namespace

// The message is built once here, naming the prompt and kPasswordVariable, and what() returns it.
SecretUnanswered::SecretUnanswered(const std::string& prompt)
    : QuestionUnanswered(prompt),
      text_("パスワードを入力できる端末がないため、接続せずに中止しました（質問：" + prompt +
            "）。端末から実行するか、環境変数 " + kPasswordVariable + " にパスワードを設定してください。") {}

CommandLineUserInterface::CommandLineUserInterface(TerminalOptions options, std::ostream& messages,
                                                   std::ostream& results, CommandArguments arguments)
    : TerminalUserInterface(std::move(options), messages, results), arguments_(std::move(arguments)) {}

void CommandLineUserInterface::takeStatements() { arguments_.statements = sqlTextOf(arguments_); }

void CommandLineUserInterface::nameErrorsAfter(std::string command, std::function<std::string()> activeSheet) {
  command_ = std::move(command);
  activeSheet_ = std::move(activeSheet);
}

Answer CommandLineUserInterface::showMessage(const Message& message) {
  // Only errors are retitled, and only after nameErrorsAfter has set a command. The title becomes,
  // for example, "Tabrix（コマンド btnAddData、シート「emp」）", and the sheet part is dropped when
  // activeSheet_ is unset or returns empty.
  if (message.icon != MessageIcon::Error || command_.empty()) return TerminalUserInterface::showMessage(message);
  Message named = message;
  std::string place = "コマンド " + command_;
  if (const std::string sheet = activeSheet_ ? activeSheet_() : std::string(); !sheet.empty())
    place += "、シート「" + sheet + "」";
  named.title = (named.title.empty() ? std::string("Tabrix") : named.title) + "（" + place + "）";
  return TerminalUserInterface::showMessage(named);
}

void CommandLineUserInterface::showDialog(OwnedWindow& dialog) { driveDialog(dialog, arguments_, *this); }

std::optional<std::string> CommandLineUserInterface::askText(const TextQuestion& question) {
  if (question.secret) {
    // A secret is tried at the terminal first. With no answer, a stop by the user becomes
    // CommandStopped and anything else becomes SecretUnanswered.
    if (auto typed = TerminalUserInterface::askText(question)) return typed;
    if (answerStopped()) throw CommandStopped{};
    throw SecretUnanswered(question.prompt);
  }
  std::string answer = arguments_.value(question.name);
  // An option given with an empty value counts as missing, the same as an absent one.
  if (!answer.empty()) return answer;
  for (const MissingAnswer& missing : kMissingAnswers)
    if (question.name == missing.question) throw QuestionUnanswered(missing.text);
  // For example, a question named "where" with no answer stops the run with its prompt followed by
  // "（--where）".
  throw QuestionUnanswered(question.prompt + "（--" + question.name + "）");
}

}  // namespace tabrix

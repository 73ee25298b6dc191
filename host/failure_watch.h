#pragma once

// What decides that a command failed: a failure shown to the user. Whatever path shows it (the
// error trap's report, a session's own error box, a dialog's message, a question after a
// refused row), the message box carries the error icon, so watching the messages a command
// shows catches every such path without each command having to say so.

#include <cstddef>

#include "platform/user_interface.h"

namespace tabrix {

struct Context;

// Passes everything on to the user interface it wraps, counting the failures shown.
class FailureWatch : public UserInterface {
 public:
  explicit FailureWatch(UserInterface& inner) : inner_(inner) {}
  // A copy would be a second watch beside this one, not one inside it: a watch wraps another
  // only through the constructor above.
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;

  size_t failuresShown() const { return failures_; }
  // A failure told the user in another form (a question with the question icon). A command run
  // inside another (the table browser offered by a load) fails the outer one too.
  void noteFailure() {
    ++failures_;
    if (auto* outer = dynamic_cast<FailureWatch*>(&inner_)) outer->noteFailure();
  }

  Answer showMessage(const Message& message) override {
    if (message.icon == MessageIcon::Error) ++failures_;
    return inner_.showMessage(message);
  }
  void setStatusText(const std::string& text) override { inner_.setStatusText(text); }
  bool escapePressed() override { return inner_.escapePressed(); }
  void processEvents() override { inner_.processEvents(); }
  bool setClipboardText(const std::string& text) override { return inner_.setClipboardText(text); }
  std::optional<std::string> clipboardText() override { return inner_.clipboardText(); }
  bool openDocument(const std::string& target) override { return inner_.openDocument(target); }
  bool openInEditor(const std::string& path) override { return inner_.openInEditor(path); }
  std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) override {
    return inner_.chooseFile(title, filter);
  }
  void showProgress(const std::string& text) override { inner_.showProgress(text); }
  void showDialog(OwnedWindow& dialog) override { inner_.showDialog(dialog); }
  void printResult(const std::string& text) override { inner_.printResult(text); }
  std::optional<std::string> askText(const TextQuestion& question) override { return inner_.askText(question); }

 private:
  UserInterface& inner_;
  size_t failures_ = 0;
};

// Notes a failure the user was told of in a form the watch does not see (no error icon); does
// nothing outside a watched command.
void noteFailure(Context& context);

}  // namespace tabrix

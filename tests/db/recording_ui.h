/*
 * A UserInterface for tests that keeps every message passed to showMessage in the public messages
 * vector and answers Ok. The other calls do nothing and give fixed answers: escape is never
 * pressed, the clipboard reads as empty, no file is chosen, and opens and clipboard writes report
 * success.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace tabrix::testing {

// A user interface that records the messages shown and answers OK.
class RecordingUi : public UserInterface {
 public:
  Answer showMessage(const Message& message) override {
    messages.push_back(message);
    return Answer::Ok;
  }
  void setStatusText(const std::string&) override {}
  bool escapePressed() override { return false; }
  bool setClipboardText(const std::string&) override { return true; }
  std::optional<std::string> clipboardText() override { return std::nullopt; }
  bool openDocument(const std::string&) override { return true; }
  bool openInEditor(const std::string&) override { return true; }
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override { return std::nullopt; }

  std::vector<Message> messages;
};

}  // namespace tabrix::testing

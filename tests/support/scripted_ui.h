#pragma once

// A user without a terminal: answers questions from a script, in order, and records every
// message, status text, progress line, printed result, clipboard text and opened document.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace tabrix::testing {

class ScriptedUserInterface : public UserInterface {
 public:
  std::vector<Message> messages;        // every message shown, in order
  std::deque<Answer> answers;           // answers to questions, in order
  std::deque<bool> escapePresses;       // what each ESC poll gives (false when empty)
  std::vector<std::string> statusTexts;
  std::vector<std::string> openedDocuments;
  std::string clipboard;
  std::optional<std::string> chosenFile;
  std::function<void()> onProcessEvents;  // what the user does while long work runs (presses Stop)
  std::vector<std::string> results;                 // every result printed, in order
  std::map<std::string, std::string> typedAnswers;  // text answers by question name
  std::function<void(OwnedWindow&)> onDialog;       // works each dialog a command shows

  Answer showMessage(const Message& message) override {
    messages.push_back(message);
    if (message.buttons == MessageButtons::Ok) return Answer::Ok;
    // A question nobody scripted is a fault of the test or of the code, never a guess.
    if (answers.empty()) throw std::logic_error("unexpected question: " + message.text);
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void setStatusText(const std::string& text) override { statusTexts.push_back(text); }
  bool escapePressed() override {
    if (escapePresses.empty()) return false;
    bool pressed = escapePresses.front();
    escapePresses.pop_front();
    return pressed;
  }
  void processEvents() override {
    if (onProcessEvents) onProcessEvents();
  }
  bool setClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  std::optional<std::string> clipboardText() override { return clipboard; }
  bool openDocument(const std::string& target) override {
    openedDocuments.push_back(target);
    return true;
  }
  bool openInEditor(const std::string& path) override { return openDocument(path); }
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override { return chosenFile; }
  void showDialog(OwnedWindow& dialog) override {
    if (onDialog) onDialog(dialog);
  }
  void printResult(const std::string& text) override { results.push_back(text); }
  std::optional<std::string> askText(const TextQuestion& question) override {
    auto it = typedAnswers.find(question.name);
    if (it == typedAnswers.end()) throw QuestionUnanswered(question.prompt);
    return it->second;
  }

  const Message& lastMessage() const { return messages.back(); }
  // The results as the command line prints them, each on a line of its own.
  std::string printed() const {
    std::string text;
    for (const std::string& result : results) text += result + "\n";
    return text;
  }
};

}  // namespace tabrix::testing

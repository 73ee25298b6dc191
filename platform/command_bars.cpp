/*
 * Keeps the host's command bars as trees of owned objects: CommandBars owns each bar through a
 * unique_ptr, each bar owns a ControlList, and each control owns a nested ControlList that holds a
 * popup's entries. Lookups return non-owning pointers or references, which stay valid until the
 * owning list erases that item. Searches by tag go depth first through the popups and return the
 * first match. dropTemporary removes temporary bars and then temporary controls, and
 * withHostDefaults seeds the two standard bars.
 */
#include "platform/command_bars.h"

#include <algorithm>

#include "platform/host_error.h"

namespace tabrix {

CommandBarControl& ControlList::add(ControlType type, int before, bool temporary) {
  auto control = std::make_unique<CommandBarControl>(type, temporary);
  // The reference is taken before the unique_ptr is moved; the heap object itself never moves, so
  // the reference stays valid after the insert.
  CommandBarControl& ref = *control;
  // With 3 controls, before=2 puts the new one second and before=1 puts it first; before=0,
  // before=4 or a negative value all append.
  if (before >= 1 && before <= count()) {
    items_.insert(items_.begin() + (before - 1), std::move(control));
  } else {
    items_.push_back(std::move(control));
  }
  return ref;
}

CommandBarControl& ControlList::item(int index) {
  // Positions are 1-based, so index 1 is items_[0].
  if (index < 1 || index > count()) throw HostError(host_errors::kSubscriptOutOfRange, "インデックスが有効範囲にありません。");
  return *items_[index - 1];
}

CommandBarControl* ControlList::findByCaption(const std::string& caption) {
  // Searches only this list, not the controls of its popups.
  for (auto& c : items_)
    if (c->caption == caption) return c.get();
  return nullptr;
}

void ControlList::remove(CommandBarControl& control) {
  // Matches by address, so only this exact control goes, and its nested controls are destroyed
  // with it. A control not in this list leaves the list unchanged.
  std::erase_if(items_, [&](const auto& c) { return c.get() == &control; });
}

void CommandBarControl::click() {
  if (!enabled || !visible || !handler_) return;
  bool cancelDefault = false;
  // The flag the handler may set is discarded.
  handler_(*this, cancelDefault);
}

namespace {
CommandBarControl* findInList(ControlList& list, const std::string& tag) {
  for (auto& c : list.items()) {
    if (c->tag == tag) return c.get();
    // A control's own tag is checked before its children's, so a parent beats a child with the
    // same tag, and earlier siblings beat later ones.
    if (auto* inner = findInList(c->controls(), tag)) return inner;
  }
  return nullptr;
}

void dropTemporaryControls(ControlList& list) {
  // Collected first because erasing inside the range loop would invalidate its iterators; a
  // temporary popup is dropped whole, so it is never descended into.
  std::vector<CommandBarControl*> doomed;
  for (auto& c : list.items()) {
    if (c->temporary()) doomed.push_back(c.get());
    else dropTemporaryControls(c->controls());
  }
  for (auto* c : doomed) list.remove(*c);
}
}  // namespace

CommandBarControl* CommandBar::findControl(const std::string& tag) { return findInList(controls_, tag); }

std::unique_ptr<CommandBars> CommandBars::withHostDefaults() {
  auto bars = std::make_unique<CommandBars>();
  // Non-temporary, so dropTemporary keeps both host bars.
  CommandBar& menuBar = bars->add("Worksheet Menu Bar", false);
  menuBar.visible = true;
  for (const char* caption : {"ファイル(&F)", "編集(&E)", "表示(&V)", "挿入(&I)", "書式(&O)", "ツール(&T)", "データ(&D)",
                              "ウィンドウ(&W)", "ヘルプ(&H)"}) {
    menuBar.controls().add(ControlType::Popup).caption = caption;
  }
  CommandBar& cell = bars->add("Cell", false);
  for (const char* caption : {"切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "形式を選択して貼り付け(&S)...", "挿入(&I)...",
                              "削除(&D)...", "数式と値のクリア(&N)", "セルの書式設定(&F)..."}) {
    cell.controls().add(ControlType::Button).caption = caption;
  }
  return bars;
}

CommandBar& CommandBars::add(const std::string& name, bool temporary) {
  // Duplicate names are allowed: find and item return the first one, while remove erases every bar
  // with that name.
  bars_.push_back(std::make_unique<CommandBar>(name, temporary));
  return *bars_.back();
}

CommandBar* CommandBars::find(const std::string& name) {
  for (auto& b : bars_)
    if (b->name() == name) return b.get();
  return nullptr;
}

CommandBar& CommandBars::item(const std::string& name) {
  if (auto* b = find(name)) return *b;
  throw HostError(host_errors::kSubscriptOutOfRange, "インデックスが有効範囲にありません。");
}

void CommandBars::remove(const std::string& name) {
  std::erase_if(bars_, [&](const auto& b) { return b->name() == name; });
}

CommandBarControl* CommandBars::findControl(const std::string& tag) {
  for (auto& b : bars_)
    if (auto* c = b->findControl(tag)) return c;
  return nullptr;
}

void CommandBars::dropTemporary() {
  std::erase_if(bars_, [](const auto& b) { return b->temporary(); });
  // Bars go first, so the controls of removed bars are not walked.
  for (auto& b : bars_) dropTemporaryControls(b->controls());
}

}  // namespace tabrix

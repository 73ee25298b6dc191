#pragma once

// Command bars of the host: bars (menu bar, cell menu, toolbars) holding buttons and popups.
// The in-memory host keeps them as plain data; a desktop front end draws them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabrix {

enum class ControlType { Button = 1, Popup = 10 };

// Bar positions of the host.
namespace bar_position {
inline constexpr int kLeft = 0;
inline constexpr int kTop = 1;
inline constexpr int kRight = 2;
inline constexpr int kBottom = 3;
inline constexpr int kFloating = 4;
}  // namespace bar_position

class CommandBarControl;
using ClickHandler = std::function<void(CommandBarControl& control, bool& cancelDefault)>;

// A control collection: a bar's controls or a popup's controls.
class ControlList {
 public:
  // Adds a control before the 1-based position `before` (at the end when 0 or past the end).
  CommandBarControl& add(ControlType type, int before = 0, bool temporary = false);
  int count() const { return static_cast<int>(items_.size()); }
  CommandBarControl& item(int index);  // 1-based; HostError 9 when absent
  CommandBarControl* findByCaption(const std::string& caption);
  void remove(CommandBarControl& control);
  void clear() { items_.clear(); }
  const std::vector<std::unique_ptr<CommandBarControl>>& items() const { return items_; }

 private:
  std::vector<std::unique_ptr<CommandBarControl>> items_;
};

class CommandBarControl {
 public:
  explicit CommandBarControl(ControlType type, bool temporary) : type_(type), temporary_(temporary) {}

  ControlType type() const { return type_; }
  bool temporary() const { return temporary_; }

  std::string caption;
  std::string tag;
  std::string onAction;  // the action text that routes a click to the add-in
  int faceId = 0;        // icon number; 0 = none
  bool beginGroup = false;
  bool visible = true;
  bool enabled = true;

  // A popup's own controls (empty for a button).
  ControlList& controls() { return controls_; }
  const ControlList& controls() const { return controls_; }

  void setClickHandler(ClickHandler handler) { handler_ = std::move(handler); }
  bool hasClickHandler() const { return static_cast<bool>(handler_); }
  // Runs the bound handler, as the host does when the user clicks an enabled control.
  void click();

 private:
  ControlType type_;
  bool temporary_;
  ControlList controls_;
  ClickHandler handler_;
};

class CommandBar {
 public:
  CommandBar(std::string name, bool temporary) : name_(std::move(name)), temporary_(temporary) {}

  const std::string& name() const { return name_; }
  bool temporary() const { return temporary_; }
  ControlList& controls() { return controls_; }
  const ControlList& controls() const { return controls_; }
  // The first control with the tag, searched through every popup.
  CommandBarControl* findControl(const std::string& tag);

  int position = bar_position::kTop;
  int top = 0;
  int left = 0;
  int rowIndex = 0;
  int protection = 0;
  bool visible = false;

 private:
  std::string name_;
  bool temporary_;
  ControlList controls_;
};

class CommandBars {
 public:
  // The host's own bars: "Worksheet Menu Bar" with its standard menus and "Cell" with its entries.
  static std::unique_ptr<CommandBars> withHostDefaults();

  CommandBar& add(const std::string& name, bool temporary);
  CommandBar* find(const std::string& name);
  CommandBar& item(const std::string& name);  // HostError 9 when absent
  void remove(const std::string& name);
  const std::vector<std::unique_ptr<CommandBar>>& bars() const { return bars_; }
  // The first control with the tag on any bar.
  CommandBarControl* findControl(const std::string& tag);
  // Forgets the temporary bars and controls, as the host does when it exits.
  void dropTemporary();

 private:
  std::vector<std::unique_ptr<CommandBar>> bars_;
};

}  // namespace tabrix

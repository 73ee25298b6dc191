#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tabrix {

// One command of the add-in: the handler name, the operation name its error report shows,
// the message shown when a cell is being edited (commands that open a window or write into
// sheets), and its command-line name and descriptions.
struct CommandInfo {
  std::string_view name;            // btnGetData
  std::string_view cliName;         // get-data
  std::string_view operationName;   // empty: the command has none
  std::string_view editModeMessage; // empty: the command has no message of its own for error 401
  std::string_view summaryJa;
  std::string_view summaryEn;
};

// The 34 commands, in the order of the command table.
std::span<const CommandInfo> commandTable();
// By handler name (btnGetData) or command-line name (get-data).
const CommandInfo* findCommand(std::string_view name);

// One entry of a command set. Entries of a sub-menu follow it with depth 1.
struct MenuEntry {
  enum class Kind { Button, Popup };
  Kind kind;
  int depth;                    // 0 top level, 1 inside the sub-menu above
  std::string_view caption;
  int faceId;                   // 0 = no icon
  std::string_view tag;         // empty = none
  bool beginGroup;
  std::string_view command;     // empty for a sub-menu
  bool confirmFirst = false;    // the toolbar asks before running
};

inline constexpr std::string_view kMenuCaption = "DBﾂｰﾙ(&S)";
inline constexpr std::string_view kToolbarName = "Tabrix";
inline constexpr std::string_view kCellMenuCaption = "DBツール";
inline constexpr std::string_view kCellMenuTag = "Orv_Context_Control_Tag";
inline constexpr std::string_view kMenuBarName = "Worksheet Menu Bar";
inline constexpr std::string_view kCellBarName = "Cell";
inline constexpr std::string_view kOnAction = "!<ORV.Connect>";

std::span<const MenuEntry> menuBarEntries();
std::span<const MenuEntry> toolbarEntries();
std::span<const MenuEntry> cellMenuEntries();

// The question a toolbar button asks before it runs its command; empty when it asks none.
std::string_view toolbarConfirmation(std::string_view command);

}  // namespace tabrix

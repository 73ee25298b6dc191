/*
 * Prints the three command sets the host builds in its command bars: the menu-bar menu, the
 * toolbar and the cell menu, each as an indented tree. Each control is resolved to a command by
 * matching it against that set's menu-entry table. The command's CLI name is added when
 * findCommand knows the command. Each section counts its distinct commands, and printCommandSets
 * merges those sets to give the total at the end.
 */
#include "app/menu_printer.h"

#include <ostream>
#include <set>
#include <string>

#include "host/command_table.h"
#include "platform/command_bars.h"

namespace tabrix {

namespace {

// A CR LF pair becomes " / ", so "Run\r\nQuery" prints as "Run / Query" on one line. A lone CR or
// LF is kept as it is.
std::string oneLine(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "\r\n") == 0) {
      out += " / ";
      ++i;
    } else {
      out += caption[i];
    }
  }
  return out;
}

// The command a control runs: its tag names it on the menu bar and toolbar; the cell menu's
// buttons carry no tag, so their caption is looked up in the cell-menu table.
std::string commandOf(const CommandBarControl& control, std::span<const MenuEntry> entries) {
  // Only button entries are matched, and the first match in table order wins. No match gives an
  // empty command.
  for (const MenuEntry& e : entries) {
    if (e.kind != MenuEntry::Kind::Button) continue;
    if (!control.tag.empty() ? e.tag == control.tag : e.caption == control.caption) return std::string(e.command);
  }
  return {};
}

void printControls(const ControlList& list, int depth, std::span<const MenuEntry> entries, std::set<std::string>& seen,
                   std::ostream& out) {
  for (const auto& control : list.items()) {
    // Two spaces, plus four for each level of sub-menu.
    std::string indent(static_cast<size_t>(depth) * 4 + 2, ' ');
    if (control->beginGroup) out << indent << "────────\n";
    // A popup prints its caption and recurses into its children; it adds no command of its own.
    if (control->type() == ControlType::Popup) {
      out << indent << "▸ " << control->caption << "\n";
      printControls(control->controls(), depth + 1, entries, seen, out);
      continue;
    }
    std::string command = commandOf(*control, entries);
    // Stored in a set, so a command reached from two controls counts once in the section.
    seen.insert(command);
    const CommandInfo* info = findCommand(command);
    out << indent << oneLine(control->caption) << "    → " << command;
    if (info) out << " (" << info->cliName << ")";
    out << "\n";
  }
}

}  // namespace

void printCommandSets(CommandBars& bars, std::ostream& out) {
  std::set<std::string> all;
  auto section = [&](const std::string& title, const ControlList* list, std::span<const MenuEntry> entries) {
    std::set<std::string> seen;
    out << "== " << title << " ==\n";
    if (list) printControls(*list, 0, entries, seen, out);
    out << "  （コマンド " << seen.size() << " 個）\n\n";
    // The union over all sections gives the distinct total, so a command on both the toolbar and
    // the menu counts once.
    all.insert(seen.begin(), seen.end());
  };
  CommandBar* menuBar = bars.find(std::string(kMenuBarName));
  CommandBarControl* menu = menuBar ? menuBar->controls().findByCaption(std::string(kMenuCaption)) : nullptr;
  // A missing bar or menu still prints its heading, with a count of 0.
  section("メニューバー「" + std::string(kMenuCaption) + "」", menu ? &menu->controls() : nullptr, menuBarEntries());
  CommandBar* toolbar = bars.find(std::string(kToolbarName));
  section("ツールバー「" + std::string(kToolbarName) + "」", toolbar ? &toolbar->controls() : nullptr, toolbarEntries());
  CommandBar* cell = bars.find(std::string(kCellBarName));
  CommandBarControl* cellMenu = cell ? cell->controls().findByCaption(std::string(kCellMenuCaption)) : nullptr;
  section("セルメニュー「" + std::string(kCellMenuCaption) + "」", cellMenu ? &cellMenu->controls() : nullptr,
          cellMenuEntries());
  out << "コマンドは全部で " << all.size() << " 個です。\n";
}

}  // namespace tabrix

/*
 * MultiSelectListBox keeps Selected parallel to List. Each member either rebuilds Selected or
 * tolerates it being shorter than List.
 */
#include "host/controls.h"

#include <algorithm>

namespace tabrix {

void MultiSelectListBox::Clear() {
  List.clear();
  Selected.clear();
  ListIndex = -1;
}

void MultiSelectListBox::AddItem(const std::string& item) {
  List.push_back(item);
  Selected.push_back(false);
}

void MultiSelectListBox::RemoveItem(int index) {
  if (index < 0 || index >= static_cast<int>(List.size())) return;
  // Padding first keeps the erase at index in range even when Selected was shorter than List.
  Selected.resize(List.size(), false);
  List.erase(List.begin() + index);
  Selected.erase(Selected.begin() + index);
  // ListIndex moves only when it passes the end. For example, with three items and ListIndex 2,
  // removing item 0 leaves size 2 and ListIndex 1. Removing the only item leaves -1.
  if (ListIndex >= static_cast<int>(List.size())) ListIndex = static_cast<int>(List.size()) - 1;
}

bool MultiSelectListBox::isSelected(int index) const {
  return index >= 0 && index < static_cast<int>(Selected.size()) && Selected[static_cast<size_t>(index)];
}

bool MultiSelectListBox::selectOnly(const std::vector<std::string>& names) {
  // Every selection is cleared first. A name listed twice in List selects only its first
  // occurrence.
  Selected.assign(List.size(), false);
  bool allFound = true;
  for (const std::string& name : names) {
    auto it = std::find(List.begin(), List.end(), name);
    if (it == List.end()) {
      allFound = false;
      continue;
    }
    Selected[static_cast<size_t>(it - List.begin())] = true;
  }
  return allFound;
}

std::vector<std::string> MultiSelectListBox::selectedItems() const {
  std::vector<std::string> items;
  for (size_t i = 0; i < List.size() && i < Selected.size(); ++i)
    if (Selected[i]) items.push_back(List[i]);
  return items;
}

}  // namespace tabrix

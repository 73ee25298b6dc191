/*
 * Keeps a workbook's sheets as owned pointers in tab order, with the active sheet and the selected
 * group held as raw pointers into that list. Sheet-level calls such as rename, hide, activate and
 * select come from MemoryWorksheet and are checked here against the whole book, because names must
 * be unique ignoring case and at least one sheet must stay visible. Adding, deleting, moving,
 * renaming and showing or hiding a sheet mark the book unsaved. When a sheet leaves the list or is
 * hidden, active_ and selected_ are repaired before anything else, so neither keeps pointing at
 * it.
 */
#include "platform/memory/memory_workbook.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// Compared with utf8Length of the name, not with its size in bytes.
constexpr size_t kMaxSheetNameLength = 31;

const char* const kBadSheetName =
    "シート名またはグラフ名に入力された名前が正しくありません。名前は 31 文字以内で空白ではなく、"
    "次の文字を含まないようにしてください: : \\ / ? * [ ]";
const char* const kDuplicateSheetName = "名前が既に使われています。別の名前を入力してください。";
const char* const kNoSuchSheet = "インデックスが有効範囲にありません。";
const char* const kLastVisibleSheet = "ブックには少なくとも 1 枚の表示されたシートが必要です。";

// Both names are decoded from UTF-8 and compared with ICU default case folding, so "sheet1" and
// "SHEET1" match; lookup, duplicate checks and generated names all rest on this one rule.
bool sameSheetName(const std::string& a, const std::string& b) {
  return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b), U_FOLD_CASE_DEFAULT) == 0;
}

// Keeps what follows the last '/', or the whole path when there is none; "dir/Book.xlsx" gives
// "Book.xlsx".
std::string fileNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

MemoryWorkbook::MemoryWorkbook(MemoryApplication& application, std::string name)
    : application_(application), name_(std::move(name)) {
  // A book starts with one sheet, which takes the first free generated name and is both active and
  // the only selected sheet.
  sheets_.push_back(std::make_unique<MemoryWorksheet>(*this, nextSheetName()));
  active_ = sheets_.front().get();
  selected_ = {active_};
}

Application& MemoryWorkbook::application() { return application_; }

int32_t MemoryWorkbook::maxRows() const { return application_.maxRows(); }
int32_t MemoryWorkbook::maxColumns() const { return application_.maxColumns(); }

void MemoryWorkbook::setPath(const std::string& path) {
  // An empty path is stored but leaves the current name alone.
  path_ = path;
  if (!path.empty()) name_ = fileNameOf(path);
}

// Maps an interface reference back to this book's owning pointer; a sheet of another book throws,
// which guards each public call that takes a Worksheet.
MemoryWorksheet& MemoryWorkbook::own(Worksheet& sheet) {
  for (auto& s : sheets_)
    if (s.get() == &sheet) return *s;
  throw HostError(host_errors::kSubscriptOutOfRange, kNoSuchSheet);
}

// Returns the size when the sheet is absent; callers pass sheets already found by own, so the
// result is a real index for them.
size_t MemoryWorkbook::indexOf(const MemoryWorksheet& sheet) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i].get() == &sheet) return i;
  return sheets_.size();
}

Worksheet& MemoryWorkbook::sheet(int32_t index) {
  if (index < 1 || index > sheetCount()) throw HostError(host_errors::kSubscriptOutOfRange, kNoSuchSheet);
  return *sheets_[static_cast<size_t>(index - 1)];
}

Worksheet& MemoryWorkbook::sheet(const std::string& name) {
  if (Worksheet* found = findSheet(name)) return *found;
  throw HostError(host_errors::kSubscriptOutOfRange, kNoSuchSheet);
}

Worksheet* MemoryWorkbook::findSheet(const std::string& name) {
  for (auto& s : sheets_)
    if (sameSheetName(s->name(), name)) return s.get();
  return nullptr;
}

void MemoryWorkbook::checkSheetName(const std::string& name, const MemoryWorksheet* self) const {
  bool bad = name.empty() || utf8Length(name) > kMaxSheetNameLength ||
             name.find_first_of(":\\/?*[]") != std::string::npos || name.front() == '\'' || name.back() == '\'';
  if (bad) throw HostError(host_errors::kApplicationDefined, kBadSheetName);
  // The sheet being renamed is skipped through self, so a new spelling of its own name, like
  // "sheet1" to "Sheet1", is not reported as a duplicate.
  for (const auto& s : sheets_)
    if (s.get() != self && sameSheetName(s->name(), name))
      throw HostError(host_errors::kApplicationDefined, kDuplicateSheetName);
}

std::string MemoryWorkbook::nextSheetName() {
  // The counter only moves forward, so numbers of deleted sheets are not reused; if a sheet is
  // already called "sheet3", the loop skips on to "Sheet4".
  for (;;) {
    std::string name = "Sheet" + std::to_string(nextSheetNumber_++);
    bool used = std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& s) { return sameSheetName(s->name(), name); });
    if (!used) return name;
  }
}

Worksheet& MemoryWorkbook::addSheet(Worksheet* after, const std::string& name) {
  // With an after sheet the new one goes right behind it, otherwise at the end; own throws before
  // anything changes when after belongs to another book.
  size_t position = after ? indexOf(own(*after)) + 1 : sheets_.size();
  std::string sheetName = name;
  if (sheetName.empty()) {
    sheetName = nextSheetName();
  } else {
    // Only a given name is checked; a generated name is already free.
    checkSheetName(sheetName, nullptr);
  }
  auto sheet = std::make_unique<MemoryWorksheet>(*this, sheetName);
  MemoryWorksheet& added = *sheet;
  sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(position), std::move(sheet));
  active_ = &added;
  selected_ = {active_};
  markChanged();
  return added;
}

void MemoryWorkbook::deleteSheet(Worksheet& sheet) {
  MemoryWorksheet& doomed = own(sheet);
  // Refused only when the sheet is visible and no other sheet is; a hidden sheet, or a visible one
  // with a visible sibling, can be deleted.
  bool lastVisible = doomed.visible() &&
                     std::none_of(sheets_.begin(), sheets_.end(),
                                  [&](const auto& s) { return s.get() != &doomed && s->visible(); });
  if (lastVisible) throw HostError(host_errors::kApplicationDefined, kLastVisibleSheet);
  size_t index = indexOf(doomed);
  std::erase(selected_, &doomed);
  if (active_ == &doomed) {
    // The next visible sheet takes over, else the one before.
    active_ = nullptr;
    // Searches forward from the deleted position first, then backward. With A, B, C (hidden), D
    // and B deleted while active, D takes over; deleting D instead skips hidden C and picks B.
    for (size_t i = index + 1; i < sheets_.size() && !active_; ++i)
      if (sheets_[i]->visible()) active_ = sheets_[i].get();
    for (size_t i = index; i-- > 0 && !active_;)
      if (sheets_[i]->visible()) active_ = sheets_[i].get();
    selected_ = {active_};
  }
  // The deleted sheet may have been the group's only member without being active, so the active
  // sheet is selected again.
  if (selected_.empty()) selected_ = {active_};
  // Erased last so the index found above still matches and the repaired pointers never refer to
  // the sheet being destroyed.
  sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(index));
  markChanged();
}

void MemoryWorkbook::moveSheet(Worksheet& sheet, int32_t newIndex) {
  MemoryWorksheet& moved = own(sheet);
  // newIndex is the 1-based final position; with four sheets, moving the first to 4 puts it last.
  if (newIndex < 1 || newIndex > sheetCount()) throw HostError(host_errors::kSubscriptOutOfRange, kNoSuchSheet);
  size_t from = indexOf(moved);
  // Removing first and then inserting at newIndex - 1 counts the index among the remaining sheets,
  // which gives the final position.
  auto owned = std::move(sheets_[from]);
  sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(from));
  sheets_.insert(sheets_.begin() + (newIndex - 1), std::move(owned));
  markChanged();
}

void MemoryWorkbook::setActiveSheet(Worksheet& sheet) { activateSheet(own(sheet)); }

void MemoryWorkbook::activateSheet(MemoryWorksheet& sheet) {
  if (!sheet.visible()) throw HostError(host_errors::kApplicationDefined, "非表示のシートはアクティブにできません。");
  // Activating a sheet of the selected group keeps the group; any other sheet becomes the only one.
  if (std::find(selected_.begin(), selected_.end(), &sheet) == selected_.end()) selected_ = {&sheet};
  active_ = &sheet;
}

void MemoryWorkbook::selectSheet(MemoryWorksheet& sheet, bool replace) {
  if (!sheet.visible()) throw HostError(host_errors::kApplicationDefined, "非表示のシートは選択できません。");
  // Replace makes this the only selected sheet and the active one; adding leaves active_ as it is
  // and ignores a sheet already in the group.
  if (replace) {
    selected_ = {&sheet};
    active_ = &sheet;
  } else if (std::find(selected_.begin(), selected_.end(), &sheet) == selected_.end()) {
    selected_.push_back(&sheet);
  }
}

std::vector<Worksheet*> MemoryWorkbook::selectedSheets() {
  // In the order of the book, as the host lists them.
  std::vector<Worksheet*> list;
  // selected_ keeps the order in which sheets joined the group; walking sheets_ gives the list in
  // tab order instead.
  for (auto& s : sheets_)
    if (std::find(selected_.begin(), selected_.end(), s.get()) != selected_.end()) list.push_back(s.get());
  return list;
}

void MemoryWorkbook::setSelectedSheets(const std::vector<Worksheet*>& sheets) {
  // Every sheet is checked before selected_ is replaced, so a foreign or hidden sheet throws with
  // the old group intact; repeated sheets are kept once.
  if (sheets.empty()) throw HostError(host_errors::kApplicationDefined, "アプリケーション定義またはオブジェクト定義のエラーです。");
  std::vector<MemoryWorksheet*> chosen;
  for (Worksheet* s : sheets) {
    MemoryWorksheet& sheet = own(*s);
    if (!sheet.visible()) throw HostError(host_errors::kApplicationDefined, "非表示のシートは選択できません。");
    if (std::find(chosen.begin(), chosen.end(), &sheet) == chosen.end()) chosen.push_back(&sheet);
  }
  selected_ = std::move(chosen);
  // The active sheet stays if it is in the new group; otherwise the first sheet given becomes
  // active.
  if (std::find(selected_.begin(), selected_.end(), active_) == selected_.end()) active_ = selected_.front();
}

void MemoryWorkbook::renameSheet(MemoryWorksheet& sheet, const std::string& name) {
  // The exact same name changes nothing and leaves the book saved.
  if (sheet.name() == name) return;
  checkSheetName(name, &sheet);
  sheet.assignName(name);
  markChanged();
}

void MemoryWorkbook::setSheetVisible(MemoryWorksheet& sheet, bool visible) {
  // Setting the current state changes nothing and leaves the book saved.
  if (sheet.visible() == visible) return;
  if (!visible) {
    bool otherVisible = std::any_of(sheets_.begin(), sheets_.end(),
                                    [&](const auto& s) { return s.get() != &sheet && s->visible(); });
    if (!otherVisible) throw HostError(host_errors::kApplicationDefined, kLastVisibleSheet);
    sheet.assignVisible(false);
    std::erase(selected_, &sheet);
    if (active_ == &sheet) {
      size_t index = indexOf(sheet);
      active_ = nullptr;
      // Walks the other sheets in a cycle starting after this one and wrapping round; with A, B, C
      // and active C hidden, A is found. The guard above ensures that a visible sheet exists.
      for (size_t i = 1; i < sheets_.size() && !active_; ++i) {
        MemoryWorksheet* candidate = sheets_[(index + i) % sheets_.size()].get();
        if (candidate->visible()) active_ = candidate;
      }
    }
    // If the hidden sheet was the whole group, or the new active sheet is outside the group, the
    // group shrinks to the active sheet.
    if (selected_.empty() || std::find(selected_.begin(), selected_.end(), active_) == selected_.end())
      selected_ = {active_};
  } else {
    sheet.assignVisible(true);
  }
  markChanged();
}

// Destroys this workbook through the application, so nothing of this object may be used after the
// call.
void MemoryWorkbook::close() { application_.closeWorkbook(*this); }

}  // namespace tabrix

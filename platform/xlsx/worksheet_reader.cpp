#include "platform/xlsx/worksheet_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include "platform/xlsx/comments_part.h"
#include "platform/xlsx/drawing_part.h"
#include "platform/xlsx/formula_shift.h"
#include "platform/xlsx/relationships.h"
#include "platform/xlsx/sheet_rows.h"
#include "platform/xlsx/string_item.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

namespace {

// Sheet elements kept as they were. Those naming parts by relationship id (tables, a background
// picture, ...) keep their ids, as the parts they name are carried with theirs.
bool keptSheetElement(std::string_view name) {
  static const std::set<std::string_view> kKept = {
      "sheetPr", "sheetFormatPr", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
      "sortState", "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
      "dataValidations", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
      "customProperties", "cellWatches", "ignoredErrors", "smartTags", "legacyDrawingHF", "picture",
      "webPublishItems", "tableParts", "extLst"};
  return kKept.count(name) > 0;
}

// What the model cannot hold, by sheet element: both name shapes of the legacy drawing, which a
// save writes anew for the notes alone.
const char* lostSheetElement(std::string_view name) {
  if (nameIs(name, "oleObjects")) return "埋め込みオブジェクト";
  if (nameIs(name, "controls")) return "コントロール";
  return nullptr;
}

// The relationship ids an element of kept XML text names (r:id, r:embed, ... attributes).
std::vector<std::string> namedRelationships(std::string_view xml) {
  std::vector<std::string> ids;
  for (size_t at = xml.find(" r:"); at != std::string_view::npos; at = xml.find(" r:", at + 1)) {
    size_t quote = xml.find("=\"", at);
    if (quote == std::string_view::npos || xml.find(' ', at + 1) < quote) continue;
    size_t end = xml.find('"', quote + 2);
    if (end == std::string_view::npos) break;
    ids.emplace_back(xml.substr(quote + 2, end - quote - 2));
  }
  return ids;
}

// A cell's t attribute.
enum class CellType : uint8_t { Number, SharedString, InlineString, FormulaText, ErrorOrDate, Boolean };

CellType cellType(const char* t) {
  if (!t) return CellType::Number;
  const std::string_view type(t);
  if (nameIs(type, "s")) return CellType::SharedString;
  if (nameIs(type, "inlineStr")) return CellType::InlineString;
  if (nameIs(type, "str")) return CellType::FormulaText;
  if (nameIs(type, "e") || nameIs(type, "d")) return CellType::ErrorOrDate;
  if (nameIs(type, "b")) return CellType::Boolean;
  return CellType::Number;  // "n", and what no writer means
}

// The attributes of a <row> (or the look of a <col>) in one pass: the first of a name counts, as
// XmlAttributes::get finds it.
struct LineAttributes {
  const char *r = nullptr, *ht = nullptr, *customHeight = nullptr, *s = nullptr, *customFormat = nullptr;
  const char *hidden = nullptr, *collapsed = nullptr, *outlineLevel = nullptr;

  explicit LineAttributes(const XmlAttributes& a) {
    for (const char** p = a.raw(); p && *p; p += 2) {
      const std::string_view name = localName(*p);
      const char** slot = nameIs(name, "r") ? &r : nameIs(name, "s") ? &s : nameIs(name, "ht") ? &ht
                          : nameIs(name, "customHeight") ? &customHeight : nameIs(name, "customFormat") ? &customFormat
                          : nameIs(name, "hidden") ? &hidden : nameIs(name, "collapsed") ? &collapsed
                          : nameIs(name, "outlineLevel") ? &outlineLevel : nullptr;
      if (slot && !*slot) *slot = p[1];
    }
  }
  LineLook look() const {
    LineLook look;
    look.hidden = isOn(hidden);
    look.collapsed = isOn(collapsed);
    look.outlineLevel = static_cast<uint8_t>(std::clamp<int64_t>(integerOr(outlineLevel, 0), 0, 7));
    return look;
  }
};

// What a cell buffer holds the style of: none yet, or the default style of a workbook without
// styles.
constexpr int64_t kNoXf = -1, kPlainXf = -2;

struct LinkRead {
  std::string ref, location, id, display, tooltip;
};

class WorksheetHandler : public XmlHandler {
 public:
  // Cells go to the sink when there is one, else to the sheet.
  WorksheetHandler(Worksheet* sheet, std::string sheetName, SheetExtras& extras, const WorksheetContext& context,
                   int32_t maxRows, int32_t maxColumns, CellSink* sink)
      : sheet_(sheet), sheetName_(std::move(sheetName)), extras_(extras), styles_(context.styles),
        strings_(context.sharedStrings), runs_(context.sharedRuns), budget_(context.budget), maxRows_(maxRows), maxColumns_(maxColumns),
        sink_(sink), rows_(sheet && !sink ? std::make_unique<SheetRows>(*sheet) : nullptr) {}

  std::string drawingId, legacyDrawingId;
  std::vector<CellRect> selection;
  bool tabSelected = false;
  std::vector<LinkRead> links;
  std::set<std::string> lost;

  // Every row read is in the sheet once this returns; the sheet is the caller's again.
  void finishRows() {
    if (rows_) rows_->finish();
  }

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    ++depth_;
    if (recorder_.active()) {
      recorder_.start(qname, a);
      budget_.checkKeptXml(recorder_.size());
      return;
    }
    std::string_view name = localName(qname);
    if (depth_ == 1) {
      keepNamespaceDeclarations(a, extras_.namespaces);
      budget_.addKeptXml(extras_.namespaces.size());
      return;
    }
    if (depth_ == 2) {
      section_ = std::string(name);
      inSheetData_ = nameIs(section_, "sheetData");
      if (keptSheetElement(name)) {
        recorder_.start(qname, a);
        budget_.checkKeptXml(recorder_.size());
        recordingName_ = section_;
      } else if (nameIs(name, "drawing")) {
        if (const char* id = a.get("id")) drawingId = id;
      } else if (nameIs(name, "legacyDrawing")) {
        if (const char* id = a.get("id")) legacyDrawingId = id;
      } else if (const char* what = lostSheetElement(name)) {
        lost.insert(what);
      }
      return;
    }
    if (inSheetData_) sheetData(name, a);
    else if (nameIs(section_, "cols") && nameIs(name, "col")) column(a);
    else if (nameIs(section_, "sheetViews")) sheetView(qname, name, a);
    else if (nameIs(section_, "hyperlinks") && nameIs(name, "hyperlink")) {
      auto get = [&](const char* n) { const char* v = a.get(n); return std::string(v ? v : ""); };
      links.push_back({get("ref"), get("location"), get("id"), get("display"), get("tooltip")});
      const LinkRead& link = links.back();
      budget_.addText(link.ref.size() + link.location.size() + link.id.size() + link.display.size() + link.tooltip.size());
    }
  }

  void endElement(std::string_view qname) override {
    --depth_;
    if (depth_ == 1 && inSheetData_) {
      // What follows the rows may change the sheet itself: the rows are all in it first.
      inSheetData_ = false;
      finishRows();
      return;
    }
    if (recorder_.active()) {
      if (recorder_.end(qname)) keep(recordingName_, recorder_.take());
      return;
    }
    std::string_view name = localName(qname);
    if (inSheetData_) {
      if (nameIs(name, "c")) finishCell();
      else if (nameIs(name, "row")) endRow();
      else if (nameIs(name, "v")) inValue_ = false;
      else if (nameIs(name, "f")) inFormula_ = false;
      else if (inInline_) {
        if (nameIs(name, "is")) {
          inInline_ = false;
        } else {
          inline_.end(name);
          if (plainT_.open && depth_ == inlineDepth_) {
            plainT_.open = false;
            plainT_.pending = true;
            plainT_.end = inline_.text.size();
          } else if (inlineRecorder_.end(name)) {
            inlineRecorder_.appendTo(inlineRuns_);
          }
        }
      }
    } else if (nameIs(section_, "sheetViews") && viewRecorder_.active()) {
      if (viewRecorder_.end(qname)) {
        budget_.addKeptXml(viewRecorder_.size());
        extras_.pane = viewRecorder_.take();
      }
    }
  }

  void characters(std::string_view text) override {
    if (recorder_.active()) {
      recorder_.characters(text);
      budget_.checkKeptXml(recorder_.size());
    } else if (inValue_) value_.append(text);
    else if (inFormula_) formula_.append(text);
    else if (inInline_) {
      inline_.characters(text);
      if (inlineRecorder_.active()) inlineRecorder_.characters(text);
      else if (plainT_.open) plainT_.characters = true;
    }
    // Stop a huge text early rather than after holding all of it.
    if (value_.size() + formula_.size() + inline_.text.size() > kMaxCellBytes) {
      throw XlsxError("シート「" + sheetName_ + "」のセル " + cellRef(row_, column_) + " の文字列が 32767 文字を超えています");
    }
  }

 private:
  void keep(const std::string& name, std::string xml) {
    budget_.addKeptXml(xml.size());
    extras_.elements.push_back({name, std::move(xml)});
  }

  void column(const XmlAttributes& a) {
    int64_t min = integerOr(a.get("min"), 0), max = integerOr(a.get("max"), 0);
    if (min < 1 || max < min || max > kMaxColumns) throw XlsxError("列の範囲が正しくありません（" + std::to_string(min) + "〜" + std::to_string(max) + "）");
    const int32_t first = static_cast<int32_t>(min), last = static_cast<int32_t>(std::min<int64_t>(max, maxColumns_));
    if (LineLook look = lineLook(a); !look.plain() && sheet_) {
      for (int32_t c = first; c <= last; ++c) sheet_->setColumnLook(c, look);
    }
    int64_t xf = integerOr(a.get("style"), 0);
    if (xf > 0 && static_cast<size_t>(xf) < styles_.xfStyles.size() && sheet_) {
      const bool lossy = styles_.xfLossy[static_cast<size_t>(xf)];
      for (int32_t c = first; c <= last; ++c) {
        sheet_->setColumnStyle(c, styles_.xfStyles[static_cast<size_t>(xf)]);
        // What the model does not show of the format goes back from the file's own xf.
        if (lossy) extras_.originalColumnXf[c] = static_cast<uint32_t>(xf);
      }
    }
    if (a.get("width") && sheet_) {
      double width = numberOr(a.get("width"), 0);
      // Back from the file's width (characters plus padding) to characters, to the hundredth.
      double characters = std::max(0.0, std::round((width * 7.0 - 5.0) / 7.0 * 100.0) / 100.0);
      // Some writers state every column's width and mark none as their own: a width other than
      // the default is kept all the same, as the column showed it.
      if (!isOn(a.get("customWidth")) && std::abs(characters - sheet_->columnWidth(first)) < 0.005) return;
      for (int32_t c = first; c <= last; ++c) sheet_->setColumnWidth(c, characters);
    }
  }

  // Hidden, outline level and collapsed of a <row> or <col>; an outline level past the format's 7
  // is taken as 7.
  static LineLook lineLook(const XmlAttributes& a) { return LineAttributes(a).look(); }

  void sheetView(std::string_view qname, std::string_view name, const XmlAttributes& a) {
    if (viewRecorder_.active()) {
      viewRecorder_.start(qname, a);
      budget_.checkKeptXml(viewRecorder_.size());
      return;
    }
    ++views_;
    if (views_ > 1 && nameIs(name, "sheetView")) return;  // only the first window's view is kept
    if (nameIs(name, "sheetView")) {
      tabSelected = isOn(a.get("tabSelected"));
      for (const char** p = a.raw(); p && *p; p += 2) {
        std::string_view attr = localName(*p);
        if (nameIs(attr, "tabSelected") || nameIs(attr, "workbookViewId")) continue;
        appendKeptAttribute(extras_.sheetViewAttributes, p[0], p[1]);
      }
      budget_.addKeptXml(extras_.sheetViewAttributes.size());
    } else if (nameIs(name, "pane")) {
      viewRecorder_.start(qname, a);
      if (const char* pane = a.get("activePane")) activePane_ = pane;
    } else if (nameIs(name, "selection")) {
      const char* pane = a.get("pane");
      bool mine = selection.empty() || (pane && activePane_ == pane);
      if (!mine) return;
      selection.clear();
      const char* sqref = a.get("sqref");
      std::string_view refs = sqref ? sqref : (a.get("activeCell") ? a.get("activeCell") : "");
      while (!refs.empty()) {
        size_t space = refs.find(' ');
        std::string_view one = refs.substr(0, space);
        if (auto r = parseRangeRef(one); r && r->first.row && r->first.column && r->second.row && r->second.column) {
          int32_t r1 = std::min(r->first.row, r->second.row), r2 = std::max(r->first.row, r->second.row);
          int32_t c1 = std::min(r->first.column, r->second.column), c2 = std::max(r->first.column, r->second.column);
          selection.push_back(CellRect{r1, c1, r2 - r1 + 1, c2 - c1 + 1});
        }
        if (space == std::string_view::npos) break;
        refs.remove_prefix(space + 1);
      }
    }
  }

  void sheetData(std::string_view name, const XmlAttributes& a) {
    if (nameIs(name, "row")) {
      const LineAttributes attributes(a);
      int64_t r = attributes.r ? integerOr(attributes.r, -1) : row_ + 1;
      if (r < 1 || r > kMaxRows || r > maxRows_) throw XlsxError("行番号 " + std::to_string(r) + " はシートの範囲外です");
      if (r <= row_) throw XlsxError("行 " + std::to_string(r) + " の順序が正しくありません");
      row_ = static_cast<int32_t>(r);
      column_ = 0;
      SheetRow* current = rows_ ? &rows_->next() : nullptr;
      if (current) current->row = row_;
      if (isOn(attributes.customHeight) && attributes.ht) {
        double height = numberOr(attributes.ht, -1);
        if (height < 0 || height > 409.5) throw XlsxError("行 " + std::to_string(r) + " の高さが正しくありません");
        if (current) current->height = height;
      }
      if (current) current->look = attributes.look();
      int64_t xf = integerOr(attributes.s, 0);
      if (isOn(attributes.customFormat) && xf > 0 && static_cast<size_t>(xf) < styles_.xfStyles.size() && current) {
        if (styles_.xfLossy[static_cast<size_t>(xf)]) extras_.originalRowXf[row_] = static_cast<uint32_t>(xf);
        current->style = styles_.xfStyles[static_cast<size_t>(xf)];
      }
      currentRow_ = current;
      inRow_ = true;
    } else if (nameIs(name, "c")) {
      if (!inRow_) throw XlsxError("行の外にセルがあります");
      budget_.addCell();
      // A cell's attributes in one pass: it is the element a sheet has most of.
      const char *ref = nullptr, *t = nullptr, *cm = nullptr, *s = nullptr;
      for (const char** p = a.raw(); p && *p; p += 2) {
        const std::string_view attribute = localName(*p);
        const char** slot = nameIs(attribute, "r") ? &ref : nameIs(attribute, "t") ? &t : nameIs(attribute, "s") ? &s
                            : nameIs(attribute, "cm") ? &cm : nullptr;
        // The first of a name counts, as XmlAttributes::get finds it.
        if (slot && !*slot) *slot = p[1];
      }
      if (ref) {
        auto parts = parseCellRef(ref);
        if (!parts || parts->row != row_ || parts->column == 0) throw XlsxError("セル番地 " + std::string(ref) + " が正しくありません");
        if (parts->column <= column_) throw XlsxError("セル " + std::string(ref) + " の順序が正しくありません");
        column_ = parts->column;
      } else {
        ++column_;
      }
      if (column_ > kMaxColumns || column_ > maxColumns_) throw XlsxError("列番号 " + std::to_string(column_) + " はシートの範囲外です");
      type_ = cellType(t);
      if (cm) cellMetadata_ = cm;
      else cellMetadata_.clear();
      xf_ = integerOr(s, 0);
      if (xf_ < 0 || (!styles_.xfStyles.empty() && static_cast<size_t>(xf_) >= styles_.xfStyles.size())) xf_ = 0;
      value_.clear();
      formula_.clear();
      hasFormula_ = false;
      sharedIndex_ = -1;
      array_.reset();
      inline_.reset();
    } else if (nameIs(name, "v")) {
      inValue_ = true;
    } else if (nameIs(name, "f")) {
      inFormula_ = true;
      hasFormula_ = true;
      const char* ft = a.get("t");
      if (ft && std::strcmp(ft, "shared") == 0) sharedIndex_ = integerOr(a.get("si"), -1);
      else if (ft && std::strcmp(ft, "array") == 0 && a.get("ref")) {
        array_ = ArrayFormula{};
        array_->ref = a.get("ref");
        for (const char** p = a.raw(); p && *p; p += 2) {
          std::string_view attr = localName(p[0]);
          if (!nameIs(attr, "t") && !nameIs(attr, "ref")) appendKeptAttribute(array_->attributes, p[0], p[1]);
        }
        array_->cellMetadata = cellMetadata_;
      }
      else if (ft && std::strcmp(ft, "dataTable") == 0) lost.insert("データテーブル");
    } else if (nameIs(name, "is")) {
      inInline_ = true;
      inlineDepth_ = depth_;
      inlineRuns_.clear();
      plainT_.open = plainT_.pending = false;
    } else if (inInline_) {
      inline_.start(name);
      recordPlainT();
      if (nameIs(name, "t") && depth_ == inlineDepth_ + 1) {
        deferPlainT(a);
      } else {
        inlineRecorder_.start(name, a);  // local names: the sheet is written in the main namespace
      }
    }
  }

  // The next cell of the row being read; its buffers are those of an earlier row's cell, so the
  // values of a row of short texts and numbers are taken without allocating.
  CellData& nextRowCell() {
    SheetRow& row = *currentRow_;
    if (row.count == row.cells.size()) {
      row.cells.emplace_back();
      row.cellXf.push_back(kNoXf);
    }
    heldXf_ = &row.cellXf[row.count];
    ColumnCell& cell = row.cells[row.count++];
    cell.column = column_;
    cell.data.formula.clear();
    return cell.data;
  }

  void endRow() {
    inRow_ = false;
    currentRow_ = nullptr;
    if (rows_) rows_->done();
  }

  // The text the cell's buffer already holds, emptied, or a new one: a row of short texts is taken
  // without allocating.
  static std::string& heldText(CellData& data) {
    if (auto* held = std::get_if<std::string>(&data.value)) return *held;
    return data.value.emplace<std::string>();
  }
  static void setText(CellData& data, std::string_view text) { heldText(data).assign(text); }

  // An inline string's <t> right under <is> holds the whole text of a plain item; its XML is only
  // kept when the item turns out to have formatted runs, so it is made from the text then, not
  // while reading every cell.
  void deferPlainT(const XmlAttributes& a) {
    plainT_.open = true;
    plainT_.characters = false;
    plainT_.start = inline_.text.size();
    plainT_.attributes.clear();
    for (const char** p = a.raw(); p && *p; p += 2) {
      plainT_.attributes.append(p[0]).push_back('\0');
      plainT_.attributes.append(p[1]).push_back('\0');
    }
  }

  // Records the deferred <t> as the recorder would have: closed when it has ended, else left
  // open for what follows inside it.
  void recordPlainT() {
    if (!plainT_.open && !plainT_.pending) return;
    std::vector<const char*> pointers;
    for (size_t at = 0; at < plainT_.attributes.size(); at += std::strlen(plainT_.attributes.c_str() + at) + 1)
      pointers.push_back(plainT_.attributes.c_str() + at);
    pointers.push_back(nullptr);
    inlineRecorder_.start("t", XmlAttributes(pointers.data()));
    const size_t end = plainT_.pending ? plainT_.end : inline_.text.size();
    if (plainT_.characters) inlineRecorder_.characters(std::string_view(inline_.text).substr(plainT_.start, end - plainT_.start));
    if (plainT_.pending && inlineRecorder_.end("t")) inlineRecorder_.appendTo(inlineRuns_);
    plainT_.open = plainT_.pending = false;
  }

  void finishCell() {
    CellData scratch;
    heldXf_ = nullptr;
    CellData& data = sink_ ? scratch : nextRowCell();
    bool valued = false;
    auto where = [&] { return "シート「" + sheetName_ + "」のセル " + cellRef(row_, column_); };
    if (type_ == CellType::SharedString) {
      if (!value_.empty()) {
        int64_t index = integerOr(value_.c_str(), -1);
        if (index < 0 || static_cast<size_t>(index) >= strings_.size()) throw XlsxError(where() + " の共有文字列の番号が範囲外です");
        const std::string& text = strings_[static_cast<size_t>(index)];
        budget_.useSharedString(static_cast<size_t>(index), text.size());
        setText(data, text);
        valued = true;
        if (auto runs = runs_.find(static_cast<size_t>(index)); runs != runs_.end() && sheet_) {
          budget_.addKeptXml(runs->second.size() + text.size());
          extras_.richText[SheetExtras::key(row_, column_)] = RichText{text, runs->second};
        }
      }
    } else if (type_ == CellType::InlineString) {
      std::string& text = heldText(data);
      assignUnescapedXString(inline_.text, text);
      if (text.size() > kMaxCellCharacters) checkCellText(text, where());
      budget_.addText(text.size());
      if (inline_.rich && sheet_) {
        recordPlainT();
        budget_.addKeptXml(inlineRuns_.size() + text.size());
        extras_.richText[SheetExtras::key(row_, column_)] = RichText{text, std::move(inlineRuns_)};
      }
      valued = true;
    } else if (type_ == CellType::FormulaText || type_ == CellType::ErrorOrDate) {
      if (!value_.empty() || type_ == CellType::FormulaText) {
        std::string& text = heldText(data);
        assignUnescapedXString(value_, text);
        if (text.size() > kMaxCellCharacters) checkCellText(text, where());
        budget_.addText(text.size());
        valued = !text.empty() || !hasFormula_;
      }
    } else if (type_ == CellType::Boolean) {
      if (!value_.empty()) {
        data.value = value_ == "1" || value_ == "true";
        valued = true;
      }
    } else {
      if (!value_.empty()) {
        auto number = parseNumber(value_);
        if (!number) throw XlsxError(where() + " の数値 \"" + value_.substr(0, 40) + "\" が読めません");
        data.value = *number;
        valued = true;
      }
    }
    if (!valued) data.value = std::monostate{};
    if (hasFormula_) {
      if (sharedIndex_ >= 0) {
        if (!formula_.empty()) {
          budget_.addText(formula_.size());
          shared_[sharedIndex_] = {row_, column_, formula_};
          data.formula = formula_;
        } else if (auto it = shared_.find(sharedIndex_); it != shared_.end()) {
          // Each cell holds its own shifted copy: counted before it is made.
          auto& [row, column, text] = it->second;
          budget_.addText(text.size());
          data.formula = shiftFormula(text, row_ - row, column_ - column);
        }
      } else {
        budget_.addText(formula_.size());
        data.formula = formula_;
        if (array_ && sheet_) {
          array_->formula = formula_;
          budget_.addKeptXml(array_->formula.size() + array_->ref.size() + array_->attributes.size());
          extras_.arrayFormulas[SheetExtras::key(row_, column_)] = std::move(*array_);
        }
      }
      if (data.formula.size() > 8192 * 4) throw XlsxError(where() + " の数式が長すぎます");
    }
    if (styles_.xfStyles.empty()) {
      if (!heldXf_ || *heldXf_ != kPlainXf) data.style = CellStyle{};
      if (heldXf_) *heldXf_ = kPlainXf;
    } else {
      // A cell buffer keeps its style from the row before: most columns keep one format.
      if (!heldXf_ || *heldXf_ != xf_) data.style = styles_.xfStyles[static_cast<size_t>(xf_)];
      if (heldXf_) *heldXf_ = xf_;
      if (styles_.xfLossy[static_cast<size_t>(xf_)]) {
        extras_.originalXf[SheetExtras::key(row_, column_)] = static_cast<uint32_t>(xf_);
      }
    }
    if (sink_) sink_->cell(row_, column_, data);
  }

  Worksheet* sheet_;
  std::string sheetName_;
  SheetExtras& extras_;
  const StylesPart& styles_;
  const std::vector<std::string>& strings_;
  const std::unordered_map<size_t, std::string>& runs_;
  ReadBudget& budget_;
  int32_t maxRows_, maxColumns_;
  CellSink* sink_;
  XmlRecorder recorder_, viewRecorder_, inlineRecorder_;
  std::string inlineRuns_;  // the inline string's content as XML text
  std::string recordingName_;
  int depth_ = 0;
  int views_ = 0;
  std::string section_, activePane_;
  bool inSheetData_ = false;  // section_ is "sheetData", asked of every cell's events
  int32_t row_ = 0, column_ = 0;
  CellType type_ = CellType::Number;
  std::string value_, formula_, cellMetadata_;
  std::optional<ArrayFormula> array_;
  int64_t xf_ = 0, sharedIndex_ = -1;
  bool inValue_ = false, inFormula_ = false, inInline_ = false, hasFormula_ = false;
  TextCollector inline_;
  int inlineDepth_ = 0;  // of the <is> being read
  // The <t> right under <is>, its XML not made yet: its text in inline_.text from `start` (to
  // `end` once it has ended), its attributes as name and value each ended by a NUL.
  struct {
    bool open = false, pending = false, characters = false;
    size_t start = 0, end = 0;
    std::string attributes;
  } plainT_;
  std::map<int64_t, std::tuple<int32_t, int32_t, std::string>> shared_;
  // The rows on their way into the sheet (none when the cells go to a sink), and the row being
  // read among them.
  std::unique_ptr<SheetRows> rows_;
  SheetRow* currentRow_ = nullptr;
  int64_t* heldXf_ = nullptr;  // what the buffer of the cell being finished holds the style of
  bool inRow_ = false;
};

struct PendingComment {
  int32_t row, column;
  CellComment comment;
};

// Notes: text from the comments part, size and visibility from the legacy drawing.
void readNotes(const PackageReader& package, ReadBudget& budget, const Relationships& rels,
               const std::string& legacyDrawingId, Worksheet& sheet, std::set<std::string>& lost) {
  std::vector<PendingComment> notes;
  for (const auto& [id, r] : rels) {
    if (relTypeName(r.type) == "comments" && !r.external && package.has(r.target)) {
      for (auto& [cell, text] : readComments(package.read(r.target), r.target)) {
        checkCellText(text, "メモ " + cellRef(cell.row, cell.column));
        budget.addText(text.size());
        notes.push_back({cell.row, cell.column, CellComment{text}});
      }
    }
  }
  if (!legacyDrawingId.empty()) {
    auto r = rels.find(legacyDrawingId);
    if (r != rels.end() && !r->second.external && package.has(r->second.target)) {
      NoteShapes vml;
      try {
        readNoteShapes(package.read(r->second.target), r->second.target, vml);
      } catch (const XlsxError&) {
        // Old legacy drawings are not always well-formed XML; the notes keep their default size.
      }
      if (vml.otherShapes) lost.insert("フォームコントロール");
      for (const auto& shape : vml.shapes) {
        for (auto& note : notes) {
          if (shape.note && note.row == shape.row + 1 && note.column == shape.column + 1) {
            note.comment.visible = shape.visible;
            if (shape.width > 0) note.comment.width = shape.width;
            if (shape.height > 0) note.comment.height = shape.height;
          }
        }
      }
    }
  }
  for (const auto& note : notes) sheet.setComment(note.row, note.column, note.comment);
}

// Links to a place in the workbook go to the model; links to the outside are kept beside it.
void readLinks(const std::vector<LinkRead>& links, const Relationships& rels, Worksheet& sheet, SheetExtras& extras) {
  for (const auto& [ref, location, id, display, tooltip] : links) {
    auto cell = parseRangeRef(ref);
    if (!cell || !cell->first.row || !cell->first.column) continue;
    if (!location.empty() && id.empty()) {
      sheet.addHyperlink(cell->first.row, cell->first.column, Hyperlink{location, display});
    } else if (auto r = rels.find(id); r != rels.end() && r->second.external) {
      const std::string& target = r->second.target;
      if (target.size() > 1 && target.front() == '#') {
        // Some writers put a place in the workbook as a target "#Sheet!A1".
        std::string text = display;
        if (text.empty()) {
          CellValue shown = sheet.value(cell->first.row, cell->first.column);
          if (auto* shownText = std::get_if<std::string>(&shown)) text = *shownText;
        }
        sheet.addHyperlink(cell->first.row, cell->first.column, Hyperlink{target.substr(1), text});
      } else {
        extras.externalLinks.push_back({cell->first.row, cell->first.column, ref, target, display, tooltip});
      }
    }
  }
}

// The drawing: its lines go to the model, its other objects are kept with the parts they name.
void readDrawingPart(const WorksheetContext& context, const Relationships& rels, const std::string& drawingId,
                     Worksheet& sheet, SheetExtras& extras) {
  if (drawingId.empty()) return;
  auto r = rels.find(drawingId);
  if (r == rels.end() || r->second.external || !context.package.has(r->second.target)) return;
  const std::string& part = r->second.target;
  DrawingRead drawing = readDrawing(context.package.read(part), part);
  for (const auto& line : drawing.lines) addDrawnLine(sheet, line);
  if (drawing.others.empty()) return;
  for (const KeptAnchor& anchor : drawing.others) {
    for (const std::string& piece : anchor.pieces) context.budget.addKeptXml(piece.size());
  }
  extras.anchors = std::move(drawing.others);
  extras.drawingNamespaces = std::move(drawing.namespaces);
  for (const auto& [id, target] : context.package.relationshipsOf(part)) {
    if (context.carrier.carry(target)) extras.drawingRels.push_back(target);
  }
}

// The sheet's relationships to parts the model does not read (tables, pivot tables, printer
// settings, ...) are carried with their parts; a kept element naming one that is not carried
// is left out and told.
void carrySheetParts(const WorksheetContext& context, const Relationships& rels, const std::string& drawingId,
                     const std::string& legacyDrawingId, SheetExtras& extras, std::set<std::string>& lost) {
  std::set<std::string> carried;
  for (const auto& [id, r] : rels) {
    std::string_view type = relTypeName(r.type);
    if (id == drawingId || id == legacyDrawingId || nameIs(type, "comments") || nameIs(type, "hyperlink")) continue;
    if (nameIs(type, "table") && !r.external && context.package.has(r.target) && !context.carrier.isModelled(r.target)) {
      // A table is the sheet's own: it moves with the sheet's rows, so the sheet holds it.
      std::string xml = context.package.read(r.target);
      context.budget.addKeptXml(xml.size());
      extras.tables[r.target] = CarriedPart{std::move(xml), context.package.contentTypeOf(r.target)};
      context.carrier.modelled(r.target);
      extras.rels.push_back(r);
      carried.insert(id);
    } else if (context.carrier.carry(r)) {
      extras.rels.push_back(r);
      carried.insert(id);
    }
  }
  std::vector<KeptElement> kept;
  for (KeptElement& e : extras.elements) {
    bool named = true;
    for (const std::string& id : namedRelationships(e.xml)) named = named && carried.count(id) > 0;
    if (named) {
      kept.push_back(std::move(e));
    } else if (e.name == "pageSetup") {
      // The page setup stays without the printer's own settings it names.
      size_t at = e.xml.find(" r:id=\"");
      e.xml.erase(at, e.xml.find('"', at + 7) + 1 - at);
      lost.insert("プリンター固有の設定");
      kept.push_back(std::move(e));
    } else {
      lost.insert("要素 " + e.name);
    }
  }
  extras.elements = std::move(kept);
}

}  // namespace

bool readWorksheet(const WorksheetContext& context, Worksheet& sheet, const std::string& name, const std::string& part,
                   int32_t maxRows, int32_t maxColumns) {
  auto extras = std::make_shared<SheetExtras>();
  WorksheetHandler handler(&sheet, name, *extras, context, maxRows, maxColumns, nullptr);
  parseXml(context.package.stream(part), handler, part);
  handler.finishRows();

  Relationships rels = context.package.relationshipsOf(part);
  for (const auto& [id, r] : rels) {
    if (!r.external && (id == handler.drawingId || id == handler.legacyDrawingId || relTypeName(r.type) == "comments")) {
      context.carrier.modelled(r.target);
    }
  }
  readNotes(context.package, context.budget, rels, handler.legacyDrawingId, sheet, handler.lost);
  readLinks(handler.links, rels, sheet, *extras);
  readDrawingPart(context, rels, handler.drawingId, sheet, *extras);
  carrySheetParts(context, rels, handler.drawingId, handler.legacyDrawingId, *extras, handler.lost);

  if (!handler.selection.empty()) sheet.setSelection(handler.selection);
  for (const auto& what : handler.lost) extras->notKept.push_back(what);
  if (!extras->elements.empty() || !extras->originalXf.empty() || !extras->originalColumnXf.empty() ||
      !extras->originalRowXf.empty() || !extras->externalLinks.empty() ||
      !extras->notKept.empty() || !extras->sheetViewAttributes.empty() || !extras->pane.empty() ||
      !extras->namespaces.empty() || !extras->rels.empty() || !extras->anchors.empty() ||
      !extras->richText.empty() || !extras->arrayFormulas.empty()) {
    sheet.setFileExtras(extras);
  }
  return handler.tabSelected;
}

void streamWorksheetCells(const WorksheetContext& context, const std::string& name, const std::string& part,
                          CellSink& sink) {
  SheetExtras extras;
  WorksheetHandler handler(nullptr, name, extras, context, kMaxRows, kMaxColumns, &sink);
  parseXml(context.package.stream(part), handler, part);
}

}  // namespace tabrix::xlsx

// Opening an .xlsx file into a workbook of the application.

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "platform/text_encoding.h"
#include "platform/xlsx/formula_shift.h"
#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/zip_archive.h"

namespace tabrix::xlsx {

namespace {

constexpr size_t kMaxCellCharacters = 32767;
constexpr size_t kMaxCellBytes = kMaxCellCharacters * 4 + 65536;  // UTF-8 bytes, with room for escapes

int64_t toInt(const char* text, int64_t fallback = 0) {
  if (!text) return fallback;
  int64_t value = fallback;
  auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
  return ec == std::errc() ? value : fallback;
}

double toDouble(const char* text, double fallback = 0) {
  if (!text) return fallback;
  auto value = parseNumber(text);
  return value ? *value : fallback;
}

bool isTrue(const char* text) { return text && (std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0); }

// The folder of a part ("xl/worksheets/sheet1.xml" -> "xl/worksheets/").
std::string folderOf(const std::string& part) {
  size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name: relative to the source's folder, or from the root.
std::string resolveTarget(const std::string& sourcePart, std::string_view target) {
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                 : folderOf(sourcePart) + std::string(target);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string piece = joined.substr(start, slash - start);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string relsPartOf(const std::string& part) {
  size_t slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + name + ".rels";
}

struct Relationship {
  std::string type, target;  // target resolved to a part name, or the URL of an external one
  bool external = false;
};

std::string_view relTypeName(std::string_view type) {
  size_t slash = type.rfind('/');
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

// Collects the text of every <t> under the current element, skipping phonetic runs.
struct TextCollector {
  int phonetic = 0;
  bool inT = false;
  std::string text;
  bool rich = false;

  void start(std::string_view name) {
    if (name == "rPh") ++phonetic;
    else if (name == "t" && phonetic == 0) inT = true;
    else if (name == "rPr") rich = true;
  }
  void end(std::string_view name) {
    if (name == "rPh") --phonetic;
    else if (name == "t") inT = false;
  }
  void characters(std::string_view t) {
    if (inT) text.append(t);
  }
};

void checkCellText(const std::string& text, const std::string& where) {
  if (text.size() > kMaxCellCharacters && utf8Length(text) > kMaxCellCharacters) {
    throw XlsxError(where + " の文字列が 32767 文字を超えています");
  }
}

class Loader;

struct SharedStrings : XmlHandler {
  std::vector<std::string> strings;
  TextCollector collector;
  bool inItem = false;
  bool rich = false;

  void startElement(std::string_view qname, const XmlAttributes&) override {
    std::string_view name = localName(qname);
    if (name == "si") {
      inItem = true;
      collector = TextCollector{};
    } else if (inItem) {
      collector.start(name);
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "si") {
      std::string text = unescapeXString(collector.text);
      checkCellText(text, "共有文字列 " + std::to_string(strings.size()));
      rich = rich || collector.rich;
      strings.push_back(std::move(text));
      inItem = false;
    } else if (inItem) {
      collector.end(name);
    }
  }
  void characters(std::string_view text) override {
    if (inItem) collector.characters(text);
    if (collector.text.size() > kMaxCellBytes) {
      throw XlsxError("共有文字列 " + std::to_string(strings.size()) + " の文字列が 32767 文字を超えています");
    }
  }
};

// Sheet elements kept as they were (they hold no references to other parts).
bool keptSheetElement(std::string_view name) {
  static const std::set<std::string_view> kKept = {
      "sheetPr", "sheetFormatPr", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
      "sortState", "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
      "dataValidations", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
      "cellWatches", "ignoredErrors", "smartTags", "webPublishItems", "extLst"};
  return kKept.count(name) > 0;
}

// What the model cannot hold, by sheet element.
const char* lostSheetElement(std::string_view name) {
  if (name == "legacyDrawingHF") return "ヘッダー・フッターの画像";
  if (name == "picture") return "背景の画像";
  if (name == "oleObjects") return "埋め込みオブジェクト";
  if (name == "controls") return "コントロール";
  if (name == "tableParts") return "テーブル";
  if (name == "customProperties") return "ユーザー設定プロパティ";
  return nullptr;
}

struct PendingComment {
  int32_t row, column;
  CellComment comment;
};

class SheetHandler : public XmlHandler {
 public:
  // Cells go to the sink when there is one, else to the sheet.
  SheetHandler(Worksheet* sheet, std::string sheetName, SheetExtras& extras, const StylesPart& styles,
               const std::vector<std::string>& strings, int32_t maxRows, int32_t maxColumns, CellSink* sink)
      : sheet_(sheet), sheetName_(std::move(sheetName)), extras_(extras), styles_(styles), strings_(strings),
        maxRows_(maxRows), maxColumns_(maxColumns), sink_(sink) {}

  std::string drawingId, legacyDrawingId;
  std::vector<CellRect> selection;
  bool tabSelected = false;
  std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>> links;  // ref, location, id, display, tooltip
  std::set<std::string> lost;

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    ++depth_;
    if (recorder_.active()) {
      recorder_.start(qname, a);
      return;
    }
    std::string_view name = localName(qname);
    if (depth_ == 1) {
      for (const char** p = a.raw(); p && *p; p += 2) {
        if (std::strncmp(*p, "xmlns", 5) == 0 || localName(*p) == "Ignorable") {
          extras_.namespaces += std::string(" ") + *p + "=\"" + escaped(p[1], true, false) + '"';
        }
      }
      return;
    }
    if (depth_ == 2) {
      section_ = std::string(name);
      if (keptSheetElement(name)) {
        recorder_.start(qname, a);
        recordingName_ = section_;
      } else if (name == "drawing") {
        if (const char* id = a.get("id")) drawingId = id;
      } else if (name == "legacyDrawing") {
        if (const char* id = a.get("id")) legacyDrawingId = id;
      } else if (const char* what = lostSheetElement(name)) {
        lost.insert(what);
      }
      return;
    }
    if (section_ == "sheetData") sheetData(name, a);
    else if (section_ == "cols" && name == "col") column(a);
    else if (section_ == "sheetViews") sheetView(qname, name, a);
    else if (section_ == "hyperlinks" && name == "hyperlink") {
      auto get = [&](const char* n) { const char* v = a.get(n); return std::string(v ? v : ""); };
      links.emplace_back(get("ref"), get("location"), get("id"), get("display"), get("tooltip"));
    }
  }

  void endElement(std::string_view qname) override {
    --depth_;
    if (recorder_.active()) {
      if (recorder_.end(qname)) keep(recordingName_, recorder_.take());
      return;
    }
    std::string_view name = localName(qname);
    if (section_ == "sheetData") {
      if (name == "c") finishCell();
      else if (name == "v") inValue_ = false;
      else if (name == "f") inFormula_ = false;
      else if (inInline_) {
        if (name == "is") inInline_ = false;
        else inline_.end(name);
      }
    } else if (section_ == "sheetViews" && viewRecorder_.active()) {
      if (viewRecorder_.end(qname)) extras_.pane = viewRecorder_.take();
    }
  }

  void characters(std::string_view text) override {
    if (recorder_.active()) recorder_.characters(text);
    else if (inValue_) value_.append(text);
    else if (inFormula_) formula_.append(text);
    else if (inInline_) inline_.characters(text);
    // Stop a huge text early rather than after holding all of it.
    if (value_.size() + formula_.size() + inline_.text.size() > kMaxCellBytes) {
      throw XlsxError("シート「" + sheetName_ + "」のセル " + cellRef(row_, column_) + " の文字列が 32767 文字を超えています");
    }
  }

 private:
  void keep(const std::string& name, std::string xml) {
    if (xml.find(" r:id=\"") != std::string::npos) {
      if (name == "pageSetup") {
        // The printer's own settings part is not kept; the page setup itself is.
        size_t at = xml.find(" r:id=\"");
        xml.erase(at, xml.find('"', at + 7) + 1 - at);
        lost.insert("プリンター固有の設定");
      } else {
        lost.insert("要素 " + name);
        return;
      }
    }
    extras_.elements.push_back({name, std::move(xml)});
  }

  void column(const XmlAttributes& a) {
    int64_t min = toInt(a.get("min"), 0), max = toInt(a.get("max"), 0);
    if (min < 1 || max < min || max > kMaxColumns) throw XlsxError("列の範囲が正しくありません（" + std::to_string(min) + "〜" + std::to_string(max) + "）");
    if (isTrue(a.get("hidden"))) lost.insert("非表示の列");
    int64_t xf = toInt(a.get("style"), 0);
    if (xf > 0 && static_cast<size_t>(xf) < styles_.xfStyles.size() && sheet_) {
      if (styles_.xfLossy[static_cast<size_t>(xf)]) lost.insert("列全体の書式の一部（モデルにない書式）");
      for (int64_t c = min; c <= std::min<int64_t>(max, maxColumns_); ++c) {
        sheet_->setColumnStyle(static_cast<int32_t>(c), styles_.xfStyles[static_cast<size_t>(xf)]);
      }
    }
    if (isTrue(a.get("customWidth")) && a.get("width")) {
      double width = toDouble(a.get("width"));
      // Back from the file's width (characters plus padding) to characters, to the hundredth.
      double characters = std::max(0.0, std::round((width * 7.0 - 5.0) / 7.0 * 100.0) / 100.0);
      if (!sheet_) return;
      for (int64_t c = min; c <= std::min<int64_t>(max, maxColumns_); ++c) sheet_->setColumnWidth(static_cast<int32_t>(c), characters);
    }
  }

  void sheetView(std::string_view qname, std::string_view name, const XmlAttributes& a) {
    if (viewRecorder_.active()) {
      viewRecorder_.start(qname, a);
      return;
    }
    ++views_;
    if (views_ > 1 && name == "sheetView") return;  // only the first window's view is kept
    if (name == "sheetView") {
      tabSelected = isTrue(a.get("tabSelected"));
      for (const char** p = a.raw(); p && *p; p += 2) {
        std::string_view attr = localName(*p);
        if (attr == "tabSelected" || attr == "workbookViewId") continue;
        extras_.sheetViewAttributes += std::string(" ") + *p + "=\"" + escaped(p[1], true, false) + '"';
      }
    } else if (name == "pane") {
      viewRecorder_.start(qname, a);
      if (const char* pane = a.get("activePane")) activePane_ = pane;
    } else if (name == "selection") {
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
    if (name == "row") {
      int64_t r = a.get("r") ? toInt(a.get("r"), -1) : row_ + 1;
      if (r < 1 || r > kMaxRows || r > maxRows_) throw XlsxError("行番号 " + std::to_string(r) + " はシートの範囲外です");
      if (r <= row_) throw XlsxError("行 " + std::to_string(r) + " の順序が正しくありません");
      row_ = static_cast<int32_t>(r);
      column_ = 0;
      if (isTrue(a.get("customHeight")) && a.get("ht")) {
        double height = toDouble(a.get("ht"), -1);
        if (height < 0 || height > 409.5) throw XlsxError("行 " + std::to_string(r) + " の高さが正しくありません");
        if (sheet_) sheet_->setRowHeight(row_, height);
      }
      if (isTrue(a.get("hidden"))) lost.insert("非表示の行");
      int64_t xf = toInt(a.get("s"), 0);
      if (isTrue(a.get("customFormat")) && xf > 0 && static_cast<size_t>(xf) < styles_.xfStyles.size() && sheet_) {
        if (styles_.xfLossy[static_cast<size_t>(xf)]) lost.insert("行全体の書式の一部（モデルにない書式）");
        sheet_->setRowStyle(row_, styles_.xfStyles[static_cast<size_t>(xf)]);
      }
    } else if (name == "c") {
      if (row_ == 0) throw XlsxError("行の外にセルがあります");
      if (const char* ref = a.get("r")) {
        auto parts = parseCellRef(ref);
        if (!parts || parts->row != row_ || parts->column == 0) throw XlsxError("セル番地 " + std::string(ref) + " が正しくありません");
        if (parts->column <= column_) throw XlsxError("セル " + std::string(ref) + " の順序が正しくありません");
        column_ = parts->column;
      } else {
        ++column_;
      }
      if (column_ > kMaxColumns || column_ > maxColumns_) throw XlsxError("列番号 " + std::to_string(column_) + " はシートの範囲外です");
      const char* t = a.get("t");
      type_ = t ? t : "n";
      xf_ = static_cast<int64_t>(toInt(a.get("s"), 0));
      if (xf_ < 0 || (!styles_.xfStyles.empty() && static_cast<size_t>(xf_) >= styles_.xfStyles.size())) xf_ = 0;
      value_.clear();
      formula_.clear();
      hasFormula_ = false;
      sharedIndex_ = -1;
      inline_ = TextCollector{};
    } else if (name == "v") {
      inValue_ = true;
    } else if (name == "f") {
      inFormula_ = true;
      hasFormula_ = true;
      const char* ft = a.get("t");
      if (ft && std::strcmp(ft, "shared") == 0) sharedIndex_ = toInt(a.get("si"), -1);
      else if (ft && std::strcmp(ft, "array") == 0) lost.insert("配列数式（通常の数式として保存）");
      else if (ft && std::strcmp(ft, "dataTable") == 0) lost.insert("データテーブル");
    } else if (name == "is") {
      inInline_ = true;
    } else if (inInline_) {
      inline_.start(name);
    }
  }

  void finishCell() {
    CellData data;
    auto where = [&] { return "シート「" + sheetName_ + "」のセル " + cellRef(row_, column_); };
    if (type_ == "s") {
      if (!value_.empty()) {
        int64_t index = toInt(value_.c_str(), -1);
        if (index < 0 || static_cast<size_t>(index) >= strings_.size()) throw XlsxError(where() + " の共有文字列の番号が範囲外です");
        data.value = strings_[static_cast<size_t>(index)];
      }
    } else if (type_ == "inlineStr") {
      std::string text = unescapeXString(inline_.text);
      if (text.size() > kMaxCellCharacters) checkCellText(text, where());
      data.value = std::move(text);
    } else if (type_ == "str" || type_ == "e" || type_ == "d") {
      if (!value_.empty() || type_ == "str") {
        std::string text = unescapeXString(value_);
        if (text.size() > kMaxCellCharacters) checkCellText(text, where());
        if (!text.empty() || !hasFormula_) data.value = std::move(text);
      }
    } else if (type_ == "b") {
      if (!value_.empty()) data.value = value_ == "1" || value_ == "true";
    } else {
      if (!value_.empty()) {
        auto number = parseNumber(value_);
        if (!number) throw XlsxError(where() + " の数値 \"" + value_.substr(0, 40) + "\" が読めません");
        data.value = *number;
      }
    }
    if (hasFormula_) {
      if (sharedIndex_ >= 0) {
        if (!formula_.empty()) {
          shared_[sharedIndex_] = {row_, column_, formula_};
          data.formula = formula_;
        } else if (auto it = shared_.find(sharedIndex_); it != shared_.end()) {
          auto& [row, column, text] = it->second;
          data.formula = shiftFormula(text, row_ - row, column_ - column);
        }
      } else {
        data.formula = formula_;
      }
      if (data.formula.size() > 8192 * 4) throw XlsxError(where() + " の数式が長すぎます");
    }
    if (!styles_.xfStyles.empty()) {
      data.style = styles_.xfStyles[static_cast<size_t>(xf_)];
      if (styles_.xfLossy[static_cast<size_t>(xf_)]) {
        extras_.originalXf[SheetExtras::key(row_, column_)] = static_cast<uint32_t>(xf_);
      }
    }
    if (sink_) sink_->cell(row_, column_, data);
    else sheet_->setCell(row_, column_, data);
  }

  Worksheet* sheet_;
  std::string sheetName_;
  SheetExtras& extras_;
  const StylesPart& styles_;
  const std::vector<std::string>& strings_;
  int32_t maxRows_, maxColumns_;
  CellSink* sink_;
  XmlRecorder recorder_, viewRecorder_;
  std::string recordingName_;
  int depth_ = 0;
  int views_ = 0;
  std::string section_, activePane_;
  int32_t row_ = 0, column_ = 0;
  std::string type_, value_, formula_;
  int64_t xf_ = 0, sharedIndex_ = -1;
  bool inValue_ = false, inFormula_ = false, inInline_ = false, hasFormula_ = false;
  TextCollector inline_;
  std::map<int64_t, std::tuple<int32_t, int32_t, std::string>> shared_;
};

// Relationships part -> id -> relationship.
class RelsHandler : public XmlHandler {
 public:
  RelsHandler(const std::string& source, std::map<std::string, Relationship>& out) : source_(source), out_(out) {}
  void startElement(std::string_view qname, const XmlAttributes& a) override {
    if (localName(qname) != "Relationship") return;
    const char* id = a.get("Id");
    const char* type = a.get("Type");
    const char* target = a.get("Target");
    if (!id || !type || !target) return;
    const char* mode = a.get("TargetMode");
    Relationship r;
    r.type = type;
    r.external = mode && std::strcmp(mode, "External") == 0;
    r.target = r.external ? std::string(target) : resolveTarget(source_, target);
    out_[id] = std::move(r);
  }
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

 private:
  const std::string& source_;
  std::map<std::string, Relationship>& out_;
};

struct SheetEntry {
  std::string name, relId;
  bool hidden = false;
};

class WorkbookHandler : public XmlHandler {
 public:
  explicit WorkbookHandler(BookExtras& extras) : extras_(extras) {}
  std::vector<SheetEntry> sheets;
  int64_t activeTab = 0;
  std::set<std::string> lost;

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    ++depth_;
    if (recorder_.active()) {
      recorder_.start(qname, a);
      return;
    }
    std::string_view name = localName(qname);
    if (depth_ == 1) {
      for (const char** p = a.raw(); p && *p; p += 2) {
        if (std::strncmp(*p, "xmlns", 5) == 0 || localName(*p) == "Ignorable") {
          extras_.namespaces += std::string(" ") + *p + "=\"" + escaped(p[1], true, false) + '"';
        }
      }
    } else if (depth_ == 2) {
      if (name == "workbookPr" || name == "workbookProtection" || name == "definedNames" || name == "calcPr" ||
          name == "fileSharing") {
        recorder_.start(qname, a);
        recording_ = std::string(name);
      } else if (name == "externalReferences") {
        lost.insert("外部ブックへのリンク");
      } else if (name == "pivotCaches") {
        lost.insert("ピボットテーブル");
      } else if (name == "customWorkbookViews") {
        lost.insert("ユーザー設定のビュー");
      }
    } else if (depth_ == 3 && name == "sheet") {
      SheetEntry e;
      const char* n = a.get("name");
      const char* id = a.get("id");
      if (!n || !id) throw XlsxError("シートの名前か参照がありません");
      e.name = n;
      e.relId = id;
      const char* state = a.get("state");
      e.hidden = state && std::strcmp(state, "visible") != 0;
      if (state && std::strcmp(state, "veryHidden") == 0) lost.insert("シート「" + e.name + "」の完全な非表示（非表示として保存）");
      sheets.push_back(std::move(e));
    } else if (depth_ == 3 && name == "workbookView" && !seenView_) {
      seenView_ = true;
      activeTab = toInt(a.get("activeTab"), 0);
    }
  }
  void endElement(std::string_view qname) override {
    --depth_;
    if (recorder_.active() && recorder_.end(qname)) extras_.elements.push_back({recording_, recorder_.take()});
  }
  void characters(std::string_view text) override {
    if (recorder_.active()) recorder_.characters(text);
  }

 private:
  BookExtras& extras_;
  XmlRecorder recorder_;
  std::string recording_;
  int depth_ = 0;
  bool seenView_ = false;
};

// The notes part: cell -> text.
class CommentsHandler : public XmlHandler {
 public:
  std::vector<std::pair<CellRefParts, std::string>> notes;
  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    if (name == "comment") {
      const char* ref = a.get("ref");
      auto parts = ref ? parseCellRef(ref) : std::nullopt;
      if (!parts || !parts->row || !parts->column) throw XlsxError("メモのセル番地が正しくありません");
      current_ = *parts;
      inComment_ = true;
      text_ = TextCollector{};
    } else if (inComment_) {
      text_.start(name);
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "comment") {
      notes.emplace_back(current_, unescapeXString(text_.text));
      inComment_ = false;
    } else if (inComment_) {
      text_.end(name);
    }
  }
  void characters(std::string_view t) override {
    if (inComment_) text_.characters(t);
  }

 private:
  CellRefParts current_;
  bool inComment_ = false;
  TextCollector text_;
};

// The legacy drawing of notes: each note's size and whether it is shown.
class VmlHandler : public XmlHandler {
 public:
  struct Shape {
    int32_t row = -1, column = -1;
    bool visible = false, note = false;
    double width = 0, height = 0;
  };
  std::vector<Shape> shapes;
  bool otherShapes = false;

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    if (name == "shape") {
      shapes.emplace_back();
      inShape_ = true;
      if (const char* style = a.get("style")) readStyle(style, shapes.back());
    } else if (inShape_ && name == "ClientData") {
      const char* type = a.get("ObjectType");
      shapes.back().note = type && std::strcmp(type, "Note") == 0;
      if (!shapes.back().note) otherShapes = true;
    } else if (inShape_) {
      field_ = std::string(name);
      if (name == "Visible") shapes.back().visible = true;
      text_.clear();
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "shape") inShape_ = false;
    else if (inShape_ && name == field_) {
      if (name == "Row") shapes.back().row = static_cast<int32_t>(toInt(text_.c_str(), -1));
      else if (name == "Column") shapes.back().column = static_cast<int32_t>(toInt(text_.c_str(), -1));
      field_.clear();
    }
  }
  void characters(std::string_view t) override {
    if (!field_.empty()) text_.append(t);
  }

 private:
  static void readStyle(std::string_view style, Shape& shape) {
    while (!style.empty()) {
      size_t semi = style.find(';');
      std::string_view item = style.substr(0, semi);
      size_t colon = item.find(':');
      if (colon != std::string_view::npos) {
        std::string_view key = item.substr(0, colon), value = item.substr(colon + 1);
        double factor = 1.0;
        if (value.ends_with("pt")) value.remove_suffix(2);
        else if (value.ends_with("px")) {
          value.remove_suffix(2);
          factor = 0.75;
        } else if (value.ends_with("in")) {
          value.remove_suffix(2);
          factor = 72.0;
        }
        auto number = parseNumber(value);
        if (key == "width" && number) shape.width = *number * factor;
        else if (key == "height" && number) shape.height = *number * factor;
        else if (key == "visibility") shape.visible = value == "visible";
      }
      if (semi == std::string_view::npos) break;
      style.remove_prefix(semi + 1);
    }
  }
  bool inShape_ = false;
  std::string field_, text_;
};

// The drawing of a sheet: its lines; anything else is counted as lost.
class DrawingHandler : public XmlHandler {
 public:
  struct Line {
    int64_t from[4] = {0, 0, 0, 0}, to[4] = {0, 0, 0, 0};  // col, colOff, row, rowOff
    LineShape shape;
    bool isLine = false;
  };
  std::vector<Line> lines;
  bool others = false;

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    ++depth_;
    if (depth_ == 2) {
      anchor_ = Line{};
      anchor_.shape.weight = 0.75;
      if (name != "twoCellAnchor") others = true;
      inAnchor_ = name == "twoCellAnchor";
      return;
    }
    if (!inAnchor_) return;
    if (depth_ == 3) {
      if (name == "from") point_ = anchor_.from;
      else if (name == "to") point_ = anchor_.to;
      else {
        point_ = nullptr;
        if (name == "cxnSp" || name == "sp") shape_ = true;
        else if (name != "clientData") others = true;
      }
      return;
    }
    if (point_ && depth_ == 4) {
      field_ = std::string(name);
      text_.clear();
      return;
    }
    if (!shape_) return;
    if (name == "cNvPr" && a.get("name")) anchor_.shape.name = a.get("name");
    else if (name == "xfrm") {
      anchor_.shape.horizontalFlip = isTrue(a.get("flipH"));
      anchor_.shape.verticalFlip = isTrue(a.get("flipV"));
    } else if (name == "prstGeom") {
      const char* prst = a.get("prst");
      anchor_.isLine = prst && (std::strcmp(prst, "line") == 0 || std::strcmp(prst, "straightConnector1") == 0);
    } else if (name == "ln") {
      inLine_ = true;
      if (a.get("w")) anchor_.shape.weight = static_cast<double>(toInt(a.get("w"), 9525)) / ooxml::kEmuPerPoint;
    } else if (inLine_ && name == "srgbClr" && a.get("val")) {
      uint32_t rgb = 0;
      std::string_view v = a.get("val");
      std::from_chars(v.data(), v.data() + v.size(), rgb, 16);
      anchor_.shape.rgbColor = rgb;
    } else if (inLine_ && name == "tailEnd") {
      const char* type = a.get("type");
      std::string_view t = type ? type : "none";
      anchor_.shape.endArrowheadStyle = t == "triangle" ? 2 : t == "arrow" ? 3 : t == "stealth" ? 4 : t == "diamond" ? 5 : t == "oval" ? 6 : 0;
    } else if (name == "txBody") {
      anchor_.isLine = false;  // a shape with text is not a plain line
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (point_ && depth_ == 4) {
      int64_t v = toInt(text_.c_str(), 0);
      if (field_ == "col") point_[0] = v;
      else if (field_ == "colOff") point_[1] = v;
      else if (field_ == "row") point_[2] = v;
      else if (field_ == "rowOff") point_[3] = v;
      field_.clear();
    }
    if (name == "ln") inLine_ = false;
    if (depth_ == 3 && (name == "cxnSp" || name == "sp")) shape_ = false;
    if (depth_ == 2 && inAnchor_) {
      if (anchor_.isLine) lines.push_back(anchor_);
      else others = true;
      inAnchor_ = false;
    }
    --depth_;
  }
  void characters(std::string_view t) override {
    if (!field_.empty()) text_.append(t);
  }

 private:
  int depth_ = 0;
  Line anchor_;
  bool inAnchor_ = false, shape_ = false, inLine_ = false;
  int64_t* point_ = nullptr;
  std::string field_, text_;
};

class Loader {
 public:
  Loader(ZipReader& zip, const OpenOptions& options) : zip_(zip), options_(options) {}

  // Builds the file's sheets into `book` (after the sheets it has), or streams the cells to `sink`.
  void load(Workbook* book, CellSink* sink) {
    auto extras = std::make_shared<BookExtras>();
    std::map<std::string, Relationship> packageRels;
    readRels("", packageRels);
    std::string bookPart;
    for (const auto& [id, r] : packageRels) {
      if (relTypeName(r.type) == "officeDocument" && !r.external) bookPart = r.target;
    }
    if (bookPart.empty() && zip_.has("xl/workbook.xml")) bookPart = "xl/workbook.xml";
    if (bookPart.empty() || !zip_.has(bookPart)) {
      throw XlsxError("Excel ブック（.xlsx）ではありません（ブック本体の部品がありません）");
    }
    if (zip_.has("xl/vbaProject.bin")) extras->notKept.push_back("マクロ（VBA）");

    WorkbookHandler bookHandler(*extras);
    parseXml(small(bookPart), bookHandler, bookPart);
    for (const auto& what : bookHandler.lost) extras->notKept.push_back(what);
    if (bookHandler.sheets.empty()) throw XlsxError("シートが一つもありません");

    std::map<std::string, Relationship> bookRels;
    readRels(bookPart, bookRels);
    std::vector<std::string> strings;
    for (const auto& [id, r] : bookRels) {
      std::string_view type = relTypeName(r.type);
      if (r.external) continue;
      if (type == "styles") {
        if (auto xml = optionalSmall(r.target)) {
          extras->styles = parseStylesPart(*xml);
          extras->hasStyles = true;
        }
      } else if (type == "sharedStrings") {
        if (zip_.has(r.target)) {
          SharedStrings handler;
          parseXml(zip_.open(r.target, options_.maxPartBytes), handler, r.target);
          strings = std::move(handler.strings);
          if (handler.rich) extras->notKept.push_back("文字ごとの書式（セル内の一部の文字の書式）");
        }
      } else if (type == "theme") {
        // Kept formats may name the theme's colours and fonts.
        if (auto xml = optionalSmall(r.target)) extras->theme = std::move(*xml);
      } else if (type == "worksheet" || type == "calcChain" || type == "chartsheet" || type == "dialogsheet" ||
                 type == "macrosheet") {
      } else if (type == "vbaProject") {
      } else if (type == "connections") {
        extras->notKept.push_back("外部データ接続");
      } else if (type == "externalLink" || type == "pivotCacheDefinition") {
      } else {
        extras->notKept.push_back("部品 " + r.target);
      }
    }
    const StylesPart& styles = extras->styles;

    std::vector<Worksheet*> created;
    std::vector<Worksheet*> selected;
    Worksheet* active = nullptr;
    int64_t index = 0;
    for (const SheetEntry& entry : bookHandler.sheets) {
      auto rel = bookRels.find(entry.relId);
      if (rel == bookRels.end() || rel->second.external) throw XlsxError("シート「" + entry.name + "」の部品が見つかりません");
      std::string_view type = relTypeName(rel->second.type);
      if (type != "worksheet") {
        extras->notKept.push_back(type == "chartsheet" ? "グラフシート「" + entry.name + "」" : "シート「" + entry.name + "」（ワークシート以外）");
        ++index;
        continue;
      }
      if (sink) {
        sink->sheet(entry.name);
        readSheet(nullptr, entry.name, rel->second.target, styles, strings, kMaxRows, kMaxColumns, sink);
      } else {
        Worksheet* after = !created.empty() ? created.back() : book->sheetCount() > 0 ? &book->sheet(book->sheetCount()) : nullptr;
        Worksheet* sheet = &book->addSheet(after, entry.name);
        if (sheet->name() != entry.name) sheet->setName(entry.name);
        created.push_back(sheet);
        Application& app = book->application();
        bool tabSelected = readSheet(sheet, entry.name, rel->second.target, styles, strings, app.maxRows(),
                                     app.maxColumns(), nullptr);
        if (entry.hidden) sheet->setVisible(false);
        if (tabSelected) selected.push_back(sheet);
        if (index == bookHandler.activeTab) active = sheet;
      }
      ++index;
    }
    if (sink) return;
    if (created.empty()) throw XlsxError("ワークシートが一つもありません");
    if (!active) active = created.front();
    book->setActiveSheet(*active);
    if (std::find(selected.begin(), selected.end(), active) == selected.end()) selected.insert(selected.begin(), active);
    book->setSelectedSheets(selected);
    book->setFileExtras(extras);
  }

 private:
  std::string small(const std::string& part) {
    auto content = zip_.read(part, options_.maxSmallPartBytes);
    if (!content) throw XlsxError("部品 " + part + " がありません");
    return *content;
  }
  std::optional<std::string> optionalSmall(const std::string& part) { return zip_.read(part, options_.maxSmallPartBytes); }

  void readRels(const std::string& source, std::map<std::string, Relationship>& out) {
    std::string relsPart = source.empty() ? "_rels/.rels" : relsPartOf(source);
    auto xml = optionalSmall(relsPart);
    if (!xml) return;
    RelsHandler handler(source, out);
    parseXml(*xml, handler, relsPart);
  }

  // Reads one worksheet; true when it is among the selected sheets.
  bool readSheet(Worksheet* sheet, const std::string& name, const std::string& part, const StylesPart& styles,
                 const std::vector<std::string>& strings, int32_t maxRows, int32_t maxColumns, CellSink* sink) {
    auto extras = std::make_shared<SheetExtras>();
    SheetHandler handler(sheet, name, *extras, styles, strings, maxRows, maxColumns, sink);
    parseXml(zip_.open(part, options_.maxPartBytes), handler, part);
    if (!sheet) return false;

    std::map<std::string, Relationship> rels;
    readRels(part, rels);
    // Notes: text from the comments part, size and visibility from the legacy drawing.
    std::vector<PendingComment> notes;
    for (const auto& [id, r] : rels) {
      if (relTypeName(r.type) == "comments" && !r.external && zip_.has(r.target)) {
        CommentsHandler comments;
        parseXml(small(r.target), comments, r.target);
        for (auto& [ref, text] : comments.notes) {
          checkCellText(text, "メモ " + cellRef(ref.row, ref.column));
          notes.push_back({ref.row, ref.column, CellComment{text}});
        }
      }
    }
    if (!handler.legacyDrawingId.empty()) {
      auto r = rels.find(handler.legacyDrawingId);
      if (r != rels.end() && !r->second.external && zip_.has(r->second.target)) {
        VmlHandler vml;
        try {
          parseXml(small(r->second.target), vml, r->second.target);
        } catch (const XlsxError&) {
          // Old legacy drawings are not always well-formed XML; the notes keep their default size.
        }
        if (vml.otherShapes) handler.lost.insert("フォームコントロール");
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
    for (const auto& note : notes) sheet->setComment(note.row, note.column, note.comment);

    for (const auto& [ref, location, id, display, tooltip] : handler.links) {
      auto cell = parseRangeRef(ref);
      if (!cell || !cell->first.row || !cell->first.column) continue;
      if (!location.empty() && id.empty()) {
        sheet->addHyperlink(cell->first.row, cell->first.column, Hyperlink{location, display});
      } else if (auto r = rels.find(id); r != rels.end() && r->second.external) {
        const std::string& target = r->second.target;
        if (target.size() > 1 && target.front() == '#') {
          // Some writers put a place in the workbook as a target "#Sheet!A1".
          std::string text = display;
          if (text.empty()) {
            CellValue shown = sheet->value(cell->first.row, cell->first.column);
            if (auto* shownText = std::get_if<std::string>(&shown)) text = *shownText;
          }
          sheet->addHyperlink(cell->first.row, cell->first.column, Hyperlink{target.substr(1), text});
        } else {
          extras->externalLinks.push_back({cell->first.row, cell->first.column, ref, target, display, tooltip});
        }
      }
    }

    if (!handler.drawingId.empty()) {
      auto r = rels.find(handler.drawingId);
      if (r != rels.end() && !r->second.external && zip_.has(r->second.target)) {
        DrawingHandler drawing;
        parseXml(small(r->second.target), drawing, r->second.target);
        if (drawing.others) handler.lost.insert("画像・図形・グラフ");
        for (const auto& line : drawing.lines) addLine(*sheet, line);
      }
    }

    if (!handler.selection.empty()) sheet->setSelection(handler.selection);
    for (const auto& what : handler.lost) extras->notKept.push_back(what);
    if (!extras->elements.empty() || !extras->originalXf.empty() || !extras->externalLinks.empty() ||
        !extras->notKept.empty() || !extras->sheetViewAttributes.empty() || !extras->pane.empty() ||
        !extras->namespaces.empty()) {
      sheet->setFileExtras(extras);
    }
    return handler.tabSelected;
  }

  static void addLine(Worksheet& sheet, const DrawingHandler::Line& line) {
    auto point = [&](const int64_t* p, double& x, double& y) {
      int32_t column = static_cast<int32_t>(std::clamp<int64_t>(p[0], 0, kMaxColumns - 1)) + 1;
      int32_t row = static_cast<int32_t>(std::clamp<int64_t>(p[2], 0, kMaxRows - 1)) + 1;
      x = sheet.columnLeft(column) + static_cast<double>(std::max<int64_t>(0, p[1])) / ooxml::kEmuPerPoint;
      y = sheet.rowTop(row) + static_cast<double>(std::max<int64_t>(0, p[3])) / ooxml::kEmuPerPoint;
    };
    double left, top, right, bottom;
    point(line.from, left, top);
    point(line.to, right, bottom);
    const LineShape& s = line.shape;
    double bx = s.horizontalFlip ? right : left, ex = s.horizontalFlip ? left : right;
    double by = s.verticalFlip ? bottom : top, ey = s.verticalFlip ? top : bottom;
    LineShape& added = sheet.addLine(bx, by, ex, ey);
    if (!s.name.empty()) added.name = s.name;
    added.rgbColor = s.rgbColor;
    added.weight = s.weight;
    added.endArrowheadStyle = s.endArrowheadStyle;
    added.horizontalFlip = s.horizontalFlip;
    added.verticalFlip = s.verticalFlip;
  }

 private:
  ZipReader& zip_;
  const OpenOptions& options_;
};

HostError openError(const std::string& path, const std::string& why) {
  return HostError(kWorkbookFileError, "ブック " + path + " を開けません: " + why, "Tabrix");
}

std::string notZipReason(const std::string& path, const std::string& zipMessage) {
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[8] = {};
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  if (in.gcount() == 8 && magic[0] == 0xD0 && magic[1] == 0xCF && magic[2] == 0x11 && magic[3] == 0xE0) {
    return "古い形式（.xls）のブックか暗号化されたブックです。.xlsx 形式で保存し直してください";
  }
  return zipMessage + "（.xlsx ではありません）";
}

}  // namespace

namespace {

OpenResult loadInto(Application& application, ZipReader& zip, const std::string& path, const OpenOptions& options) {
  OpenResult result;
  Workbook* book = nullptr;
  try {
    book = &application.addWorkbook();
    // The new workbook's own sheets make way for the file's.
    std::vector<Worksheet*> placeholders;
    for (int32_t i = 1; i <= book->sheetCount(); ++i) placeholders.push_back(&book->sheet(i));
    for (size_t i = 0; i < placeholders.size(); ++i) placeholders[i]->setName("~tabrix-open-" + std::to_string(i));
    Loader(zip, options).load(book, nullptr);
    for (Worksheet* p : placeholders) book->deleteSheet(*p);
    book->setPath(path);
    book->setSaved(true);
    result.workbook = book;
    result.notKept = plannedLosses(*book);
  } catch (const std::exception& e) {
    if (book) book->close();
    result.error = openError(path, e.what());
  }
  return result;
}

}  // namespace

OpenResult openWorkbook(Application& application, const std::string& path, const OpenOptions& options) {
  OpenResult result;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT && options.createWhenMissing) {
      Workbook& book = application.addWorkbook();
      book.setPath(path);
      book.setSaved(false);
      result.workbook = &book;
      result.created = true;
      return result;
    }
    result.error = openError(path, errno == ENOENT ? "ファイルがありません" : std::strerror(errno));
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = openError(path, "通常のファイルではありません");
    return result;
  }
  std::unique_ptr<ZipReader> zip;
  try {
    zip = ZipReader::openFile(path);
  } catch (const XlsxError& e) {
    result.error = openError(path, notZipReason(path, e.what()));
    return result;
  }
  return loadInto(application, *zip, path, options);
}

OpenResult openWorkbookFromMemory(Application& application, const void* data, size_t size, const std::string& name,
                                  const OpenOptions& options) {
  std::unique_ptr<ZipReader> zip;
  try {
    zip = ZipReader::openMemory(data, size);
  } catch (const XlsxError& e) {
    OpenResult result;
    result.error = openError(name, e.what());
    return result;
  }
  return loadInto(application, *zip, name, options);
}

void readWorkbookCells(const std::string& path, CellSink& sink, const OpenOptions& options) {
  auto zip = ZipReader::openFile(path);
  Loader(*zip, options).load(nullptr, &sink);
}

}  // namespace tabrix::xlsx

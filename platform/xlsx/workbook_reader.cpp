// Opening an .xlsx file: the package's relationships, workbook.xml and the parts it names, read
// into a workbook of the application (or streamed to a sink).

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/xlsx/package_reader.h"
#include "platform/xlsx/read_budget.h"
#include "platform/xlsx/relationships.h"
#include "platform/xlsx/shared_strings_part.h"
#include "platform/xlsx/worksheet_reader.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/zip_archive.h"

namespace tabrix::xlsx {

namespace {

// hidden is set for any state other than "visible".
struct SheetEntry {
  std::string name, relId;
  bool hidden = false;
};

// Collects the sheet list and the first workbookView's active tab. Listed workbook-level elements
// are recorded whole into the extras, and features that cannot be kept are gathered in `lost`.
class WorkbookHandler : public XmlHandler {
 public:
  WorkbookHandler(BookExtras& extras, ReadBudget& budget) : extras_(extras), budget_(budget) {}
  std::vector<SheetEntry> sheets;
  int64_t activeTab = 0;
  std::set<std::string> lost;

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    ++depth_;
    // While a recording is open, every nested element goes to it, and the budget is checked
    // against its growing size.
    if (recorder_.active()) {
      recorder_.start(qname, a);
      budget_.checkKeptXml(recorder_.size());
      return;
    }
    std::string_view name = localName(qname);
    if (depth_ == 1) {
      keepNamespaceDeclarations(a, extras_.namespaces);
      budget_.addKeptXml(extras_.namespaces.size());
    } else if (depth_ == 2) {
      // externalReferences and pivotCaches name their parts by relationship ids, which the
      // carried parts keep.
      if (name == "workbookPr" || name == "workbookProtection" || name == "definedNames" || name == "calcPr" ||
          name == "fileSharing" || name == "externalReferences" || name == "pivotCaches" || name == "extLst") {
        recorder_.start(qname, a);
        recording_ = std::string(name);
      } else if (name == "customWorkbookViews") {
        lost.insert("ユーザー設定のビュー");
      }
    } else if (depth_ == 3 && name == "sheet") {
      // The budget is checked with the count including this sheet, before the entry is stored.
      budget_.addSheets(sheets.size() + 1);
      SheetEntry e;
      const char* n = a.get("name");
      const char* id = a.get("id");
      if (!n || !id) throw XlsxError("シートの名前か参照がありません");
      e.name = n;
      e.relId = id;
      const char* state = a.get("state");
      // A veryHidden sheet is read as hidden and is also noted as a loss.
      e.hidden = state && std::strcmp(state, "visible") != 0;
      if (state && std::strcmp(state, "veryHidden") == 0) lost.insert("シート「" + e.name + "」の完全な非表示（非表示として保存）");
      sheets.push_back(std::move(e));
    } else if (depth_ == 3 && name == "workbookView" && !seenView_) {
      seenView_ = true;
      activeTab = integerOr(a.get("activeTab"), 0);
    }
  }
  void endElement(std::string_view qname) override {
    --depth_;
    // The recording's size is added to the budget only once the element closes; while it grows it
    // is only checked.
    if (recorder_.active() && recorder_.end(qname)) {
      budget_.addKeptXml(recorder_.size());
      extras_.elements.push_back({recording_, recorder_.take()});
    }
  }
  void characters(std::string_view text) override {
    if (recorder_.active()) {
      recorder_.characters(text);
      budget_.checkKeptXml(recorder_.size());
    }
  }

 private:
  BookExtras& extras_;
  ReadBudget& budget_;
  XmlRecorder recorder_;
  std::string recording_;
  int depth_ = 0;
  bool seenView_ = false;
};

class Loader {
 public:
  Loader(const ZipReader& zip, const OpenOptions& options) : package_(zip, options), budget_(options) {}

  // Builds the file's sheets into `book` (after the sheets it has), or streams the cells to `sink`.
  void load(Workbook* book, CellSink* sink) {
    // The book part is the package's officeDocument target, or xl/workbook.xml when no such
    // relationship exists.
    auto extras = std::make_shared<BookExtras>();
    std::string bookPart;
    for (const auto& [id, r] : package_.relationshipsOf("")) {
      if (relTypeName(r.type) == "officeDocument" && !r.external) bookPart = r.target;
    }
    if (bookPart.empty() && package_.has("xl/workbook.xml")) bookPart = "xl/workbook.xml";
    if (bookPart.empty() || !package_.has(bookPart)) {
      throw XlsxError("Excel ブック（.xlsx）ではありません（ブック本体の部品がありません）");
    }
    // The book counts as macro-enabled when its content type mentions macroEnabled.
    extras->macroEnabled = package_.contentTypeOf(bookPart).find("macroEnabled") != std::string::npos;
    PartCarrier carrier(package_, budget_, extras->carried);
    carrier.modelled(bookPart);

    WorkbookHandler bookHandler(*extras, budget_);
    parseXml(package_.read(bookPart), bookHandler, bookPart);
    for (const auto& what : bookHandler.lost) extras->notKept.push_back(what);
    // A book part that lists no sheets is rejected before any part is read.
    if (bookHandler.sheets.empty()) throw XlsxError("シートが一つもありません");

    Relationships bookRels = package_.relationshipsOf(bookPart);
    // The parts the model is built from are written anew; every other part is carried through.
    // Chart sheets are carried too, but as sheets.
    auto modelledType = [](std::string_view type) {
      // Parts of these types are rebuilt from the model on save and so are marked as modelled
      // rather than carried.
      return type == "styles" || type == "sharedStrings" || type == "theme" || type == "worksheet" ||
             type == "calcChain" || type == "dialogsheet" || type == "macrosheet";
    };
    for (const auto& [id, r] : bookRels) {
      if (!r.external && modelledType(relTypeName(r.type))) carrier.modelled(r.target);
    }
    // Reading cells alone (into a sink) carries nothing.
    for (const auto& [id, r] : sink ? Relationships{} : bookRels) {
      // Chart sheets are left out here because the sheet loop below carries them along with their
      // place among the sheets.
      std::string_view type = relTypeName(r.type);
      if (!modelledType(type) && type != "chartsheet" && carrier.carry(r)) extras->bookRels.push_back(r);
    }
    for (const auto& [id, r] : sink ? Relationships{} : package_.relationshipsOf("")) {
      if (relTypeName(r.type) != "officeDocument" && carrier.carry(r)) extras->packageRels.push_back(r);
    }
    std::vector<std::string> strings;
    std::unordered_map<size_t, std::string> runs;
    for (const auto& [id, r] : bookRels) {
      std::string_view type = relTypeName(r.type);
      if (r.external) continue;
      // Only internal relationships are read; a missing styles or theme part is skipped, and a
      // sharedStrings part is read only when the package has it.
      if (type == "styles") {
        if (auto xml = package_.readIfPresent(r.target)) {
          extras->styles = parseStylesPart(*xml);
          extras->hasStyles = true;
        }
      } else if (type == "sharedStrings") {
        if (package_.has(r.target)) {
          SharedStrings shared = readSharedStrings(package_.stream(r.target), r.target, budget_);
          strings = std::move(shared.strings);
          runs = std::move(shared.runs);
        }
      } else if (type == "theme") {
        // Kept formats may name the theme's colours and fonts.
        if (auto xml = package_.readIfPresent(r.target)) {
          budget_.addKeptXml(xml->size());
          extras->theme = std::move(*xml);
        }
      }
    }
    const WorksheetContext context{package_, extras->styles, strings, runs, budget_, carrier};

    std::vector<Worksheet*> created;
    std::vector<Worksheet*> selected;
    Worksheet* active = nullptr;
    int64_t index = 0;
    for (const SheetEntry& entry : bookHandler.sheets) {
      auto rel = bookRels.find(entry.relId);
      if (rel == bookRels.end() || rel->second.external) throw XlsxError("シート「" + entry.name + "」の部品が見つかりません");
      std::string_view type = relTypeName(rel->second.type);
      // A chart sheet is kept only when cells are not streamed and its part can be carried. It
      // records the name of the worksheet created just before it (empty if none) as its place. A
      // chart sheet that cannot be carried falls through and is listed as not kept.
      if (type == "chartsheet" && !sink && carrier.carry(rel->second)) {
        extras->chartSheets.push_back({entry.name, created.empty() ? std::string() : created.back()->name(), rel->second,
                                       entry.hidden});
        ++index;
        continue;
      }
      if (type != "worksheet") {
        extras->notKept.push_back(type == "chartsheet" ? "グラフシート「" + entry.name + "」" : "シート「" + entry.name + "」（ワークシート以外）");
        ++index;
        continue;
      }
      if (sink) {
        sink->sheet(entry.name);
        streamWorksheetCells(context, entry.name, rel->second.target, *sink);
      } else {
        // The first new sheet goes after the book's last existing sheet (sheets count from 1), and
        // each later one after the sheet made before it.
        Worksheet* after = !created.empty() ? created.back() : book->sheetCount() > 0 ? &book->sheet(book->sheetCount()) : nullptr;
        Worksheet* sheet = &book->addSheet(after, entry.name);
        // The name is set again when the sheet was created under a different name.
        if (sheet->name() != entry.name) sheet->setName(entry.name);
        created.push_back(sheet);
        Application& app = book->application();
        bool tabSelected = readWorksheet(context, *sheet, entry.name, rel->second.target, app.maxRows(), app.maxColumns());
        if (entry.hidden) sheet->setVisible(false);
        if (tabSelected) selected.push_back(sheet);
        // index counts every entry of the file's list, chart sheets and skipped sheets included,
        // as activeTab does.
        if (index == bookHandler.activeTab) active = sheet;
      }
      ++index;
    }
    if (sink) return;
    if (created.empty()) throw XlsxError("ワークシートが一つもありません");
    // When activeTab points at a sheet that was not created, the first worksheet becomes active.
    if (!active) active = created.front();
    book->setActiveSheet(*active);
    // The active sheet is always selected, put first when the file did not select it.
    if (std::find(selected.begin(), selected.end(), active) == selected.end()) selected.insert(selected.begin(), active);
    book->setSelectedSheets(selected);
    book->setFileExtras(extras);
  }

 private:
  PackageReader package_;
  ReadBudget budget_;
};

HostError openError(const std::string& path, const std::string& why) {
  return HostError(kWorkbookFileError, "ブック " + path + " を開けません: " + why, "Tabrix");
}

std::string notZipReason(const std::string& path, const std::string& zipMessage) {
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[8] = {};
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  // The first four bytes are compared with the signature tested here; a file that fails this check
  // gets the plain zip message.
  if (in.gcount() == 8 && magic[0] == 0xD0 && magic[1] == 0xCF && magic[2] == 0x11 && magic[3] == 0xE0) {
    return "古い形式（.xls）のブックか暗号化されたブックです。.xlsx 形式で保存し直してください";
  }
  return zipMessage + "（.xlsx ではありません）";
}

OpenResult loadInto(Application& application, const ZipReader& zip, const std::string& path, const OpenOptions& options) {
  OpenResult result;
  Workbook* book = nullptr;
  try {
    // A new workbook starts with sheets of its own. They are renamed to names of the form
    // "~tabrix-open-0", so the file's sheet names can be given as they are, and are deleted once
    // the file's sheets exist.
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
    // The result lists what a save of this book will not keep.
    result.notKept = plannedLosses(*book);
  } catch (const std::exception& e) {
    // Any failure closes the half-built workbook, and the result carries only the error.
    if (book) book->close();
    result.error = openError(path, e.what());
  }
  return result;
}

OpenResult openFile(Application& application, const std::string& path, const OpenOptions& options) {
  OpenResult result;
  struct stat info {};
  // A missing path with createWhenMissing gives a new, unsaved workbook under that path; any other
  // stat failure is reported with the system's message.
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
    // A file that does not open as a zip is reported with notZipReason's explanation rather than
    // the zip error alone.
    zip = ZipReader::openFile(path);
  } catch (const XlsxError& e) {
    result.error = openError(path, notZipReason(path, e.what()));
    return result;
  }
  return loadInto(application, *zip, path, options);
}

}  // namespace

OpenResult openWorkbook(Application& application, const std::string& path, const OpenOptions& options) {
  return reportingFailures<OpenResult>([&] { return openFile(application, path, options); },
                                       [&](const std::string& why) { return openError(path, why); });
}

OpenResult openWorkbookFromMemory(Application& application, const void* data, size_t size, const std::string& name,
                                  const OpenOptions& options) {
  auto open = [&] {
    auto zip = ZipReader::openMemory(data, size);
    return loadInto(application, *zip, name, options);
  };
  return reportingFailures<OpenResult>(open, [&](const std::string& why) { return openError(name, why); });
}

// Only cells are read: no workbook is made, and the loader streams each worksheet to the sink.
XlsxResult readWorkbookCells(const std::string& path, CellSink& sink, const OpenOptions& options) {
  auto read = [&] {
    auto zip = ZipReader::openFile(path);
    Loader(*zip, options).load(nullptr, &sink);
    return XlsxResult{};
  };
  return reportingFailures<XlsxResult>(read, [&](const std::string& why) { return openError(path, why); });
}

}  // namespace tabrix::xlsx

// Saving a workbook as an .xlsx file: the plan of its sheets, the package's parts in order
// ([Content_Types], relationships, workbook.xml, styles, the sheets and their notes and drawings),
// and the replacement of the file by a complete new one.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <variant>

#include "platform/xlsx/comments_part.h"
#include "platform/xlsx/drawing_part.h"
#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/relationships.h"
#include "platform/xlsx/worksheet_writer.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_writer.h"
#include "platform/xlsx/zip_archive.h"

namespace tabrix::xlsx {

namespace {

// Where each element goes in workbook.xml: the order the file format requires.
constexpr std::string_view kWorkbookOrder[] = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews",
    "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};

int workbookRank(std::string_view name) { return rankIn(kWorkbookOrder, name); }

class Saver {
 public:
  Saver(Workbook& book, const SaveOptions& options)
      : book_(book),
        level_(options.compressionLevel),
        shared_(options.sharedStrings),
        segmentBytes_(options.segmentBytes),
        progress_(options.progress) {
    bookExtras_ = std::dynamic_pointer_cast<BookExtras>(book.fileExtras());
    styles_ = std::make_unique<StyleWriter>(bookExtras_ && bookExtras_->hasStyles ? &bookExtras_->styles : nullptr);
  }

  // Writes the package; returns each part's name with the length and CRC-32 written.
  std::vector<std::pair<std::string, ZipPartSum>> write(const std::string& zipPath) {
    planSheets();
    findCarried();
    if (shared_) collectStrings();
    ZipWriter zip(zipPath, level_);
    int64_t rowsInAll = 0;
    for (const SheetPlan& p : plans_)
      if (p.any) rowsInAll += p.lastRow - p.firstRow + 1;
    if (progress_) zip.onStreamedPiece([this, rowsInAll] { progress_(rowsWritten_.load(), rowsInAll); });
    auto add = [&](const std::string& part, std::string content) { zip.add(part, std::move(content)); };
    add("[Content_Types].xml", contentTypes());
    // Relationships to carried parts keep their ids (kept elements name them); Tabrix's own take
    // ids beside them.
    std::vector<Relationship> packageRels = carriedRels(bookExtras_ ? bookExtras_->packageRels : noRels_, "");
    int next = 1;
    packageRels.insert(packageRels.begin(), {freshRelationshipId(packageRels, next), std::string(ooxml::kRelOfficeDocument),
                                             "xl/workbook.xml"});
    add("_rels/.rels", relationshipsXml(packageRels));
    std::vector<Relationship> bookRels = carriedRels(bookExtras_ ? bookExtras_->bookRels : noRels_, "xl/workbook.xml");
    next = 1;
    for (SheetPlan& p : plans_) {
      p.bookRel = freshRelationshipId(bookRels, next);
      bookRels.push_back({p.bookRel, std::string(ooxml::kRelWorksheet), relativeTarget("xl/workbook.xml", p.part)});
    }
    for (auto& [chart, id] : charts_) {
      id = freshRelationshipId(bookRels, next);
      bookRels.push_back({id, chart->rel.type, relativeTarget("xl/workbook.xml", chart->rel.target)});
    }
    bookRels.push_back({freshRelationshipId(bookRels, next), std::string(ooxml::kRelStyles), "styles.xml"});
    if (shared_)
      bookRels.push_back({freshRelationshipId(bookRels, next), std::string(ooxml::kRelSharedStrings), "sharedStrings.xml"});
    if (hasTheme()) {
      bookRels.push_back({freshRelationshipId(bookRels, next), std::string(ooxml::kRelTheme), "theme/theme1.xml"});
      zip.add("xl/theme/theme1.xml", bookExtras_->theme);
    }
    add("xl/workbook.xml", workbookXml());
    add("xl/_rels/workbook.xml.rels", relationshipsXml(bookRels));
    add("xl/styles.xml", styles_->xml());
    if (shared_) add("xl/sharedStrings.xml", sharedStringsXml());
    for (const SheetPlan& p : plans_) {
      const SheetPlan* plan = &p;
      const StyleWriter* styles = styles_.get();
      const SharedStringIndex* strings = shared_ ? &stringIndex_ : nullptr;
      // A large sheet is written a segment of rows a thread; a small one beside the compressor.
      if (worksheetSegments(p) > 1) {
        zip.addSegmented(p.part, worksheetSegments(p),
                         [plan, styles, strings, this](size_t segment, const std::function<void(const char*, size_t)>& sink) {
                           writeWorksheetSegment(*plan, segment, *styles, strings, sink, &rowsWritten_);
                         });
      } else {
        zip.addStreamed(p.part, [plan, styles, strings, this](const std::function<void(const char*, size_t)>& sink) {
          writeWorksheet(*plan, *styles, strings, sink, &rowsWritten_);
        });
      }
      if (!p.rels.empty()) add(relsPartOf(p.part), relationshipsXml(p.rels));
      if (!p.comments.empty()) {
        add(p.commentsPart, commentsXml(p.comments));
        add(p.vmlPart, noteShapesXml(*p.sheet, p.number, p.comments));
      }
      if (p.hasDrawing) {
        add(p.drawingPart, drawingXml(*p.sheet, p.lines, p.extras.get()));
        add(relsPartOf(p.drawingPart), relationshipsXml(carriedRels(p.extras ? p.extras->drawingRels : noRels_, p.drawingPart)));
      }
    }
    for (const auto& [name, part] : carried_) zip.add(name, part->bytes);
    for (const SheetPlan& p : plans_) {
      if (!p.extras) continue;
      for (const auto& [name, part] : p.extras->tables) add(name, part.bytes);
    }
    zip.finish();
    if (progress_) progress_(rowsInAll, rowsInAll);
    return zip.sums();
  }

 private:
  void planSheets() {
    std::vector<Worksheet*> selected = book_.selectedSheets();
    for (int32_t i = 1; i <= book_.sheetCount(); ++i) {
      Worksheet& sheet = book_.sheet(i);
      bool tabSelected = std::find(selected.begin(), selected.end(), &sheet) != selected.end();
      plans_.push_back(
          planWorksheet(sheet, i, tabSelected, *styles_, bookExtras_ ? bookExtras_->carried : noParts_, segmentBytes_));
    }
    // Chart sheets go back after the worksheet they followed (at the end when it is gone), unless
    // a worksheet has taken their name.
    if (!bookExtras_) return;
    for (const KeptChartSheet& chart : bookExtras_->chartSheets) {
      if (!book_.findSheet(chart.name)) charts_.emplace_back(&chart, std::string());
    }
    for (size_t c = 0; c < charts_.size(); ++c) {
      if (charts_[c].first->after.empty()) order_.push_back(-1 - static_cast<int>(c));
    }
    for (size_t i = 0; i < plans_.size(); ++i) {
      order_.push_back(static_cast<int>(i));
      for (size_t c = 0; c < charts_.size(); ++c) {
        if (charts_[c].first->after == plans_[i].sheet->name()) order_.push_back(-1 - static_cast<int>(c));
      }
    }
    for (size_t c = 0; c < charts_.size(); ++c) {
      if (std::find(order_.begin(), order_.end(), -1 - static_cast<int>(c)) == order_.end()) order_.push_back(-1 - static_cast<int>(c));
    }
  }

  // The carried parts the saved package still reaches: those only a deleted sheet named are left out.
  void findCarried() {
    if (!bookExtras_) return;
    const auto& all = bookExtras_->carried;
    std::vector<std::string> pending;
    auto reach = [&](const std::vector<Relationship>& rels) {
      for (const Relationship& r : rels) {
        if (!r.external) pending.push_back(r.target);
      }
    };
    reach(bookExtras_->packageRels);
    reach(bookExtras_->bookRels);
    for (const auto& [chart, id] : charts_) pending.push_back(chart->rel.target);
    for (const SheetPlan& p : plans_) {
      if (!p.extras) continue;
      reach(p.extras->rels);
      reach(p.extras->drawingRels);
    }
    while (!pending.empty()) {
      std::string part = std::move(pending.back());
      pending.pop_back();
      auto it = all.find(part);
      if (it == all.end() || !carried_.emplace(part, &it->second).second) continue;
      std::string relsPart = relsPartOf(part);
      if (auto rels = all.find(relsPart); rels != all.end() && carried_.emplace(relsPart, &rels->second).second) {
        reach(relationshipList(parseRelationships(rels->second.bytes, part, relsPart)));
      }
    }
  }

  static std::vector<Relationship> relationshipList(const Relationships& rels) {
    std::vector<Relationship> out;
    for (const auto& [id, r] : rels) out.push_back(r);
    return out;
  }

  // Relationships to carried parts as the part at `source` gives them.
  static std::vector<Relationship> carriedRels(const std::vector<Relationship>& rels, const std::string& source) {
    std::vector<Relationship> out = rels;
    for (Relationship& r : out) {
      if (!r.external) r.target = relativeTarget(source, r.target);
    }
    return out;
  }

  bool hasTheme() const { return bookExtras_ && !bookExtras_->theme.empty(); }

  // Every text a cell holds as a constant, numbered in the order first met.
  void collectStrings() {
    for (const SheetPlan& p : plans_) {
      p.sheet->forEachCellView([&](int32_t, int32_t, const CellView& cell) {
        if (cell.kind != CellView::Kind::Text || !cell.formula.empty()) return;
        ++stringUses_;
        if (stringIndex_.find(cell.text) != stringIndex_.end()) return;
        auto it = stringIndex_.emplace(std::string(cell.text), static_cast<uint32_t>(strings_.size())).first;
        strings_.push_back(&it->first);
      });
    }
  }

  std::string sharedStringsXml() const {
    XmlWriter xml;
    xml.declaration();
    xml.start("sst").attribute("xmlns", ooxml::kMainNs).attribute("count", stringUses_).attribute("uniqueCount", strings_.size());
    for (const std::string* text : strings_) {
      xml.start("si");
      writeStringText(xml, *text);
      xml.end();
    }
    xml.end();
    return xml.take();
  }

  std::string contentTypes() const {
    XmlWriter xml;
    xml.declaration();
    xml.start("Types").fixedAttribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    auto byExtension = [&](std::string_view extension, std::string_view type) {
      xml.start("Default").attribute("Extension", extension).attribute("ContentType", type).end();
    };
    auto byPart = [&](const std::string& part, std::string_view type) {
      xml.start("Override").attribute("PartName", part).attribute("ContentType", type).end();
    };
    byExtension("rels", "application/vnd.openxmlformats-package.relationships+xml");
    byExtension("xml", "application/xml");
    byExtension("vml", ooxml::kTypeVml);
    byPart("/xl/workbook.xml", bookExtras_ && bookExtras_->macroEnabled ? ooxml::kTypeMacroWorkbook : ooxml::kTypeWorkbook);
    // Carried parts keep the types the opened file gave them.
    for (const auto& [name, part] : carried_) {
      if (!part->contentType.empty() && name.find("_rels/") == std::string::npos) byPart("/" + name, part->contentType);
    }
    byPart("/xl/styles.xml", ooxml::kTypeStyles);
    if (shared_) {
      byPart("/xl/sharedStrings.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    }
    if (hasTheme()) byPart("/xl/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    for (const SheetPlan& p : plans_) {
      byPart("/" + p.part, ooxml::kTypeWorksheet);
      if (p.extras) {
        for (const auto& [name, part] : p.extras->tables) byPart("/" + name, part.contentType);
      }
      if (!p.comments.empty()) byPart("/" + p.commentsPart, ooxml::kTypeComments);
      if (p.hasDrawing) byPart("/" + p.drawingPart, ooxml::kTypeDrawing);
    }
    xml.end();
    return xml.take();
  }

  std::string workbookXml() {
    XmlWriter xml;
    xml.declaration();
    xml.start("workbook").attribute("xmlns", ooxml::kMainNs).attribute("xmlns:r", ooxml::kRelNs);
    // Elements the model does not hold, kept verbatim from the opened file, in their places.
    std::vector<std::pair<int, std::string_view>> kept;
    if (bookExtras_) {
      // The opened file's other namespaces, which its kept elements may use.
      xml.keptAttributes(bookExtras_->namespaces, {"xmlns", "xmlns:r"});
      for (const auto& e : bookExtras_->elements) kept.emplace_back(workbookRank(e.name), e.xml);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto next = kept.begin();
    auto keptUpTo = [&](int rank) {
      for (; next != kept.end() && next->first <= rank; ++next) xml.keptXml(next->second);
    };

    Worksheet* active = nullptr;
    try {
      active = &book_.activeSheet();
    } catch (const std::exception&) {
    }
    if (order_.empty()) {
      for (size_t i = 0; i < plans_.size(); ++i) order_.push_back(static_cast<int>(i));
    }
    int32_t activeIndex = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
      if (order_[i] >= 0 && plans_[static_cast<size_t>(order_[i])].sheet == active) activeIndex = static_cast<int32_t>(i);
    }
    keptUpTo(workbookRank("bookViews"));
    xml.start("bookViews").start("workbookView").attribute("activeTab", activeIndex).end().end();
    keptUpTo(workbookRank("sheets"));
    xml.start("sheets");
    for (int entry : order_) {
      if (entry < 0) {
        const size_t c = static_cast<size_t>(-1 - entry);
        const auto& [chart, id] = charts_[c];
        xml.start("sheet").attribute("name", chart->name, XmlWriter::Escape::xmlOnly);
        xml.attribute("sheetId", static_cast<int64_t>(plans_.size() + 1 + c));
        if (chart->hidden) xml.fixedAttribute("state", "hidden");
        xml.attribute("r:id", id).end();
        continue;
      }
      const SheetPlan& p = plans_[static_cast<size_t>(entry)];
      // A sheet's name is written as it is: readers take the attribute literally, "_x0041_" included.
      xml.start("sheet").attribute("name", p.sheet->name(), XmlWriter::Escape::xmlOnly).attribute("sheetId", p.number);
      if (!p.sheet->visible()) xml.fixedAttribute("state", "hidden");
      xml.attribute("r:id", p.bookRel).end();
    }
    xml.end();
    keptUpTo(INT_MAX);
    xml.end();
    return xml.take();
  }

  Workbook& book_;
  int level_;
  bool shared_;
  size_t segmentBytes_;
  SharedStringIndex stringIndex_;
  std::vector<const std::string*> strings_;  // keys of stringIndex_ by number
  size_t stringUses_ = 0;
  std::function<void(int64_t, int64_t)> progress_;
  std::atomic<int64_t> rowsWritten_{0};
  std::shared_ptr<BookExtras> bookExtras_;
  std::unique_ptr<StyleWriter> styles_;
  std::vector<SheetPlan> plans_;
  std::map<std::string, const CarriedPart*> carried_;  // the carried parts written
  std::vector<std::pair<const KeptChartSheet*, std::string>> charts_;  // with their relationship ids
  std::vector<int> order_;  // the sheets in order: a plan's index, or -1 - a chart sheet's index
  inline static const std::vector<Relationship> noRels_;
  inline static const std::map<std::string, CarriedPart> noParts_;
};

std::string parentFolder(const std::string& path) {
  std::filesystem::path p(path);
  std::string parent = p.parent_path().string();
  return parent.empty() ? "." : parent;
}

// The file a path names: a symbolic link is followed (link by link) to the file it points at, so a
// save replaces that file and leaves the link as it is. A path that is no link comes back as it is.
std::string followLinks(const std::string& path) {
  std::filesystem::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p.string();
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) throw XlsxError("シンボリックリンク " + p.string() + " を読めません（" + ec.message() + "）");
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  throw XlsxError("シンボリックリンクをたどりきれません（輪になっているか、多すぎます）");
}

// The temporary files of a save are ".NAME.tabrix-PID-N" beside the target (and, while the zip is
// being written, ".NAME.tabrix-PID-N.XXXXXX"). One left behind by a save that never finished is
// removed: one whose process no longer runs and that has not been touched for some minutes (a pid
// may belong to another machine or container sharing the folder), or one untouched for a day.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  const std::string prefix = "." + name + ".tabrix-";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) return;
  for (const auto& entry : entries) {
    std::string file = entry.path().filename().string();
    if (file.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view rest = std::string_view(file).substr(prefix.size());
    long long pid = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 10) {
      pid = pid * 10 + (rest[digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits >= rest.size() || rest[digits] != '-' || pid <= 0 || pid == ::getpid()) continue;
    std::error_code statError;
    if (!std::filesystem::is_regular_file(entry.symlink_status(statError))) continue;
    auto modified = std::filesystem::last_write_time(entry.path(), statError);
    if (statError) continue;
    const auto age = now - modified;
    bool running = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    if ((!running && age > std::chrono::minutes(5)) || age > std::chrono::hours(24)) {
      std::filesystem::remove(entry.path(), statError);
    }
  }
}

// Creates the temporary file, readable by its owner alone until it is complete: the zip writer
// writes into it, keeping its mode.
void createPrivately(const std::string& temp) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw XlsxError("一時ファイル " + temp + " を作れません（" + std::string(std::strerror(errno)) + "）");
  ::close(fd);
}

// Reads the temporary file's directory back: the zip must open, and each part the save wrote
// must be there with the length and CRC-32 of the bytes the writer handed over. The parts are
// well-formed as written (the XML writer closes what it opens), so they are not parsed again.
void checkWritten(const std::string& temp, const std::vector<std::pair<std::string, ZipPartSum>>& parts) {
  try {
    auto zip = ZipReader::openFile(temp);
    for (const auto& [part, written] : parts) {
      const std::optional<ZipPartSum> found = zip->sum(part);
      if (!found) throw XlsxError("部品 " + part + " がありません");
      if (*found != written) throw XlsxError("部品 " + part + " の長さか CRC が書いた内容と合いません");
    }
  } catch (const std::exception& e) {
    throw XlsxError(std::string("書いたファイルを読み直せません。元のファイルはそのままです（") + e.what() + "）");
  }
}

void syncPath(const std::string& path, bool directory) {
  int fd = ::open(path.c_str(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (directory) return;
    throw XlsxError("一時ファイルを開き直せません（" + std::string(std::strerror(errno)) + "）");
  }
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && !directory) throw XlsxError("ディスクに書き込めません（" + std::string(std::strerror(err)) + "）");
}

HostError saveError(const std::string& path, const std::string& why) {
  return HostError(kWorkbookFileError, "ブック " + path + " を保存できません: " + why, "Tabrix");
}

// A workbook made new starts with an empty "Sheet1". Once sheets of Tabrix's own stand beside it,
// that sheet is only in the way: it leaves the workbook before the save, so file and model agree.
// A sheet the user touched in any way (or one of an opened file) stays.
void dropUntouchedFirstSheet(Workbook& workbook) {
  if (workbook.fileExtras() || workbook.sheetCount() < 2) return;
  Worksheet& first = workbook.sheet(1);
  if (first.name() != "Sheet1" || !first.visible() || first.fileExtras()) return;
  bool anyCell = false;
  first.forEachCell([&](int32_t, int32_t, const CellData&) { anyCell = true; });
  if (anyCell || !first.columnStyles().empty() || !first.rowStyles().empty() || !first.columnLooks().empty() ||
      !first.rowLooks().empty() || !first.customColumnWidths().empty() || !first.customRowHeights().empty() ||
      !first.comments().empty() || !first.hyperlinks().empty() || !first.shapes().empty()) {
    return;
  }
  bool otherVisible = false;
  for (int32_t i = 2; i <= workbook.sheetCount(); ++i) otherVisible = otherVisible || workbook.sheet(i).visible();
  if (otherVisible) workbook.deleteSheet(first);
}

// Writes a temporary file beside the target and renames it over the target once it is complete,
// read back and on disk. A path that is a symbolic link saves to the file it points at.
SaveReport save(Workbook& workbook, const std::string& path, const SaveOptions& options) {
  SaveReport report;
  dropUntouchedFirstSheet(workbook);
  report.notKept = plannedLosses(workbook);
  if (!report.notKept.empty() && options.confirmLosses && !options.confirmLosses(report.notKept)) {
    report.cancelled = true;
    return report;
  }
  static std::atomic<unsigned> counter{0};
  std::string temp;
  try {
    const std::string target = followLinks(path);
    const std::string folder = parentFolder(target);
    const std::string name = std::filesystem::path(target).filename().string();
    if (name.empty()) throw XlsxError("ファイル名がありません");
    removeStaleTemporaries(folder, name);
    std::string candidate =
        folder + "/." + name + ".tabrix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    createPrivately(candidate);
    temp = candidate;
    const auto parts = Saver(workbook, options).write(temp);
    if (options.whenWritten) options.whenWritten(temp);
    checkWritten(temp, parts);
    syncPath(temp, false);
    struct stat existing {};
    bool exists = ::stat(target.c_str(), &existing) == 0;
    mode_t mode = exists ? (existing.st_mode & 07777) : 0600;
    ::chmod(temp.c_str(), mode);
    if (exists && !report.notKept.empty() && options.backupWhenLosing) {
      std::string backup = path + ".bak";
      std::error_code ec;
      std::filesystem::copy_file(target, backup, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) throw XlsxError("元のファイルの控え " + backup + " を作れません（" + ec.message() + "）");
      report.backupPath = backup;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      throw XlsxError("ファイルを置き換えられません（" + std::string(std::strerror(errno)) + "）");
    }
    temp.clear();
    syncPath(folder, true);
    workbook.setPath(path);
    workbook.setSaved(true);
    report.saved = true;
  } catch (const std::exception& e) {
    if (!temp.empty()) ::unlink(temp.c_str());
    report.error = saveError(path, e.what());
  }
  return report;
}

}  // namespace

std::vector<std::string> plannedLosses(Workbook& workbook) {
  std::vector<std::string> losses;
  if (auto book = std::dynamic_pointer_cast<BookExtras>(workbook.fileExtras())) {
    losses = book->notKept;
    for (const KeptChartSheet& chart : book->chartSheets) {
      if (workbook.findSheet(chart.name)) losses.push_back("グラフシート「" + chart.name + "」（同じ名前のシートがあるため）");
    }
  }
  for (int32_t i = 1; i <= workbook.sheetCount(); ++i) {
    Worksheet& sheet = workbook.sheet(i);
    if (auto extras = std::dynamic_pointer_cast<SheetExtras>(sheet.fileExtras())) {
      for (const auto& what : extras->notKept) losses.push_back("シート「" + sheet.name() + "」の" + what);
    }
  }
  return losses;
}

SaveReport saveWorkbook(Workbook& workbook, const std::string& path, const SaveOptions& options) {
  return reportingFailures<SaveReport>([&] { return save(workbook, path, options); },
                                       [&](const std::string& why) { return saveError(path, why); });
}

}  // namespace tabrix::xlsx

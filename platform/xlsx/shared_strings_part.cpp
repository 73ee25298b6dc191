/*
 * Streams the shared strings part through SharedStringsHandler, adding one text per si element in
 * order, so an item's position in strings is the number cells use for it. TextCollector gathers
 * the item's text, and XmlRecorder keeps its inner XML, which is stored only when the collector
 * marks the item rich. Each item is charged to the budget as it closes.
 */
#include "platform/xlsx/shared_strings_part.h"

#include "platform/xlsx/string_item.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

namespace {

class SharedStringsHandler : public XmlHandler {
 public:
  SharedStringsHandler(SharedStrings& out, ReadBudget& budget) : out_(out), budget_(budget) {}

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    if (name == "si") {
      inItem_ = true;
      // Clears the collected text and recorded XML at every si, so nothing from the previous item
      // carries over.
      collector_ = TextCollector{};
      item_.clear();
    } else if (inItem_) {
      collector_.start(name);
      recorder_.start(qname, a);
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "si") {
      std::string text = unescapeXString(collector_.text);
      // out_.strings.size() is still this item's index, because the push comes after this.
      checkCellText(text, "共有文字列 " + std::to_string(out_.strings.size()));
      budget_.addSharedString(text.size());
      if (collector_.rich) {
        budget_.addKeptXml(item_.size());
        // The runs are keyed by the same index the text receives at the push_back below.
        out_.runs.emplace(out_.strings.size(), std::move(item_));
      }
      out_.strings.push_back(std::move(text));
      inItem_ = false;
    } else if (inItem_) {
      collector_.end(name);
      // The recorder reports when a recorded element closes; its XML is then appended to the item.
      if (recorder_.end(qname)) item_ += recorder_.take();
    }
  }
  void characters(std::string_view text) override {
    if (inItem_) {
      collector_.characters(text);
      if (recorder_.active()) recorder_.characters(text);
    }
    // Checked on every chunk of characters, so an overlong item throws before the rest of it is
    // collected.
    if (collector_.text.size() > kMaxCellBytes) {
      throw XlsxError("共有文字列 " + std::to_string(out_.strings.size()) + " の文字列が 32767 文字を超えています");
    }
  }

 private:
  SharedStrings& out_;
  ReadBudget& budget_;
  TextCollector collector_;
  XmlRecorder recorder_;
  std::string item_;  // the current item's content as XML text
  bool inItem_ = false;
};

}  // namespace

SharedStrings readSharedStrings(const ByteSource& part, const std::string& partName, ReadBudget& budget) {
  SharedStrings out;
  SharedStringsHandler handler(out, budget);
  parseXml(part, handler, partName);
  return out;
}

}  // namespace tabrix::xlsx

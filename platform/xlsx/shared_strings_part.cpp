#include "platform/xlsx/shared_strings_part.h"

#include "platform/xlsx/string_item.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

namespace {

class SharedStringsHandler : public XmlHandler {
 public:
  SharedStringsHandler(SharedStrings& out, ReadBudget& budget) : out_(out), budget_(budget) {}

  void startElement(std::string_view qname, const XmlAttributes&) override {
    std::string_view name = localName(qname);
    if (name == "si") {
      inItem_ = true;
      collector_ = TextCollector{};
    } else if (inItem_) {
      collector_.start(name);
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "si") {
      std::string text = unescapeXString(collector_.text);
      checkCellText(text, "共有文字列 " + std::to_string(out_.strings.size()));
      budget_.addSharedString(text.size());
      out_.rich = out_.rich || collector_.rich;
      out_.strings.push_back(std::move(text));
      inItem_ = false;
    } else if (inItem_) {
      collector_.end(name);
    }
  }
  void characters(std::string_view text) override {
    if (inItem_) collector_.characters(text);
    if (collector_.text.size() > kMaxCellBytes) {
      throw XlsxError("共有文字列 " + std::to_string(out_.strings.size()) + " の文字列が 32767 文字を超えています");
    }
  }

 private:
  SharedStrings& out_;
  ReadBudget& budget_;
  TextCollector collector_;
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

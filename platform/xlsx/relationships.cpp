/*
 * Reads a .rels part into a map keyed by Id, resolving internal targets to package part names, and
 * writes relationships back out as .rels XML. The helpers derive a part's .rels name, turn targets
 * into part names and back into relative targets, and choose ids not already taken.
 */
#include "platform/xlsx/relationships.h"

#include <cstring>

#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_writer.h"

namespace tabrix::xlsx {

namespace {

// The folder of a part ("xl/worksheets/sheet1.xml" -> "xl/worksheets/").
std::string folderOf(const std::string& part) {
  size_t slash = part.rfind('/');
  // A part with no slash sits at the root, so its folder is empty.
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

class RelsHandler : public XmlHandler {
 public:
  RelsHandler(const std::string& source, Relationships& out) : source_(source), out_(out) {}
  void startElement(std::string_view qname, const XmlAttributes& a) override {
    if (localName(qname) != "Relationship") return;
    const char* id = a.get("Id");
    const char* type = a.get("Type");
    const char* target = a.get("Target");
    // An entry missing any of Id, Type or Target is skipped.
    if (!id || !type || !target) return;
    const char* mode = a.get("TargetMode");
    Relationship r;
    r.id = id;
    r.type = type;
    // Only the exact text "External" makes a target external; any other mode, or none, resolves it
    // as a part.
    r.external = mode && std::strcmp(mode, "External") == 0;
    r.target = r.external ? std::string(target) : resolveTarget(source_, target);
    // A repeated Id replaces the earlier entry.
    out_[id] = std::move(r);
  }
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

 private:
  const std::string& source_;
  Relationships& out_;
};

}  // namespace

std::string relsPartOf(const std::string& part) {
  if (part.empty()) return "_rels/.rels";
  size_t slash = part.rfind('/');
  std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  // A part at the root still gets a _rels folder: "sheet1.xml" gives "_rels/sheet1.xml.rels".
  return folderOf(part) + "_rels/" + name + ".rels";
}

std::string resolveTarget(const std::string& sourcePart, std::string_view target) {
  // For example, source "xl/worksheets/sheet1.xml" with target "../drawings/d1.xml" joins to
  // "xl/worksheets/../drawings/d1.xml", which resolves to "xl/drawings/d1.xml".
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                 : folderOf(sourcePart) + std::string(target);
  std::vector<std::string> parts;
  size_t start = 0;
  // The test uses <= so that the piece after the last slash is handled. Empty pieces, from "//" or
  // a trailing slash, are dropped.
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string piece = joined.substr(start, slash - start);
    if (piece == "..") {
      // A ".." already at the root is dropped rather than climbing above it.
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

std::string relativeTarget(const std::string& sourcePart, const std::string& targetPart) {
  std::string folder = folderOf(sourcePart);
  // Up from the source's folder to the deepest folder both share, then down to the target.
  size_t common = 0;
  for (size_t i = 0; i < folder.size() && i < targetPart.size() && folder[i] == targetPart[i]; ++i) {
    // common only advances at a slash, so names that merely start alike share nothing. For
    // "xl/worksheets/" against "xl/drawings/d1.xml", common is 3, and the result is
    // "../drawings/d1.xml".
    if (folder[i] == '/') common = i + 1;
  }
  std::string out;
  for (size_t i = common; i < folder.size(); ++i) {
    if (folder[i] == '/') out += "../";
  }
  return out + targetPart.substr(common);
}

std::string freshRelationshipId(const std::vector<Relationship>& taken, int& next) {
  for (;;) {
    // next moves past every id tried. With rId1 and rId2 taken and next at 1, the result is "rId3"
    // and next becomes 4.
    std::string id = "rId" + std::to_string(next++);
    bool used = false;
    for (const Relationship& r : taken) used = used || r.id == id;
    if (!used) return id;
  }
}

std::string_view relTypeName(std::string_view type) {
  size_t slash = type.rfind('/');
  // A type with no slash is returned whole.
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

Relationships parseRelationships(std::string_view xml, const std::string& sourcePart, const std::string& relsPart) {
  Relationships out;
  RelsHandler handler(sourcePart, out);
  parseXml(xml, handler, relsPart);
  return out;
}

std::string relationshipsXml(const std::vector<Relationship>& relationships) {
  XmlWriter xml;
  xml.declaration();
  xml.start("Relationships").attribute("xmlns", ooxml::kPackageRelNs).closeStartTag();
  for (const Relationship& r : relationships) {
    // Ids and types are Tabrix's own; a target may come from the opened file (a link's URL).
    xml.start("Relationship").attribute("Id", r.id).attribute("Type", r.type);
    xml.attribute("Target", r.target, XmlWriter::Escape::xmlOnly);
    if (r.external) xml.fixedAttribute("TargetMode", "External");
    xml.end();
  }
  xml.end();
  return xml.take();
}

}  // namespace tabrix::xlsx

/*
 * Reads parts of an opened zip package within the size limits of the open options, and through
 * PartCarrier collects the parts a save copies through unchanged. contentTypeOf parses
 * [Content_Types].xml on its first call into a mutable cache that later calls reuse. carry starts
 * a worklist walk from a relationship target; the walk follows each carried part's .rels and the
 * internal targets named there, skips modelled and already collected parts, and charges each
 * part's bytes to the ReadBudget.
 */
#include "platform/xlsx/package_reader.h"

#include <cctype>
#include <vector>

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_reader.h"

namespace tabrix::xlsx {

std::string PackageReader::read(const std::string& part) const {
  auto content = zip_.read(part, options_.maxSmallPartBytes);
  // An absent part throws here, while readIfPresent returns nullopt for it.
  if (!content) throw XlsxError("部品 " + part + " がありません");
  return *content;
}

std::optional<std::string> PackageReader::readIfPresent(const std::string& part) const {
  return zip_.read(part, options_.maxSmallPartBytes);
}

Relationships PackageReader::relationshipsOf(const std::string& part) const {
  std::string relsPart = relsPartOf(part);
  auto xml = readIfPresent(relsPart);
  if (!xml) return {};
  return parseRelationships(*xml, part, relsPart);
}

namespace {

class ContentTypesHandler : public XmlHandler {
 public:
  ContentTypesHandler(std::map<std::string, std::string>& defaults, std::map<std::string, std::string>& overrides)
      : defaults_(defaults), overrides_(overrides) {}
  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    const char* type = a.get("ContentType");
    if (!type) return;
    if (name == "Default" && a.get("Extension")) {
      std::string extension = a.get("Extension");
      // Extensions are stored in lower case, so that the lower-cased lookup in contentTypeOf
      // matches both "PNG" and "png".
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      defaults_[extension] = type;
    } else if (name == "Override" && a.get("PartName")) {
      std::string part = a.get("PartName");
      // Part names here have no leading slash, so "/xl/workbook.xml" is stored as
      // "xl/workbook.xml".
      if (!part.empty() && part.front() == '/') part.erase(0, 1);
      overrides_[part] = type;
    }
  }
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

 private:
  std::map<std::string, std::string>& defaults_;
  std::map<std::string, std::string>& overrides_;
};

}  // namespace

std::string PackageReader::contentTypeOf(const std::string& part) const {
  if (!types_) {
    // The cache is emplaced before parsing, so a package with no [Content_Types].xml keeps empty
    // maps and the file is not looked for again.
    types_.emplace();
    if (auto xml = readIfPresent("[Content_Types].xml")) {
      ContentTypesHandler handler(types_->first, types_->second);
      parseXml(*xml, handler, "[Content_Types].xml");
    }
  }
  // An Override for the exact part takes precedence over the Default for its extension.
  if (auto it = types_->second.find(part); it != types_->second.end()) return it->second;
  size_t dot = part.rfind('.');
  // Only a dot after the last slash counts: "xl/a.b/file" has no extension and gives an empty
  // type.
  if (dot == std::string::npos || part.find('/', dot) != std::string::npos) return {};
  std::string extension = part.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = types_->first.find(extension);
  return it == types_->first.end() ? std::string() : it->second;
}

bool PartCarrier::carry(const Relationship& relationship) {
  // An external target returns true, with nothing read or stored.
  if (relationship.external) return true;
  if (modelled_.count(relationship.target) || !package_.has(relationship.target)) return false;
  carryPart(relationship.target);
  return true;
}

void PartCarrier::carryPart(const std::string& first) {
  // A worklist rather than recursion: a hostile file may chain parts as deep as it likes.
  std::vector<std::string> pending{first};
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    // A part already in out_ is skipped. This also ends the walk when parts name each other in a
    // cycle.
    if (out_.count(part) || modelled_.count(part) || !package_.has(part)) continue;
    CarriedPart& carried = out_[part];
    carried.bytes = package_.read(part);
    carried.contentType = package_.contentTypeOf(part);
    // Charged as each part is read, so a package past maxCarriedBytes throws partway through the
    // walk.
    budget_.addCarried(carried.bytes.size());
    std::string relsPart = relsPartOf(part);
    // A .rels part has no .rels of its own, and a part without one has nothing further to follow.
    if (part.find("_rels/") != std::string::npos || !package_.has(relsPart)) continue;
    // The .rels part is carried too, followed by every internal target it names.
    pending.push_back(relsPart);
    for (const auto& [id, r] : package_.relationshipsOf(part)) {
      if (!r.external) pending.push_back(r.target);
    }
  }
}

}  // namespace tabrix::xlsx

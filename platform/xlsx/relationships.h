#pragma once

// The relationships of a part (its .rels part): which parts and links it refers to, by id.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::xlsx {

struct Relationship {
  std::string id, type;
  std::string target;  // a part name (resolved when read), or the URL of an external target
  bool external = false;
};

// Relationships read from a .rels part, by id.
using Relationships = std::map<std::string, Relationship>;

// The .rels part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"); the package's own
// for "".
std::string relsPartOf(const std::string& part);

// A relationship's target as a part name: relative to the source's folder, or from the root.
std::string resolveTarget(const std::string& sourcePart, std::string_view target);

// The target a relationship from `sourcePart` to `targetPart` gives (relative to the source's folder).
std::string relativeTarget(const std::string& sourcePart, const std::string& targetPart);

// An id no relationship of `taken` has, from "rId<next>" on (next is moved past it).
std::string freshRelationshipId(const std::vector<Relationship>& taken, int& next);

// The last word of a relationship type ("…/relationships/worksheet" -> "worksheet").
std::string_view relTypeName(std::string_view type);

// Reads the relationships of `sourcePart` from the text of its .rels part; throws XlsxError when
// the part is not well-formed.
Relationships parseRelationships(std::string_view xml, const std::string& sourcePart, const std::string& relsPart);

// The text of a .rels part holding these relationships, in this order.
std::string relationshipsXml(const std::vector<Relationship>& relationships);

}  // namespace tabrix::xlsx

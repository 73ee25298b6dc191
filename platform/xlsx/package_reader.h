#pragma once

// The parts of an opened package, read within the limits of the open options: large parts
// (worksheets, shared strings) as streams, the others whole.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/xlsx/read_budget.h"
#include "platform/xlsx/relationships.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/zip_archive.h"

namespace tabrix::xlsx {

class PackageReader {
 public:
  PackageReader(const ZipReader& zip, const OpenOptions& options) : zip_(zip), options_(options) {}

  bool has(const std::string& part) const { return zip_.has(part); }
  // A large part, streamed; throws XlsxError past maxPartBytes.
  ByteSource stream(const std::string& part) const { return zip_.open(part, options_.maxPartBytes); }
  // A small part whole; throws XlsxError when it is absent or past maxSmallPartBytes.
  std::string read(const std::string& part) const;
  // The same, nullopt when the part is absent.
  std::optional<std::string> readIfPresent(const std::string& part) const;
  // The relationships of a part ("" for the package's own); none when it has no .rels part.
  Relationships relationshipsOf(const std::string& part) const;
  // The content type [Content_Types].xml gives a part; empty when none.
  std::string contentTypeOf(const std::string& part) const;

 private:
  const ZipReader& zip_;
  const OpenOptions& options_;
  mutable std::optional<std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>>> types_;
};

// Collects the parts a save carries through as they were: a part, its .rels part and every part
// those name, except the parts the model is built from (which the save writes anew).
class PartCarrier {
 public:
  PartCarrier(const PackageReader& package, ReadBudget& budget, std::map<std::string, CarriedPart>& out)
      : package_(package), budget_(budget), out_(out) {}
  void modelled(const std::string& part) { modelled_.insert(part); }
  bool isModelled(const std::string& part) const { return modelled_.count(part) > 0; }
  // Carries the target of a relationship; false when there is nothing to carry (an external
  // target, a part that is absent or modelled).
  bool carry(const Relationship& relationship);

 private:
  void carryPart(const std::string& part);
  const PackageReader& package_;
  ReadBudget& budget_;
  std::map<std::string, CarriedPart>& out_;
  std::set<std::string> modelled_;
};

}  // namespace tabrix::xlsx

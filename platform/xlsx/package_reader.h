#pragma once

// The parts of an opened package, read within the limits of the open options: large parts
// (worksheets, shared strings) as streams, the others whole.

#include <optional>
#include <string>

#include "platform/xlsx/relationships.h"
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

 private:
  const ZipReader& zip_;
  const OpenOptions& options_;
};

}  // namespace tabrix::xlsx

#include "platform/xlsx/package_reader.h"

#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

std::string PackageReader::read(const std::string& part) const {
  auto content = zip_.read(part, options_.maxSmallPartBytes);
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

}  // namespace tabrix::xlsx

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dummydata/sample_records.h"

namespace tabrix {

class RandomSource;

// The sample files, in the folder of what ships beside the program.
inline constexpr const char* kAddressFile = "ADDRESS.CSV";
inline constexpr const char* kNameFile = "FLFN.csv";
inline constexpr const char* kNationalityFile = "NATIONALITY.CSV";
inline constexpr const char* kBankFile = "BANK.CSV";
inline constexpr const char* kUniversityFile = "UNIVERSITY.CSV";
inline constexpr const char* kIndustryFile = "INDUSTRY.CSV";
inline constexpr const char* kOccupationFile = "OCCUPATION.CSV";

// The sample-record lists, each in file order. Each file is comma-delimited text (UTF-8, or CP932
// as older installations wrote it) whose first line is a header; columns are taken by position,
// so files with other header names still load. A loader appends one record per line and, at the
// first line it cannot read, stops keeping the records read so far and returns the failure's
// description; the caller shows it.
class SampleDictionaries {
 public:
  explicit SampleDictionaries(std::string folder = {}) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }
  void setFolder(std::string folder) { folder_ = std::move(folder); }

  std::optional<std::string> ConstructAddressList();
  std::optional<std::string> ConstructAddressListAll() { return ConstructAddressList(); }
  // Family names (kind "0") and given names (any other kind, which is also the sex code).
  std::optional<std::string> ConstructNameList();
  std::optional<std::string> ConstructNationalityList();
  std::optional<std::string> ConstructBankList();
  std::optional<std::string> ConstructUniversityList();
  std::optional<std::string> ConstructIndustryList();
  std::optional<std::string> ConstructOccupationList();

  // Empties every list (a catalogue build and every make-data dialog load do).
  void clear();

  const std::vector<ClsAddress>& addresses() const { return addressList_; }
  const std::vector<ClsLastName>& lastNames() const { return lastNameList_; }
  const std::vector<ClsFirstName>& firstNames() const { return firstNameList_; }
  const std::vector<ClsNationality>& nationalities() const { return nationalityList_; }
  const std::vector<ClsBank>& banks() const { return bankList_; }
  const std::vector<ClsUniversity>& universities() const { return universityList_; }
  const std::vector<ClsIndustry>& industries() const { return industryList_; }
  const std::vector<ClsOccupation>& occupations() const { return occupationList_; }

 private:
  std::string folder_;
  std::vector<ClsAddress> addressList_;
  std::vector<ClsLastName> lastNameList_;
  std::vector<ClsFirstName> firstNameList_;
  std::vector<ClsNationality> nationalityList_;
  std::vector<ClsBank> bankList_;
  std::vector<ClsUniversity> universityList_;
  std::vector<ClsIndustry> industryList_;
  std::vector<ClsOccupation> occupationList_;
};

// A number's text with at least `width` digits, zero-padded (5 gives "05" for width 2, "0600000"
// stays); any text that is not a number (a letter code, "260-0000") is returned unchanged.
std::string zeroPadded(std::string_view text, size_t width);

// One of `count` (> 0) places, every place equally likely: Int(r × count) with r the run's
// single-precision draw.
size_t drawIndex(RandomSource& random, size_t count);
// The same over a sample list; an empty list is a failure naming the file it comes from.
size_t drawRecordIndex(RandomSource& random, size_t count, std::string_view fileName);

}  // namespace tabrix

/*
 * Loads the sample CSV files into the dictionary lists and supplies the helpers that draws use.
 * Each Construct method hands loadSampleFile a file name, a minimum column count and a lambda that
 * builds one record per data line from fields taken by position and appends it to its list.
 * loadSampleFile finds the file, reads and parses it, skips the header and reports the first
 * problem as text. Loaders append without clearing, so clear() must come before a reload.
 * zeroPadded restores the leading zeros of code columns, and drawIndex and drawRecordIndex turn
 * one random draw into a list position.
 */
#include "dummydata/sample_dictionaries.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "dummydata/comma_text.h"
#include "host/random_source.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace tabrix {
namespace {

namespace fs = std::filesystem;

using Fields = std::vector<std::string>;

// The file in the folder; files copied from other systems may differ in case ("address.csv").
std::optional<fs::path> findSampleFile(const std::string& folder, std::string_view name) {
  fs::path exact = fs::path(folder) / std::string(name);
  std::error_code ec;
  // The exact name is tried first. Only when it is not a regular file is the folder scanned, and
  // an unreadable folder ends the scan with no match rather than an exception.
  if (fs::is_regular_file(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The first entry whose name matches, ignoring ASCII case, wins.
    if (equalsIgnoreCaseAscii(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
  }
  return std::nullopt;
}

std::string sampleFileText(std::string_view name) { return "サンプルファイル「" + std::string(name) + "」"; }

// Reads one sample file and hands each data line (after the header) to `take`, which gets at
// least `columns` fields. Stops at the first failure and describes it.
std::optional<std::string> loadSampleFile(const std::string& folder, std::string_view name, size_t columns,
                                          const std::function<void(const Fields&)>& take) {
  std::optional<fs::path> path = findSampleFile(folder, name);
  if (!path) return sampleFileText(name) + "が見つかりません。(" + (fs::path(folder) / std::string(name)).string() + ")";
  std::optional<std::string> text = readTextFile(path->string());
  if (!text) return sampleFileText(name) + "を読み込めません。(" + path->string() + ")";
  CommaTextParse parsed = parseCommaText(*text);
  // The first parsed row is skipped as the header, whatever it holds. A file with only a header
  // loads no records, which drawRecordIndex reports later.
  bool header = true;
  for (const CommaTextRow& row : parsed.rows) {
    if (header) {
      header = false;
      continue;
    }
    // Lines before a short one have already been handed to take; the line reported is the one the
    // parser recorded.
    if (row.fields.size() < columns) {
      return sampleFileText(name) + "の" + std::to_string(row.line) + "行目は列が足りません。(" +
             std::to_string(columns) + "列必要です)";
    }
    take(row.fields);
  }
  // An unclosed quote is reported only after every parsed row has been taken.
  if (parsed.brokenLine) {
    return sampleFileText(name) + "の" + std::to_string(*parsed.brokenLine) + "行目の引用符が閉じていません。";
  }
  return std::nullopt;
}

bool isNumberText(std::string_view text) {
  // Only ASCII digits count, and empty text is not a number.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string zeroPadded(std::string_view text, size_t width) {
  if (!isNumberText(text)) return std::string(text);
  // The number's own digits (a file may hold "005"), then padded.
  size_t first = text.find_first_not_of('0');
  std::string digits = first == std::string_view::npos ? "0" : std::string(text.substr(first));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

size_t drawIndex(RandomSource& random, size_t count) {
  // In double, r × count stays below count for every list a file can hold (a float product would
  // round up to count on long lists); the clamp is for safety.
  auto index = static_cast<size_t>(static_cast<double>(random.nextSingle()) * static_cast<double>(count));
  // Example: r = 0.5 over 10 records gives index 5. count must be above 0, because count - 1 would
  // wrap for 0; drawRecordIndex rules that out.
  return std::min(index, count - 1);
}

size_t drawRecordIndex(RandomSource& random, size_t count, std::string_view fileName) {
  if (count == 0) {
    throw host_errors::subscriptOutOfRange(sampleFileText(fileName) + "のデータがありません。");
  }
  return drawIndex(random, count);
}

std::optional<std::string> SampleDictionaries::ConstructAddressList() {
  return loadSampleFile(folder_, kAddressFile, 10, [this](const Fields& f) {
    ClsAddress a;
    // Zip codes are padded to 7 digits. In the file, the readings (columns 1 to 3) come before the
    // address parts (columns 4 to 6).
    a.ZipCode = zeroPadded(f[0], 7);
    a.Hurigana1 = f[1];
    a.Hurigana2 = f[2];
    a.Hurigana3 = f[3];
    a.Address1 = f[4];
    a.Address2 = f[5];
    a.Address3 = f[6];
    a.Station = f[7];
    a.StationHurigana = f[8];
    a.LineName = f[9];
    addressList_.push_back(std::move(a));
  });
}

std::optional<std::string> SampleDictionaries::ConstructNameList() {
  return loadSampleFile(folder_, kNameFile, 3, [this](const Fields& f) {
    // Kind "0" marks a family name. Any other kind is kept as the given name's sex code, which
    // RowRecords reads for 性別.
    if (f[2] == "0") {
      lastNameList_.push_back(ClsLastName{f[0], f[1]});
    } else {
      firstNameList_.push_back(ClsFirstName{f[0], f[1], f[2]});
    }
  });
}

std::optional<std::string> SampleDictionaries::ConstructNationalityList() {
  return loadSampleFile(folder_, kNationalityFile, 3, [this](const Fields& f) {
    nationalityList_.push_back(ClsNationality{f[0], f[1], f[2]});
  });
}

std::optional<std::string> SampleDictionaries::ConstructBankList() {
  return loadSampleFile(folder_, kBankFile, 6, [this](const Fields& f) {
    ClsBank b;
    // Bank codes are padded to 4 digits and branch codes to 3. In the file, the katakana comes
    // before the name.
    b.BankCode = zeroPadded(f[0], 4);
    b.BankKatakana = f[1];
    b.BankName = f[2];
    b.BranchCode = zeroPadded(f[3], 3);
    b.BranchKatakana = f[4];
    b.BranchName = f[5];
    bankList_.push_back(std::move(b));
  });
}

std::optional<std::string> SampleDictionaries::ConstructUniversityList() {
  return loadSampleFile(folder_, kUniversityFile, 1,
                        [this](const Fields& f) { universityList_.push_back(ClsUniversity{f[0]}); });
}

std::optional<std::string> SampleDictionaries::ConstructIndustryList() {
  return loadSampleFile(folder_, kIndustryFile, 6, [this](const Fields& f) {
    // Fields stay in file order, code then name for each level; divisionValue reads them by that
    // position and pads the codes.
    industryList_.push_back(ClsIndustry{f[0], f[1], f[2], f[3], f[4], f[5]});
  });
}

std::optional<std::string> SampleDictionaries::ConstructOccupationList() {
  return loadSampleFile(folder_, kOccupationFile, 6, [this](const Fields& f) {
    occupationList_.push_back(ClsOccupation{f[0], f[1], f[2], f[3], f[4], f[5]});
  });
}

// The folder is kept, so the Construct methods can reload from it.
void SampleDictionaries::clear() {
  addressList_.clear();
  lastNameList_.clear();
  firstNameList_.clear();
  nationalityList_.clear();
  bankList_.clear();
  universityList_.clear();
  industryList_.clear();
  occupationList_.clear();
}

}  // namespace tabrix

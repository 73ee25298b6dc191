/*
 * Builds the create-type records from the static kCreateTypes table, serves look-ups by type
 * number or description, and supplies the pattern, list and random helpers that the generators
 * use. Contruct must run first, because the look-ups read definations_, and entry k - 1 is type k
 * only because kCreateTypes is in number order. Pattern look-ups share one process-wide cache of
 * compiled regexes. Each random helper takes its draw from r() and scales it in double.
 */
#include "dummydata/cls_data_defination_dict.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <regex>

#include "dummydata/catalogue.h"
#include "dummydata/value_text.h"
#include "platform/host_error.h"

namespace tabrix {

ClsDataDefinationDict::ClsDataDefinationDict(Context& context) : context_(context) {}

void ClsDataDefinationDict::Contruct() {
  // Clearing first stops a second call from appending 70 more records, which would break the k - 1
  // indexing.
  definations_.clear();
  definations_.reserve(catalogue::kCreateTypes.size());
  // Each record leaves column, value and digits empty and sets interval to 1; the description, the
  // three input patterns and the remark come from the entry.
  for (const catalogue::CreateTypeEntry& entry : catalogue::kCreateTypes)
    definations_.push_back(CreateItem("", static_cast<int16_t>(entry.type), "", "", 1, std::string(entry.description),
                                      entry.value, entry.bits, entry.interval, std::string(entry.remark)));
}

ClsDataDefination ClsDataDefinationDict::CreateItem(const std::string& column, int16_t createType,
                                                    const std::string& createValue, const std::string& bits,
                                                    int16_t interval, const std::string& description,
                                                    InputPattern valueInputPattern, InputPattern bitsInputPattern,
                                                    InputPattern intervalInputPattern, const std::string& remark) {
  ClsDataDefination item;
  item.Initiate(column, createType, createValue, bits, interval, description, valueInputPattern, bitsInputPattern,
                intervalInputPattern, remark);
  return item;
}

const ClsDataDefination& ClsDataDefinationDict::GetDefinationByCreateType(int16_t createType) const {
  // The check is against the vector's size, so before Contruct every number throws; after it, 0
  // and 71 throw, and 1 to 70 pass.
  if (createType < 1 || static_cast<size_t>(createType) > definations_.size())
    throw host_errors::subscriptOutOfRange("インデックスが有効範囲にありません。");
  // Type 19 is read from index 18.
  return definations_[static_cast<size_t>(createType) - 1];
}

int16_t ClsDataDefinationDict::GetCreateTypeByDescription(std::string_view description) const {
  // The scan is linear, and the descriptions are unique, so the first equal text is the only one.
  for (const ClsDataDefination& item : definations_)
    if (item.Description() == description) return item.createType();
  // 0 cannot be confused with a type, since type numbers start at 1.
  return 0;
}

const ClsDataDefination& ClsDataDefinationDict::GetDefinationByDescription(std::string_view description) const {
  for (const ClsDataDefination& item : definations_)
    if (item.Description() == description) return item;
  throw host_errors::invalidProcedureCall();
}

// This reads the table directly, so it works even without Contruct.
std::string_view ClsDataDefinationDict::typeHint(int16_t createType) {
  if (createType < 1 || createType > kCreateTypeCount) return {};
  return catalogue::kCreateTypes[static_cast<size_t>(createType) - 1].hint;
}

// These spans view arrays with static storage, so they stay valid for the whole program.
std::span<const std::string_view> ClsDataDefinationDict::gridHeaders() { return catalogue::kGridHeaders; }
std::span<const std::string_view> ClsDataDefinationDict::bitsChoices() { return catalogue::kBitsChoices; }
std::span<const std::string_view> ClsDataDefinationDict::intervalChoices() { return catalogue::kIntervalChoices; }
std::span<const std::string_view> ClsDataDefinationDict::bitsPatterns() { return catalogue::kBitsPatterns; }
std::span<const std::string_view> ClsDataDefinationDict::intervalPatterns() { return catalogue::kIntervalPatterns; }

namespace {

// Compiling a pattern costs far more than matching it, and the same few patterns are asked for
// on every grid row: each is compiled once. The patterns are plain bytes to the engine, so the
// Japanese units match as byte sequences, and \d and \s stay ASCII.
const std::regex& compiled(std::string_view pattern) {
  // The lock covers both find and emplace; std::map never moves its nodes on insert, so the
  // reference returned stays valid after the lock is released.
  static std::mutex mutex;
  // The transparent comparator lets find take the string_view without first building a string.
  static std::map<std::string, std::regex, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(pattern);
  if (it == cache.end())
    it =
        cache
            .emplace(std::string(pattern), std::regex(std::string(pattern), std::regex::ECMAScript | std::regex::icase))
            .first;
  return it->second;
}

}  // namespace

int16_t ClsDataDefinationDict::GetRegexIndex(std::span<const std::string_view> patterns, std::string_view checkValue,
                                             int16_t startIdx) {
  const std::string text(checkValue);
  // The scan runs from the last pattern down, so the highest-numbered match wins; with 5 patterns
  // and startIdx 3 it tries 5, 4, 3, and a startIdx of 0 still stops at 1.
  for (auto k = static_cast<int16_t>(patterns.size()); k >= startIdx && k >= 1; --k)
    if (std::regex_search(text, compiled(patterns[static_cast<size_t>(k) - 1]))) return k;
  return 0;
}

bool ClsDataDefinationDict::Contains(std::span<const std::string_view> entries, std::string_view checkValue,
                                     int16_t startIdx) {
  // A startIdx below 1 counts as 1, and one past the end gives false without comparing anything.
  for (size_t k = static_cast<size_t>(std::max<int16_t>(startIdx, 1)); k <= entries.size(); ++k)
    if (entries[k - 1] == checkValue) return true;
  return false;
}

std::vector<int16_t> ClsDataDefinationDict::StringToIntArray(std::string_view txtNumber, std::string_view splitChar) {
  std::vector<int16_t> numbers;
  auto take = [&numbers](std::string_view part) {
    // A part that readNumber cannot read is dropped, so the result can be shorter than the number
    // of parts.
    if (auto value = readNumber(part)) numbers.push_back(toInt16(*value));
  };
  // An empty separator would be found again at the same place on every pass and the loop would
  // never advance, so the whole text is treated as one part.
  if (splitChar.empty()) {
    take(txtNumber);
    return numbers;
  }
  size_t start = 0;
  // With "1,,3" and "," the parts are "1", "" and "3"; the empty part is skipped, giving {1, 3}.
  for (size_t at; (at = txtNumber.find(splitChar, start)) != std::string_view::npos; start = at + splitChar.size())
    take(txtNumber.substr(start, at - start));
  // This takes the text after the last separator, or the whole text when there is none.
  take(txtNumber.substr(start));
  return numbers;
}


int16_t ClsDataDefinationDict::GetRandomIntegerBetweenMinAndMax(int16_t lowerbound, int16_t upperbound) {
  // The width is computed in double, so -32768..32767 gives 65536 with no 16-bit overflow; for
  // 1..6, floor(6 * r + 1) falls in 1 to 6.
  const double span = static_cast<double>(upperbound) - lowerbound + 1;
  return toInt16(std::floor(span * static_cast<double>(r()) + lowerbound));
}

std::string ClsDataDefinationDict::GetRandomNumberByScope(std::string_view inputValue, double minValue,
                                                          double maxValue) {
  // For 1..10 the value lies in [1, 11); with no '.' in inputValue it is floored to 1 to 10, and
  // otherwise its fraction is kept.
  double value = (maxValue - minValue + 1) * static_cast<double>(r()) + minValue;
  if (inputValue.find('.') == std::string_view::npos) value = std::floor(value);
  // As printf's "%.15g" writes it, without the cost of reading a format.
  char buffer[40];
  // 40 bytes hold 15 significant digits plus a sign, a point and an exponent.
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr};
}

void ClsDataDefinationDict::appendRandomString(std::string& text, int bits, const alphabets::Pool& rgch) {
  // A length of 0 or less, or an empty pool, appends nothing.
  if (bits <= 0 || rgch.empty()) return;
  // The place r() * size falls on; a pool is far below the 2^29 characters that keeps it exact.
  const auto length = static_cast<uint32_t>(rgch.size());
  // Each character is copied as four bytes into a buffer on the stack, the next one starting
  // where its bytes end; the buffer then goes onto the text in one piece.
  constexpr int kBatch = 64;
  // Every copy moves the full byte array, but out advances only by the character's length, so the
  // next copy overwrites the slack; the buffer is sized for 64 full arrays, so the last copy still
  // fits.
  char buffer[kBatch * sizeof(alphabets::Pool::Packed::bytes)];
  // 150 characters are appended as batches of 64, 64 and 22.
  for (int left = bits; left > 0; left -= kBatch) {
    char* out = buffer;
    for (int i = std::min(left, kBatch); i > 0; --i) {
      const alphabets::Pool::Packed& c = rgch.packed(context_.random.nextSingleTimes(length));
      std::memcpy(out, c.bytes, sizeof c.bytes);
      out += c.length;
    }
    text.append(buffer, static_cast<size_t>(out - buffer));
  }
}

void ClsDataDefinationDict::appendRandomLessThanString(std::string& text, int bits, const alphabets::Pool& rgch) {
  // floor(r * bits + 1) - 1 lies in 0 to bits - 1, and 0 is raised to 1; with bits 5 this gives
  // lengths 1 to 4, with 1 twice as likely as the others.
  auto length = static_cast<int64_t>(std::floor(static_cast<double>(r()) * bits + 1)) - 1;
  if (length <= 0) length = 1;
  appendRandomString(text, static_cast<int>(length), rgch);
}

void ClsDataDefinationDict::appendRandomLessEqualString(std::string& text, int bits, const alphabets::Pool& rgch) {
  // This gives lengths 1 to bits; a bits of 0 still yields 1, because floor(0 + 1) is 1.
  auto length = static_cast<int64_t>(std::floor(static_cast<double>(r()) * bits + 1));
  if (length <= 0) length = 1;
  appendRandomString(text, static_cast<int>(length), rgch);
}

std::string ClsDataDefinationDict::GetRandomString(int bits, const alphabets::Pool& rgch) {
  std::string text;
  appendRandomString(text, bits, rgch);
  return text;
}

std::string ClsDataDefinationDict::GetRandomLessThanString(int bits, const alphabets::Pool& rgch) {
  std::string text;
  appendRandomLessThanString(text, bits, rgch);
  return text;
}

std::string ClsDataDefinationDict::GetRandomLessEqualString(int bits, const alphabets::Pool& rgch) {
  std::string text;
  appendRandomLessEqualString(text, bits, rgch);
  return text;
}

int64_t ClsDataDefinationDict::RandomDateInRange(int64_t lowerDate, int64_t upperDate) {
  // For 100..102 the value is floor(3 * r + 100), which is 100, 101 or 102.
  return static_cast<int64_t>(std::floor(static_cast<double>(upperDate - lowerDate + 1) * static_cast<double>(r()) +
                                         static_cast<double>(lowerDate)));
}

}  // namespace tabrix

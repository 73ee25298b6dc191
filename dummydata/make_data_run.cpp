/*
 * Checks the dialog's boxes and grid, guesses a create type from a header label, and fills sheets
 * with generated rows. checkMakeDataInputs is meant to run before MakeDataRun::fill. fill calls
 * fillSheet for each sheet. fillSheet first writes the columns whose types have their own
 * generator or are company names, and only flags the columns that need sample dictionaries. It
 * then fills the flagged columns one dictionary pass at a time through a shared RowRecords.
 * cellsWritten_ and the session's progressCancelled flag are shared by every step, and a stop ends
 * the run at the next check.
 */
#include "dummydata/make_data_run.h"

#include <array>
#include <limits>

#include "dummydata/catalogue.h"
#include "dummydata/date_time.h"
#include "dummydata/dummy_cards.h"
#include "dummydata/generator_checks.h"
#include "dummydata/row_records.h"
#include "dummydata/value_text.h"
#include "host/cancellation.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

using T = CreateTypes;
using Generator = void (ClsDataDefinationDict::*)(const std::string&, const std::string&, const std::string&,
                                                  Worksheet&, int32_t, int32_t, int32_t, bool);
using D = ClsDataDefinationDict;

// The types made by a generator of their own, without a sample list.
struct GeneratorEntry {
  T type;
  Generator generator;
};
// Types not in this table, such as company names and the dictionary types, get no generator, and
// fillSheet handles them separately.
constexpr GeneratorEntry kGenerators[] = {
    {T::SERIAL_NUMBER, &D::GenerateSerialNumber},
    {T::RANDOM_NUMBER, &D::GenerateRandomNumber},
    {T::FROM_LIST_OF_VALUES, &D::GenerateFromList},
    {T::STRING_SERIAL_NUMBER, &D::GenerateStringSerialNumber},
    {T::ALPHANUMERIC_MIXED, &D::GenerateAlphanumericMixed},
    {T::DATES, &D::GenerateDate},
    {T::TIMES, &D::GenerateTime},
    {T::TIMESTAMPS, &D::GenerateTimestamp},
    {T::EMAILS, &D::GenerateEmail},
    {T::URLS, &D::GenerateURL},
    {T::MOBILE, &D::GenerateMobile},
    {T::TELEPHONE, &D::GenerateTelephone},
    {T::Sex, &D::GenerateSex},
    {T::AGE, &D::GenerateAge},
    {T::BLOOD_TYPE, &D::GenerateBlood},
    {T::MARRIAGE, &D::GenerateMarrige},
    {T::FIXED_VALUE, &D::GenerateFixedValue},
    {T::STRING_DOUBLEBYTE_SERIAL_NUMBER, &D::GenerateZenkakuStringSerialNumber},
    {T::BYTE_KANJI_CHARACTERS, &D::GenerateKanji},
    {T::HIRAGANA, &D::GenerateHiragana},
    {T::FULLWIDTH_KATAKANA, &D::GenerateKatakana},
    {T::katakana, &D::GenerateKatakanaHankaku},
    {T::LETTERS, &D::GenerateCharsHankaku},
    {T::FULLWIDTH_ALPHANUMERIC, &D::GenerateAlphanumericMixedZenkaku},
    {T::FULLWIDTH_NUMBERS, &D::GenerateNumberZenkaku},
    {T::FULLWIDTH_LETTERS, &D::GenerateCharsZenkaku},
    {T::ALL_SEMIMIXED, &D::GenerateCharsZenkakuHankaku},
    {T::SPECIAL_CHARS, &D::GenerateSpecialChars},
    {T::PERSONAL_HEIGHT, &D::GenerateHeight},
    {T::PERSONAL_WEIGHT, &D::GenerateWeight},
    {T::IP_ADDRESS, &D::GenerateIPAddress},
};

// Does a linear search, returning nullptr when the type has no generator of its own.
Generator generatorOf(int16_t type) {
  for (const GeneratorEntry& entry : kGenerators)
    if (static_cast<int16_t>(entry.type) == type) return entry.generator;
  return nullptr;
}

// The dictionary passes in the order they run; the family and given names make one pass.
enum class Pass { Address, Name, Nationality, Bank, University, Industry, Occupation, Card };
// This must equal the number of Pass values, because flagged and lists are indexed by a Pass cast
// to size_t.
constexpr size_t kPassCount = 8;

// Returns nothing for types without a sample dictionary, which makes fillSheet skip them in the
// later passes. The final return is reached only for a dictionary value outside the switch.
std::optional<Pass> passOf(int16_t type) {
  auto dictionary = RowRecords::dictionaryOf(type);
  if (!dictionary) return std::nullopt;
  switch (*dictionary) {
    case SampleDictionary::Address: return Pass::Address;
    case SampleDictionary::LastName:
    case SampleDictionary::FirstName: return Pass::Name;
    case SampleDictionary::Nationality: return Pass::Nationality;
    case SampleDictionary::Bank: return Pass::Bank;
    case SampleDictionary::University: return Pass::University;
    case SampleDictionary::Industry: return Pass::Industry;
    case SampleDictionary::Occupation: return Pass::Occupation;
    case SampleDictionary::Card: return Pass::Card;
  }
  return std::nullopt;
}

// "[3行目,値列]": the grid row and column a message is about.
std::string place(size_t row, size_t header) {
  return "[" + std::to_string(row) + "行目," + std::string(catalogue::kGridHeaders[header]) + "列]";
}
// These are indices into catalogue::kGridHeaders for the type, value, digits and interval columns.
constexpr size_t kTypeHeader = 1;
constexpr size_t kValueHeader = 2;
constexpr size_t kBitsHeader = 3;
constexpr size_t kIntervalHeader = 4;

bool blank(std::string_view text) { return trimWhiteSpace(text).empty(); }

// The decimal text of the digits in `text` is longer than three: more than 999 characters. Runs
// of digits too long for any integer count as too long, not as an overflow.
bool tooManyDigits(std::string_view digits) {
  // Leading zeros are ignored, so "0005" counts as one digit and "1000" as four. An empty run, or
  // one made only of zeros, is never too long.
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return false;
  return digits.size() - first > 3;
}

// The runs of ASCII digits in a text, in order.
std::vector<std::string_view> digitRuns(std::string_view text) {
  // Example: "3.25" gives {"3", "25"}, and "<=10" gives {"10"}.
  std::vector<std::string_view> runs;
  for (size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    runs.push_back(text.substr(i, end - i));
    i = end;
  }
  return runs;
}

std::optional<std::string> checkDigits(size_t row, int16_t type, std::string_view bits) {
  using B = GRID_COMBO_BITS_INDEX;
  // Empty digits pass here, and a required-digits check happens in checkRow.
  if (bits.empty()) return std::nullopt;
  const int16_t form = D::GetRegexIndex(D::bitsPatterns(), bits);
  // Form 0 means no listed pattern matched, so only plain numeric text is accepted.
  if (form == 0) {
    if (!isNumericText(bits)) return place(row, kBitsHeader) + "に数値またはリスト内のように入力してください。";
    return std::nullopt;
  }
  const std::vector<std::string_view> runs = digitRuns(bits);
  if (form == static_cast<int16_t>(B::INTEGER_BITS) && tooManyDigits(runs.at(0)))
    return place(row, kBitsHeader) + "に入力した数値が大きすぎます。";
  // Checks the integer and fractional runs of a decimal form separately, so each refusal can name
  // the part that is too long.
  if (form == static_cast<int16_t>(B::DECIMAL_BITS)) {
    if (tooManyDigits(runs.at(0))) return place(row, kBitsHeader) + "に入力した整数部分の値が大きすぎます。";
    if (tooManyDigits(runs.at(1))) return place(row, kBitsHeader) + "に入力した少数部分の値が大きすぎます。";
  }
  if ((form == static_cast<int16_t>(B::LESSTHAN_BITS) || form == static_cast<int16_t>(B::LESSOREQUAL_BITS)) &&
      tooManyDigits(runs.at(0)))
    return place(row, kBitsHeader) + "に入力した整数部分の値が大きすぎます。";
  // A plain number returns earlier at form 0, so a serial number accepts only that or the integer
  // form.
  if (type == static_cast<int16_t>(T::SERIAL_NUMBER) && form > static_cast<int16_t>(B::INTEGER_BITS))
    return std::string("連番の桁数を指定する場合、桁数に数値のみ入力できます。");
  return std::nullopt;
}

std::optional<std::string> checkInterval(size_t row, int16_t type, std::string_view interval) {
  if (interval.empty()) return std::nullopt;
  const bool numeric = isNumericText(interval);
  const int16_t form = D::GetRegexIndex(D::intervalPatterns(), interval);
  if (!numeric && form == 0) return place(row, kIntervalHeader) + "に数値またはリスト内のようにを入力してください。";
  // Numeric text longer than four characters after trimming is refused, for example "12345".
  if (numeric && utf8Length(trimWhiteSpace(interval)) > 4)
    return place(row, kIntervalHeader) + "に入力した数値が大きすぎます。";
  const bool dateOrTime = type == static_cast<int16_t>(T::DATES) || type == static_cast<int16_t>(T::TIMES) ||
                          type == static_cast<int16_t>(T::TIMESTAMPS);
  // Forms listed after ADD_NUM are time intervals and are allowed only for dates, times and
  // timestamps.
  if (form > static_cast<int16_t>(GRID_COMBO_INTERVAL_INDEX::ADD_NUM) && !dateOrTime)
    return std::string("日付、時間の場合のみ時間間隔が選択できます。");
  return std::nullopt;
}

std::optional<std::string> checkValue(int16_t type, std::string_view value) {
  // The value is read once and then checked by type: dates and timestamps need a date part, and
  // times need a time part.
  const auto reading = date_time::read(value);
  switch (static_cast<T>(type)) {
    case T::DATES:
      if (!reading || !reading->hasDate) return std::string("正しいフォーマットの日付を入力してください。");
      break;
    case T::TIMES:
      if (!reading || !reading->hasTime) return std::string("正しいフォーマットの時間を入力してください。");
      break;
    case T::TIMESTAMPS:
      if (!reading || !reading->hasDate) return std::string("正しいフォーマットのタイムスタンプを入力してください。");
      break;
    case T::IP_ADDRESS:
      // An empty address value passes; otherwise it must match the IP-address form of the digits
      // patterns.
      if (!value.empty() &&
          D::GetRegexIndex(D::bitsPatterns(), value) != static_cast<int16_t>(GRID_COMBO_BITS_INDEX::IP_ADDRESS_BITS))
        return std::string("入力したIP範囲は正しくありません。192.168.0.1,192.168.255.255のように入力してください。");
      break;
    default:
      break;
  }
  return std::nullopt;
}

// A random number needs a range or digits, and a range is two whole numbers.
std::optional<std::string> checkRandomNumber(size_t row, const MakeDataRow& input) {
  const std::string where = "[" + std::to_string(row) + "]行目、[値]列";
  // An empty value and empty digits are refused together, and a value that is given must match the
  // DECIMAL_BITS pattern.
  if (input.value.empty() && input.bits.empty())
    return "値(データ範囲)又は桁数のどちらを入力してください。" + where;
  if (!input.value.empty() && D::GetRegexIndex(D::bitsPatterns(), input.value) !=
                                  static_cast<int16_t>(GRID_COMBO_BITS_INDEX::DECIMAL_BITS))
    return "値(データ範囲)に「最小値,最大値」のように入力してください。例：1,100。" + where;
  return std::nullopt;
}

std::optional<std::string> checkRow(size_t row, const MakeDataRow& input, const ClsDataDefination& type) {
  // The checks run in a fixed order: required value, required digits, digits form, required
  // interval, interval form, then value form. The first failure is returned.
  if (type.ValueInputPattern() == InputPattern::Required && blank(input.value))
    return place(row, kValueHeader) + "に値を入力してください。";
  if (type.BitsInputPattern() == InputPattern::Required && blank(input.bits))
    return place(row, kBitsHeader) + "に桁数を入力してください。";
  if (auto refused = checkDigits(row, type.createType(), input.bits)) return refused;
  if (type.IntervalInputPattern() == InputPattern::Required && blank(input.interval))
    return place(row, kIntervalHeader) + "に間隔を入力してください。";
  if (auto refused = checkInterval(row, type.createType(), input.interval)) return refused;
  return checkValue(type.createType(), input.value);
}

std::optional<MakeDataRefusal> checkBox(const std::string& text, std::string_view name, MakeDataRefusal::Place where) {
  // A blank box is reported before a non-numeric one, so each box yields at most one message.
  if (blank(text)) return MakeDataRefusal{std::string(name) + "を入力してください。", where};
  if (!isNumericText(text)) return MakeDataRefusal{std::string(name) + "に数値を入力してください。", where};
  return std::nullopt;
}

}  // namespace

std::optional<MakeDataRefusal> checkMakeDataInputs(const MakeDataInputs& inputs, const ClsDataDefinationDict& dict,
                                                   int32_t maxRows) {
  using P = MakeDataRefusal::Place;
  // The boxes are checked in dialog order: header row, data start row, then count. Each one must
  // be numeric before toInt32 reads it.
  if (auto refused = checkBox(inputs.headerRow, "ヘッダー行", P::HeaderRow)) return refused;
  if (auto refused = checkBox(inputs.dataStartRow, "データ開始行", P::DataStartRow)) return refused;
  if (auto refused = checkBox(inputs.count, "作成データ件数", P::Count)) return refused;
  const int32_t count = toInt32(inputs.count);
  const int32_t start = toInt32(inputs.dataStartRow);
  if (count <= 0) return MakeDataRefusal{"作成データ件数に0より大きい数値を入力してください。", P::Count};
  if (start <= 0) return MakeDataRefusal{"データ開始行に0より大きい数値を入力してください。", P::DataStartRow};
  // Said before anything is written, rather than found by the host half-way through a column.
  const int64_t lastRow = int64_t{start} + count - 1;
  if (lastRow > maxRows)
    return MakeDataRefusal{"データ開始行から" + std::to_string(count) + "件ではシートの最終行（" +
                               std::to_string(maxRows) + "行目）を超えます。作成データ件数を減らしてください。",
                           P::Count};

  bool anyType = false;
  // Grid rows with no type are skipped, and messages name rows from 1. A description the
  // dictionary does not know (number 0) is refused.
  for (size_t r = 0; r < inputs.rows.size(); ++r) {
    const MakeDataRow& input = inputs.rows[r];
    if (input.type.empty()) continue;
    const int16_t number = dict.GetCreateTypeByDescription(input.type);
    if (number == 0)
      return MakeDataRefusal{place(r + 1, kTypeHeader) + "の「" + input.type + "」は一覧にないタイプです。", P::Grid};
    anyType = true;
    if (auto refused = checkRow(r + 1, input, dict.GetDefinationByCreateType(number)))
      return MakeDataRefusal{*refused, P::Grid};
  }
  if (!anyType) return MakeDataRefusal{"少なくとも1列以上の定義を入力しなければなりません。", P::Grid};

  // This loop runs only after every row has passed checkRow, so a format error in a later row is
  // reported before a generator refusal in an earlier one.
  for (size_t r = 0; r < inputs.rows.size(); ++r) {
    const MakeDataRow& input = inputs.rows[r];
    if (input.type.empty()) continue;
    const auto type = static_cast<T>(dict.GetCreateTypeByDescription(input.type));
    std::optional<std::string> refused =
        type == T::RANDOM_NUMBER
            ? checkRandomNumber(r + 1, input)
            : checkGeneratorInputs(static_cast<int32_t>(r + 1), type, input.value, input.bits, input.interval, count);
    if (refused) return MakeDataRefusal{*refused, P::Grid};
  }
  return std::nullopt;
}

// The longest description, counted in characters, that occurs anywhere in the label wins, and ties
// go to the higher create type. Example: if a label contains descriptions of 2 and 4 characters,
// the 4-character one is chosen. The result is 0 when none matches.
int16_t guessCreateType(std::string_view label, const ClsDataDefinationDict& dict) {
  int16_t best = 0;
  size_t bestLength = 0;
  for (const ClsDataDefination& item : dict.Definations()) {
    const std::string& description = item.Description();
    if (description.empty() || label.find(description) == std::string_view::npos) continue;
    const size_t length = utf8Length(description);
    if (length > bestLength || (length == bestLength && item.createType() > best)) {
      best = item.createType();
      bestLength = length;
    }
  }
  return best;
}

MakeDataRun::MakeDataRun(Context& context, ClsDataDefinationDict& dict, SampleDictionaries& lists,
                         CompanyNames& companies)
    : context_(context), dict_(dict), lists_(lists), companies_(companies) {}

// Calls the loader only when the caller says the list is empty. A failure text is thrown as an
// application-defined host error, which ends the run.
void MakeDataRun::load(std::optional<std::string> (SampleDictionaries::*loader)(), bool empty) {
  if (!empty) return;
  if (auto failure = (lists_.*loader)()) throw host_errors::applicationDefined(*failure);
}

bool MakeDataRun::stopAsked() {
  // Polls for Esc only when there is a user interface; the flag is read either way.
  if (context_.ui) escCheck(*context_.ui, context_.session.progressCancelled);
  return context_.session.progressCancelled;
}

bool MakeDataRun::fill(const std::vector<Worksheet*>& sheets, const MakeDataInputs& inputs,
                       const MakeDataProgress& progress) {
  // Reset once per run, so the count covers all sheets. The first sheet that stops ends the run,
  // and later sheets stay untouched.
  cellsWritten_ = 0;
  for (Worksheet* sheet : sheets)
    if (!fillSheet(*sheet, inputs, progress)) return false;
  return true;
}

bool MakeDataRun::fillSheet(Worksheet& sheet, const MakeDataInputs& inputs, const MakeDataProgress& progress) {
  const int32_t rowStart = toInt32(inputs.dataStartRow);
  // The last row is inclusive. Example: start 2 with count 10 gives rows 2 to 11.
  const int32_t rowEnd = rowStart + toInt32(inputs.count) - 1;
  const std::string sheetCaption = "データ生成中... " + std::string(" シート：") + sheet.name();
  auto caption = [&](const std::string& type) {
    if (progress.caption) progress.caption(sheetCaption + " タイプ：" + type);
  };
  auto setProgress = [&](int64_t value, int64_t maximum) {
    if (progress.value) progress.value(value, maximum);
  };
  if (progress.caption) progress.caption(sheetCaption);
  const auto gridRows = static_cast<int64_t>(inputs.rows.size());
  setProgress(0, gridRows);

  load(&SampleDictionaries::ConstructNameList, lists_.lastNames().empty());
  load(&SampleDictionaries::ConstructAddressList, lists_.addresses().empty());

  // The text format "@" covers the whole block before any value is written. Example: first column
  // 3 and last column 5 give a block 3 columns wide, starting at rowStart.
  if (inputs.formatText && inputs.firstColumn > 0 && inputs.lastColumn >= inputs.firstColumn)
    sheet.setNumberFormat({rowStart, inputs.firstColumn, rowEnd - rowStart + 1, inputs.lastColumn - inputs.firstColumn + 1},
                          "@");

  // Records which dictionary passes have at least one column, so that later passes without columns
  // load nothing.
  std::array<bool, kPassCount> flagged{};
  bool fullName = false;
  const int64_t rows = rowEnd - rowStart + 1;
  for (size_t r = 0; r < inputs.rows.size(); ++r) {
    const MakeDataRow& input = inputs.rows[r];
    if (input.type.empty()) continue;
    caption(input.type);
    const int16_t type = dict_.GetCreateTypeByDescription(input.type);
    const int32_t column = inputs.targetColumns.at(r);
    if (Generator generator = generatorOf(type)) {
      (dict_.*generator)(input.value, input.bits, input.interval, sheet, rowStart, rowEnd, column, inputs.formatText);
      if (!context_.session.progressCancelled) cellsWritten_ += rows;
    } else if (type == static_cast<int16_t>(T::COMPANY_NAME)) {
      // The company-name source is built from the loaded lists each time a company column is met.
      companies_.build(lists_);
      if (dict_.fillColumn(sheet, rowStart, rowEnd, column, D::EscPolling::EachRow,
                           [&](int32_t, CellValue& cell) { cell = companies_.next(context_.random); }))
        cellsWritten_ += rows;
    } else if (auto pass = passOf(type)) {
      flagged[static_cast<size_t>(*pass)] = true;
      fullName = fullName || type == static_cast<int16_t>(T::FULL_NAME);
    }
    setProgress(static_cast<int64_t>(r) + 1, gridRows);
    // The stop check runs after each grid row, so the columns already written stay on the sheet.
    if (stopAsked()) return false;
  }

  RowRecords records(lists_, context_.random, currentYearMonth());
  // Reserves records through rowEnd for each dictionary column before any pass writes, so every
  // pass reads the same per-row records.
  for (const MakeDataRow& input : inputs.rows) {
    const int16_t type = input.type.empty() ? 0 : dict_.GetCreateTypeByDescription(input.type);
    if (!passOf(type)) continue;
    records.reserveRows(rowEnd, *RowRecords::dictionaryOf(type));
    // A full name and its reading read the given names too.
    if (type == static_cast<int16_t>(T::FULL_NAME) || type == static_cast<int16_t>(T::Hurigana))
      records.reserveRows(rowEnd, SampleDictionary::FirstName);
  }
  using Loader = std::optional<std::string> (SampleDictionaries::*)();
  // The order follows Pass. The emptiness flags are read when this array is built, so a list
  // loaded above is not loaded again.
  const std::array<std::pair<Loader, bool>, kPassCount> lists = {{
      {&SampleDictionaries::ConstructAddressListAll, lists_.addresses().empty()},
      {&SampleDictionaries::ConstructNameList, lists_.lastNames().empty() || lists_.firstNames().empty()},
      {&SampleDictionaries::ConstructNationalityList, lists_.nationalities().empty()},
      {&SampleDictionaries::ConstructBankList, lists_.banks().empty()},
      {&SampleDictionaries::ConstructUniversityList, lists_.universities().empty()},
      {&SampleDictionaries::ConstructIndustryList, lists_.industries().empty()},
      {&SampleDictionaries::ConstructOccupationList, lists_.occupations().empty()},
      {nullptr, false},  // cards are made, not read
  }};
  // Passes run in enum order. Each pass loads its list, then fills every grid row whose type
  // belongs to that pass.
  for (size_t p = 0; p < kPassCount; ++p) {
    if (!flagged[p]) continue;
    if (lists[p].first) load(lists[p].first, lists[p].second);
    for (size_t r = 0; r < inputs.rows.size(); ++r) {
      const MakeDataRow& input = inputs.rows[r];
      if (input.type.empty()) continue;
      const int16_t type = dict_.GetCreateTypeByDescription(input.type);
      // A 性別 column made in the first pass is made again from the row's given name.
      if (passOf(type) != static_cast<Pass>(p)) continue;
      caption(input.type);
      // The bar's range becomes the sheet rows and is reset to the first row before each column.
      setProgress(rowStart, rowEnd);
      // The rows may be made on a second thread: the progress bar moves on this one, as the
      // rows reach the sheet.
      dict_.fillColumn(
          sheet, rowStart, rowEnd, inputs.targetColumns.at(r), D::EscPolling::Never,
          [&](int32_t i, CellValue& cell) {
            // Reuses a string already in the cell, otherwise puts one there, then writes the value
            // of sheet row rowStart + i into it.
            auto* text = std::get_if<std::string>(&cell);
            if (!text) text = &cell.emplace<std::string>();
            records.valueInto(type, int64_t{rowStart} + i, fullName, *text);
          },
          [&](int32_t written) { setProgress(rowStart + written - 1, rowEnd); });
      // A 性別 column was counted when the first pass wrote it.
      if (type != static_cast<int16_t>(T::Sex)) cellsWritten_ += rows;
      setProgress(rowEnd, rowEnd);
      if (stopAsked()) return false;
    }
  }
  // Returns true only when every pass finished without a stop.
  return true;
}

}  // namespace tabrix

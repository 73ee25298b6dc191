#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dummydata/alphabets.h"
#include "dummydata/cls_data_defination.h"
#include "dummydata/column_pipeline.h"
#include "dummydata/value_text.h"
#include "host/cancellation.h"
#include "host/context.h"
#include "platform/cell_types.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"

namespace tabrix {

// The create-type catalogue, the random helpers and the value generators of the make-data run.
// Every draw comes from the context's random source, so a seeded run repeats its values.
//
// A generator fills rows rowStart..rowEnd of column outputCol and nothing else: it reads that
// column, computes every row into it (a row the generator has no rule for keeps its value) and
// writes it back (fillColumn). When the user stops it at the ESC question the column
// keeps its previous contents and the session's progressCancelled is set.
class ClsDataDefinationDict {
 public:
  explicit ClsDataDefinationDict(Context& context);

  // Builds the 70 records in type-number order. Must run before the look-ups.
  void Contruct();
  const std::vector<ClsDataDefination>& Definations() const { return definations_; }
  static ClsDataDefination CreateItem(const std::string& column, int16_t createType, const std::string& createValue,
                                      const std::string& bits, int16_t interval, const std::string& description,
                                      InputPattern valueInputPattern, InputPattern bitsInputPattern,
                                      InputPattern intervalInputPattern, const std::string& remark);
  // HostError 9 for a number outside 1..70.
  const ClsDataDefination& GetDefinationByCreateType(int16_t createType) const;
  // 0 when no description equals the text exactly.
  int16_t GetCreateTypeByDescription(std::string_view description) const;
  // HostError 5 (invalid argument) for a description that is not in the catalogue.
  const ClsDataDefination& GetDefinationByDescription(std::string_view description) const;

  // The status-bar hint of a type (empty for a number outside the catalogue).
  static std::string_view typeHint(int16_t createType);

  static std::span<const std::string_view> gridHeaders();
  static std::span<const std::string_view> bitsChoices();
  static std::span<const std::string_view> intervalChoices();
  static std::span<const std::string_view> bitsPatterns();
  static std::span<const std::string_view> intervalPatterns();

  // The highest-numbered pattern (1-based) from startIdx up that matches the whole text
  // (case ignored), or 0.
  static int16_t GetRegexIndex(std::span<const std::string_view> patterns, std::string_view checkValue,
                               int16_t startIdx = 1);
  // Whether the text equals one of the entries from startIdx (1-based) to the last.
  static bool Contains(std::span<const std::string_view> entries, std::string_view checkValue, int16_t startIdx = 1);
  // The numeric parts of the text split at splitChar, each a 16-bit integer (rounded half to
  // even); other parts, empty ones too, are skipped. Overflow for a part beyond 16 bits.
  static std::vector<int16_t> StringToIntArray(std::string_view txtNumber, std::string_view splitChar);

  // Random helpers. r is one single-precision draw in [0, 1); the arithmetic around it is done
  // in double, so no rounding can push a result past its upper bound.
  int16_t GetRandomIntegerBetweenMinAndMax(int16_t lowerbound, int16_t upperbound);
  std::string GetRandomNumberByScope(std::string_view inputValue, double minValue, double maxValue);
  std::string GetRandomString(int bits, const alphabets::Pool& rgch);
  std::string GetRandomLessThanString(int bits, const alphabets::Pool& rgch);
  std::string GetRandomLessEqualString(int bits, const alphabets::Pool& rgch);
  // The same drawn onto the end of `text`: a value built from parts is written in one text,
  // with no text of its own a part.
  void appendRandomString(std::string& text, int bits, const alphabets::Pool& rgch);
  void appendRandomLessThanString(std::string& text, int bits, const alphabets::Pool& rgch);
  void appendRandomLessEqualString(std::string& text, int bits, const alphabets::Pool& rgch);
  template <class List>
  const auto& GetRandomStringInArray(const List& rgch) {
    return rgch[static_cast<size_t>(
        roundHalfEvenIndex(static_cast<double>(r()) * static_cast<double>(rgch.size() - 1)))];
  }
  int64_t RandomDateInRange(int64_t lowerDate, int64_t upperDate);

  // Generators of create types 1 to 5, 34 and 35 to 45.
#define TABRIX_GENERATOR(name)                                                                            \
  void name(const std::string& inputValue, const std::string& outputBits, const std::string& numInterval, \
            Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd, int32_t outputCol, bool formatText)
  TABRIX_GENERATOR(GenerateSerialNumber);
  TABRIX_GENERATOR(GenerateRandomNumber);
  TABRIX_GENERATOR(GenerateFromList);
  TABRIX_GENERATOR(GenerateStringSerialNumber);
  TABRIX_GENERATOR(GenerateAlphanumericMixed);
  TABRIX_GENERATOR(GenerateFixedValue);
  TABRIX_GENERATOR(GenerateZenkakuStringSerialNumber);
  TABRIX_GENERATOR(GenerateKanji);
  TABRIX_GENERATOR(GenerateHiragana);
  TABRIX_GENERATOR(GenerateKatakana);
  TABRIX_GENERATOR(GenerateKatakanaHankaku);
  TABRIX_GENERATOR(GenerateCharsHankaku);
  TABRIX_GENERATOR(GenerateAlphanumericMixedZenkaku);
  TABRIX_GENERATOR(GenerateNumberZenkaku);
  TABRIX_GENERATOR(GenerateCharsZenkaku);
  TABRIX_GENERATOR(GenerateCharsZenkakuHankaku);
  TABRIX_GENERATOR(GenerateSpecialChars);
  // Dates, times and timestamps.
  TABRIX_GENERATOR(GenerateDate);
  TABRIX_GENERATOR(GenerateTime);
  TABRIX_GENERATOR(GenerateTimestamp);
  // Contact, personal and network values.
  TABRIX_GENERATOR(GenerateEmail);
  TABRIX_GENERATOR(GenerateURL);
  TABRIX_GENERATOR(GenerateMobile);
  TABRIX_GENERATOR(GenerateTelephone);
  TABRIX_GENERATOR(GenerateSex);
  TABRIX_GENERATOR(GenerateAge);
  TABRIX_GENERATOR(GenerateBlood);
  TABRIX_GENERATOR(GenerateMarrige);
  TABRIX_GENERATOR(GenerateHeight);
  TABRIX_GENERATOR(GenerateWeight);
  TABRIX_GENERATOR(GenerateIPAddress);
#undef TABRIX_GENERATOR

  // When ESC is asked about while a column is filled.
  enum class EscPolling { EachRow, AtEnd, Never };

  // The column-write protocol, for generators here and for the passes that fill columns from
  // sample records: `rowValue(index, cell)` sets (or leaves) the value of row rowStart + index;
  // the column is written unless the user stopped at the ESC question, and then keeps its
  // previous contents. Gives false when stopped. `rowsWritten(count)` is told, on the calling
  // thread, how many rows are in the sheet as the fill goes on.
  //
  // A column of two chunks or more is made on a second thread while the calling thread writes
  // the chunk before into the sheet: rowValue then runs on that thread, one row after another in
  // row order, and must touch nothing but the cell it is given and its own state (the run's random
  // source, the sample lists); the sheet and the user are asked on the calling thread only.
  template <class RowValue>
  bool fillColumn(Worksheet& sheet, int32_t rowStart, int32_t rowEnd, int32_t outputCol, EscPolling polling,
                  RowValue&& rowValue, const std::function<void(int32_t)>& rowsWritten = {}) {
    if (rowEnd < rowStart) return true;
    const int32_t rows = rowEnd - rowStart + 1;
    if (chunkRows_ > 0 && int64_t{rows} >= 2 * int64_t{chunkRows_}) {
      ColumnChunkCalls calls;
      auto stop = [this] { return escStops(); };
      if (polling == EscPolling::EachRow) calls.stopWhileFilling = stop;
      if (polling == EscPolling::AtEnd) calls.stopAtEnd = stop;
      calls.rowsWritten = rowsWritten;
      auto generate = [&rowValue](ValueBlock& block, int32_t firstIndex) {
        for (int32_t i = 0; i < block.rows; ++i) rowValue(firstIndex + i, block.at(i, 0));
        keepLeadingApostrophes(block);
      };
      if (std::optional<bool> written =
              fillColumnInChunks(sheet, rowStart, rowEnd, outputCol, chunkRows_, generate, calls))
        return *written;
    }
    ValueBlock block = sheet.values({rowStart, outputCol, rows, 1});
    for (int32_t i = 0; i < block.rows; ++i) {
      rowValue(i, block.at(i, 0));
      if (polling == EscPolling::EachRow && escStops()) return false;
    }
    if (polling == EscPolling::AtEnd && escStops()) return false;
    keepLeadingApostrophes(block);
    sheet.setValues(rowStart, outputCol, block);
    if (rowsWritten) rowsWritten(rows);
    return true;
  }

  // The rows of one chunk of a column made on the second thread; 0 makes every column on the
  // calling thread alone. A column shorter than two chunks is always made there.
  static constexpr int32_t kColumnChunkRows = 8192;
  void setColumnChunkRows(int32_t rows) { chunkRows_ = rows; }

  // One draw in [0, 1) from the run's source.
  float r() { return context_.random.nextSingle(); }
  RandomSource& random() { return context_.random; }

 private:
  bool escStops() { return context_.ui && escCheck(*context_.ui, context_.session.progressCancelled); }
  static int64_t roundHalfEvenIndex(double value) { return static_cast<int64_t>(roundHalfEven(value)); }
  void generateRandomText(int16_t createType, const std::string& inputValue, const std::string& outputBits,
                          Worksheet& sheet, int32_t rowStart, int32_t rowEnd, int32_t outputCol);
  void generateStringSerial(bool fullWidth, const std::string& inputValue, const std::string& outputBits,
                            const std::string& numInterval, Worksheet& sheet, int32_t rowStart, int32_t rowEnd,
                            int32_t outputCol);
  void generateDateTime(int16_t createType, const std::string& inputValue, const std::string& numInterval,
                        Worksheet& sheet, int32_t rowStart, int32_t rowEnd, int32_t outputCol, bool formatText);
  void generateTenths(int16_t createType, const std::string& inputValue, Worksheet& sheet, int32_t rowStart,
                      int32_t rowEnd, int32_t outputCol);

  Context& context_;
  std::vector<ClsDataDefination> definations_;
  int32_t chunkRows_ = kColumnChunkRows;
};

}  // namespace tabrix

// Dates, times and timestamps that start at a typed value and move on by an interval.

#include <cmath>

#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/date_time.h"
#include "dummydata/value_text.h"

namespace tabrix {

namespace {

using date_time::Seconds;
using I = GRID_COMBO_INTERVAL_INDEX;

enum class Unit { Day, Month, Year, Hour, Minute, Second };

// The result of reading the interval text, shared by every row of a date, time or timestamp fill.
struct Step {
  bool stepped = false;  // false: the type's own rule for a bare number or no interval
  bool random = false;   // a random count below N for every row
  Unit unit = Unit::Day;
  int64_t count = 0;
};

// Pattern indices below ADD_DAYS mean there is no interval. From ADD_DAYS on, the forms come in
// groups of six units in kUnits order. Indices from ADD_LESSTHANDAYS on are the random forms. The
// remainder after dividing by 6 picks the unit: ADD_DAYS + 7 gives Month.
Step readStep(std::string_view numInterval) {
  const int16_t form = ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::intervalPatterns(), numInterval);
  Step step;
  if (form < static_cast<int16_t>(I::ADD_DAYS)) return step;
  step.stepped = true;
  step.random = form >= static_cast<int16_t>(I::ADD_LESSTHANDAYS);
  static constexpr Unit kUnits[] = {Unit::Day, Unit::Month, Unit::Year, Unit::Hour, Unit::Minute, Unit::Second};
  step.unit = kUnits[(form - static_cast<int16_t>(I::ADD_DAYS)) % 6];
  // The number is the only run of digits the patterns allow.
  int64_t n = 0;
  for (char c : numInterval)
    if (c >= '0' && c <= '9') n = std::min<int64_t>(n * 10 + (c - '0'), int64_t{1} << 40);
  step.count = n;
  return step;
}

// Days, hours and minutes move by a fixed number of seconds. Months and years go through
// addMonths, with a year counted as twelve months.
Seconds advance(Seconds value, Unit unit, int64_t count) {
  Seconds next = value;
  switch (unit) {
    case Unit::Day:
      next = value + count * date_time::kSecondsPerDay;
      break;
    case Unit::Month:
      next = date_time::addMonths(value, count);
      break;
    case Unit::Year:
      next = date_time::addMonths(value, count * 12);
      break;
    case Unit::Hour:
      next = value + count * 3600;
      break;
    case Unit::Minute:
      next = value + count * 60;
      break;
    case Unit::Second:
      next = value + count;
      break;
  }
  return next;
}

void checkRange(Seconds value) {
  // Any value outside the host's date range stops the fill with an invalid-procedure-call error.
  if (value < date_time::minimum() || value > date_time::maximum()) throw host_errors::invalidProcedureCall();
}

}  // namespace

void ClsDataDefinationDict::generateDateTime(int16_t createType, const std::string& inputValue,
                                             const std::string& numInterval, Worksheet& sheet, int32_t rowStart,
                                             int32_t rowEnd, int32_t outputCol, bool formatText) {
  const auto type = static_cast<CreateTypes>(createType);
  const auto reading = date_time::read(inputValue);
  // A start value that cannot be read throws before any row is written.
  if (!reading) throw input_errors::typeMismatch();
  Seconds d = reading->value;
  // A time column holds times of day: it wraps at midnight instead of running into dates.
  const bool timeOfDay = type == CreateTypes::TIMES;
  // Removes whole days and keeps only the seconds within the day.
  if (timeOfDay) d = d - date_time::dayNumber(d) * date_time::kSecondsPerDay;
  const Step step = readStep(numInterval);

  Seconds lowest = 0;
  // Without an interval, dates are drawn at random between 70 years before the start and the start
  // itself. The lower end is checked once, so a start too close to the minimum fails before any
  // row is written.
  if (!step.stepped && type == CreateTypes::DATES) {
    lowest = date_time::addMonths(d, -70 * 12);
    checkRange(lowest);
  }
  auto output = [&](Seconds value) -> CellValue {
    if (!formatText) return date_time::serial(value);
    switch (type) {
      case CreateTypes::DATES:
        return date_time::formatDate(value);
      case CreateTypes::TIMES:
        return date_time::formatTime(value);
      default:
        return date_time::formatDateTime(value);
    }
  };
  const bool written =
      fillColumn(sheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
        if (step.stepped) {
          // Only the value about to be written is checked. The advanced value is checked at the
          // next row, so a step past the range after the last row raises no error.
          checkRange(d);
          cell = output(d);
          // For the random form, each row draws a new count below N, as Step describes; otherwise
          // the step is always N.
          const int64_t count =
              step.random ? static_cast<int64_t>(std::floor(static_cast<double>(r()) * static_cast<double>(step.count)))
                          : step.count;
          d = advance(d, step.unit, count);
        } else if (type == CreateTypes::DATES) {
          cell = output(RandomDateInRange(date_time::dayNumber(lowest), date_time::dayNumber(d)) *
                        date_time::kSecondsPerDay);
        } else {
          checkRange(d);
          cell = output(d);
          d += 3600;
        }
        // Wraps again after each step: 23:30 plus one hour becomes 0:30.
        if (timeOfDay) d = d - date_time::dayNumber(d) * date_time::kSecondsPerDay;
      });
  // A date-time written as a value is shown in the host's date form, as the host does when it
  // is handed a date.
  if (written && !formatText && rowStart <= rowEnd) {
    // The format is applied only when the fill ran to the end and wrote serial numbers. Text
    // output and a stopped fill leave the number format as it was.
    const char* format = type == CreateTypes::DATES   ? "yyyy/m/d"
                         : type == CreateTypes::TIMES ? "h:mm:ss"
                                                      : "yyyy/m/d h:mm:ss";
    sheet.setNumberFormat({rowStart, outputCol, rowEnd - rowStart + 1, 1}, format);
  }
}

void ClsDataDefinationDict::GenerateDate(const std::string& inputValue, const std::string&,
                                         const std::string& numInterval, Worksheet& currentWorksheet, int32_t rowStart,
                                         int32_t rowEnd, int32_t outputCol, bool formatText) {
  // GenerateDate, GenerateTime and GenerateTimestamp differ only in the create type they pass to
  // generateDateTime.
  generateDateTime(static_cast<int16_t>(CreateTypes::DATES), inputValue, numInterval, currentWorksheet, rowStart,
                   rowEnd, outputCol, formatText);
}

void ClsDataDefinationDict::GenerateTime(const std::string& inputValue, const std::string&,
                                         const std::string& numInterval, Worksheet& currentWorksheet, int32_t rowStart,
                                         int32_t rowEnd, int32_t outputCol, bool formatText) {
  generateDateTime(static_cast<int16_t>(CreateTypes::TIMES), inputValue, numInterval, currentWorksheet, rowStart,
                   rowEnd, outputCol, formatText);
}

void ClsDataDefinationDict::GenerateTimestamp(const std::string& inputValue, const std::string&,
                                              const std::string& numInterval, Worksheet& currentWorksheet,
                                              int32_t rowStart, int32_t rowEnd, int32_t outputCol, bool formatText) {
  generateDateTime(static_cast<int16_t>(CreateTypes::TIMESTAMPS), inputValue, numInterval, currentWorksheet, rowStart,
                   rowEnd, outputCol, formatText);
}

}  // namespace tabrix

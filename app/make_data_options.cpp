/*
 * Turns the make-data command's column definitions into MakeDataColumnOption rows. Each --column
 * text is split into column letters, a type description and named inputs, and each --grid CSV row
 * gives the same by position. Both paths go through setInputs, which looks the type up in
 * catalogue::kCreateTypes and refuses any input the type marks unavailable. Failures throw
 * std::invalid_argument with a Japanese message that quotes the text or the file line.
 * printCreateTypes lists the same catalogue, labelling each input with patternWord.
 */
#include "app/make_data_options.h"

#include <stdexcept>

#include "app/command_line_ui.h"
#include "dummydata/catalogue.h"
#include "dummydata/comma_text.h"
#include "platform/text_file.h"

namespace tabrix {

namespace {

// The input names a column text may use, Japanese as the grid titles them or English.
enum class Input { Value, Bits, Interval };
struct InputName {
  std::string_view name;
  Input input;
};
constexpr InputName kInputNames[] = {
    {"値", Input::Value},      {"桁数", Input::Bits},   {"間隔", Input::Interval},
    {"value", Input::Value},   {"bits", Input::Bits},   {"digits", Input::Bits}, {"interval", Input::Interval},
};

// Linear search of kInputNames. Japanese and English names map to the same Input, so "bits",
// "digits" and "桁数" are one input. Keys must match exactly, case included.
std::optional<Input> inputNamed(std::string_view key) {
  for (const InputName& entry : kInputNames)
    if (entry.name == key) return entry.input;
  return std::nullopt;
}

// Matches a type by its exact description text, not by its number, and returns a pointer to the
// catalogue's own entry.
const catalogue::CreateTypeEntry* typeNamed(std::string_view description) {
  for (const catalogue::CreateTypeEntry& entry : catalogue::kCreateTypes)
    if (entry.description == description) return &entry;
  return nullptr;
}

// Column letters A to XFD as a column number; 0 for anything else.
int32_t columnNumber(std::string_view letters) {
  // Empty text, or more than three letters, can never be a column.
  if (letters.empty() || letters.size() > 3) return 0;
  int32_t column = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    // Bijective base 26: "AA" is 1*26+1 = 27, and "XFD" is 24*676 + 6*26 + 4 = 16384, the last
    // column allowed.
    column = column * 26 + (c - 'A' + 1);
  }
  return column <= 16384 ? column : 0;
}

// Upper-cases ASCII letters only; other bytes, such as those of UTF-8 text, pass through
// unchanged.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string_view patternWord(InputPattern pattern) {
  switch (pattern) {
    case InputPattern::Required: return "必須";
    case InputPattern::Editable: return "任意";
    case InputPattern::Unavalible: return "－";
  }
  // Reached only for a value outside the three enumerators.
  return "－";
}

// The type and the inputs once the column is known; fails on what the grid would not take.
void setInputs(MakeDataColumnOption& option, const std::vector<std::pair<std::string, std::string>>& inputs,
               const std::string& text) {
  // An empty type means the row names a column only, and such a row may carry no inputs.
  const catalogue::CreateTypeEntry* type = option.type.empty() ? nullptr : typeNamed(option.type);
  if (!option.type.empty() && !type)
    throw std::invalid_argument("タイプ「" + option.type + "」はありません（" + text +
                                "）。tabrix make-data --types でタイプの一覧を表示します。");
  for (const auto& [key, value] : inputs) {
    const auto input = inputNamed(key);
    if (!input)
      throw std::invalid_argument("「" + key + "」は列の入力ではありません（" + text + "）。値、桁数、間隔のどれかを指定してください。");
    if (!type) throw std::invalid_argument("タイプのない列には入力を指定できません（" + text + "）。");
    // Each input is checked against its own pattern in the type's entry, and both Required and
    // Editable allow it. Inputs are assigned in order, so a repeated input keeps its last value.
    const InputPattern pattern = *input == Input::Value  ? type->value
                                 : *input == Input::Bits ? type->bits
                                                         : type->interval;
    if (pattern == InputPattern::Unavalible)
      throw std::invalid_argument("タイプ「" + option.type + "」には" + key + "を指定できません（" + text + "）。");
    (*input == Input::Value ? option.value : *input == Input::Bits ? option.bits : option.interval) = value;
  }
}

}  // namespace

MakeDataColumnOption parseMakeDataColumn(const std::string& text) {
  // Only the first "=" separates the column letters from the rest, so the type and the input
  // values may contain "=".
  const size_t equals = text.find('=');
  if (equals == std::string::npos)
    throw std::invalid_argument("--column は「列=タイプ」のように指定してください（例：--column \"B=氏名\"）：" + text);
  MakeDataColumnOption option;
  // The letters are stored upper-cased, so "b" gives "B" and column 2.
  option.letters = upper(text.substr(0, equals));
  option.column = columnNumber(option.letters);
  if (option.column == 0) throw std::invalid_argument("列「" + text.substr(0, equals) + "」は列名ではありません（" + text + "）。");
  // Parts are cut at a ";" that an input name follows, so a value may hold ";" itself.
  std::vector<std::string> parts{""};
  const std::string rest = text.substr(equals + 1);
  // Trace "C=数値連番;値=a;b;間隔=2". At the first ";", the text before the next "=" is "b;間隔", which is
  // not an input name, so the ";" stays in the value. At the second ";", the name is "間隔", so a
  // new part starts. The parts are "数値連番", "値=a;b" and "間隔=2".
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == ';') {
      const size_t next = rest.find('=', i + 1);
      if (next != std::string::npos && inputNamed(rest.substr(i + 1, next - i - 1))) {
        parts.emplace_back();
        continue;
      }
    }
    parts.back() += rest[i];
  }
  // The first part is the type and may be empty.
  option.type = parts.front();
  std::vector<std::pair<std::string, std::string>> inputs;
  for (size_t i = 1; i < parts.size(); ++i) {
    // Every later part was started by an input name followed by "=", so this find succeeds.
    const size_t at = parts[i].find('=');
    inputs.emplace_back(parts[i].substr(0, at), parts[i].substr(at + 1));
  }
  setInputs(option, inputs, text);
  return option;
}

std::vector<MakeDataColumnOption> makeDataColumns(const CommandArguments& arguments) {
  std::vector<MakeDataColumnOption> columns;
  const std::string given = arguments.value("column");
  // Repeated --column options arrive as one value joined by line feeds. Each piece between them is
  // parsed as one column, in order.
  for (size_t start = 0; !given.empty() && start <= given.size();) {
    size_t end = given.find('\n', start);
    if (end == std::string::npos) end = given.size();
    columns.push_back(parseMakeDataColumn(given.substr(start, end - start)));
    start = end + 1;
  }
  // Rows from the file come after the command line's rows.
  if (!arguments.has("grid")) return columns;
  const std::string path = arguments.value("grid");
  const auto content = readTextFile(path);
  if (!content) throw std::invalid_argument("列の定義ファイル「" + path + "」を読めません。");
  const CommaTextParse parsed = parseCommaText(*content);
  // The parse reports the line of an unclosed quote, and the whole file is refused.
  if (parsed.brokenLine)
    throw std::invalid_argument("列の定義ファイル「" + path + "」の" + std::to_string(*parsed.brokenLine) +
                                "行目の引用符が閉じていません。");
  for (const CommaTextRow& row : parsed.rows) {
    const std::string where = path + " " + std::to_string(row.line) + "行目";
    const std::string letters = row.fields.empty() ? std::string() : row.fields[0];
    // A title line ("列,タイプ,値,桁数,間隔") is no column.
    if (row.line == 1 && columnNumber(letters) == 0) continue;
    MakeDataColumnOption option;
    option.letters = upper(letters);
    option.column = columnNumber(letters);
    if (option.column == 0) throw std::invalid_argument("列「" + letters + "」は列名ではありません（" + where + "）。");
    // A row with only the column letters gets an empty type and no inputs.
    option.type = row.fields.size() > 1 ? row.fields[1] : std::string();
    std::vector<std::pair<std::string, std::string>> inputs;
    static constexpr const char* kKeys[] = {"値", "桁数", "間隔"};
    // Fields 3 to 5 are 値, 桁数 and 間隔 by position. An empty field leaves that input unset, and
    // fields past the fifth are ignored. The Japanese keys go through setInputs, so these rows get
    // the same checks as --column.
    for (size_t i = 2; i < row.fields.size() && i < 5; ++i)
      if (!row.fields[i].empty()) inputs.emplace_back(kKeys[i - 2], row.fields[i]);
    setInputs(option, inputs, where);
    columns.push_back(std::move(option));
  }
  return columns;
}

void printCreateTypes(std::ostream& out) {
  // The number printed is the integer value of the entry's type enum.
  out << "番号\tタイプ\t値\t桁数\t間隔\t備考\n";
  for (const catalogue::CreateTypeEntry& entry : catalogue::kCreateTypes)
    out << static_cast<int>(entry.type) << '\t' << entry.description << '\t' << patternWord(entry.value) << '\t'
        << patternWord(entry.bits) << '\t' << patternWord(entry.interval) << '\t' << entry.remark << '\n';
}

}  // namespace tabrix

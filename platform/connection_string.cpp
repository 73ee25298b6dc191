/*
 * Reads and edits connection strings through a single scanner, parseConnectionString, which
 * records for each attribute its unwrapped value and the offsets of its key, its written value and
 * that value's end in the original text. The editing functions rebuild the text by copying the
 * untouched spans between those offsets, so spacing, wrapping and every other attribute stay as
 * written. Keys are matched without regard to ASCII letter case.
 */
#include "platform/connection_string.h"

#include "platform/text_encoding.h"

namespace tabrix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isPasswordKey(std::string_view key) {
  return equalsIgnoreCaseAscii(key, "pwd") || equalsIgnoreCaseAscii(key, "password");
}

// A value needs braces when it holds a separator or starts with a brace or blank.
std::string writtenValue(std::string_view value) {
  // The value "a;b" is written as "{a;b}" and "x}y" as "{x}}y}"; the doubled brace reads back as
  // one "}".
  bool needsBraces = value.find_first_of(";{}") != std::string_view::npos ||
                     (!value.empty() && (isBlank(value.front()) || isBlank(value.back())));
  if (!needsBraces) return std::string(value);
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

}  // namespace

std::vector<ConnectionAttribute> parseConnectionString(std::string_view text) {
  std::vector<ConnectionAttribute> out;
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    size_t keyStart = pos;
    while (keyStart < n && (isBlank(text[keyStart]) || text[keyStart] == ';')) ++keyStart;
    if (keyStart >= n) break;
    size_t eq = text.find('=', keyStart);
    size_t semi = text.find(';', keyStart);
    // The piece has no "=" at all, or its separator comes before any "=".
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      // A piece without "=": no attribute; skip it.
      pos = (semi == std::string_view::npos) ? n : semi + 1;
      continue;
    }
    ConnectionAttribute a;
    a.begin = keyStart;
    a.key = std::string(trimmed(text.substr(keyStart, eq - keyStart)));
    size_t v = eq + 1;
    while (v < n && isBlank(text[v])) ++v;
    // The value's offset falls after the blanks that follow "=", so a rewrite keeps those blanks.
    a.valueBegin = v;
    // For "D={a}}b};", the value is "a}b" and end lies just past the single closing brace.
    if (v < n && text[v] == '{') {
      size_t i = v + 1;
      bool closed = false;
      while (i < n) {
        if (text[i] == '}') {
          if (i + 1 < n && text[i + 1] == '}') {
            a.value += '}';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        a.value += text[i++];
      }
      if (!closed) {
        // An unclosed brace runs to the end, as drivers read it.
        a.end = n;
      } else {
        a.end = i;
      }
      // Anything between the closing brace and the separator is ignored.
      size_t next = text.find(';', a.end);
      pos = (next == std::string_view::npos) ? n : next + 1;
    } else if (v < n && (text[v] == '"' || text[v] == '\'')) {
      char q = text[v];
      size_t close = text.find(q, v + 1);
      if (close == std::string_view::npos) close = n;
      a.value = std::string(text.substr(v + 1, close - v - 1));
      a.end = (close < n) ? close + 1 : n;
      size_t next = text.find(';', a.end);
      pos = (next == std::string_view::npos) ? n : next + 1;
    } else {
      // For "Pwd=ab ;x", the value is "ab" and end points just after the b, so the trailing blank
      // stays outside any rewrite.
      size_t stop = (semi == std::string_view::npos) ? n : semi;
      std::string_view raw = text.substr(v, stop - v);
      while (!raw.empty() && isBlank(raw.back())) raw.remove_suffix(1);
      a.value = std::string(raw);
      a.end = v + raw.size();
      pos = (semi == std::string_view::npos) ? n : semi + 1;
    }
    out.push_back(std::move(a));
  }
  return out;
}

std::optional<std::string> connectionStringValue(std::string_view text, std::string_view key) {
  // Only the first attribute with a matching key counts.
  for (const auto& a : parseConnectionString(text))
    if (equalsIgnoreCaseAscii(a.key, key)) return a.value;
  return std::nullopt;
}

std::string maskConnectionPasswords(std::string_view text) {
  std::string out;
  size_t copied = 0;
  for (const auto& a : parseConnectionString(text)) {
    // An empty written value is left as it is. For a wrapped value such as "Pwd={a;b}", the braces
    // are replaced along with it, giving "Pwd=****".
    if (!isPasswordKey(a.key) || a.end == a.valueBegin) continue;
    out.append(text.substr(copied, a.valueBegin - copied));
    out += "****";
    copied = a.end;
  }
  out.append(text.substr(copied));
  return out;
}

std::vector<std::string> connectionPasswords(std::string_view text) {
  std::vector<std::string> out;
  for (const auto& a : parseConnectionString(text))
    if (isPasswordKey(a.key) && !a.value.empty()) out.push_back(a.value);
  return out;
}

std::string setConnectionStringValue(std::string_view text, std::string_view key, std::string_view value) {
  // Only the first matching attribute is rewritten; later duplicates keep their values.
  for (const auto& a : parseConnectionString(text)) {
    if (!equalsIgnoreCaseAscii(a.key, key)) continue;
    std::string out(text.substr(0, a.valueBegin));
    out += writtenValue(value);
    out.append(text.substr(a.end));
    return out;
  }
  std::string out(text);
  // For "A=1" with key B and value 2, the result is "A=1;B=2;"; an empty text gives "B=2;".
  if (!out.empty() && out.back() != ';') out += ';';
  out.append(key);
  out += '=';
  out += writtenValue(value);
  out += ';';
  return out;
}

std::string renameConnectionStringKey(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t copied = 0;
  for (const auto& a : parseConnectionString(text)) {
    if (!equalsIgnoreCaseAscii(a.key, from)) continue;
    out.append(text.substr(copied, a.begin - copied));
    out.append(to);
    // Copying resumes at "=", so blanks between the key and "=" are dropped: "User Id =x" renamed
    // to UID gives "UID=x".
    copied = a.begin + text.substr(a.begin).find('=');
  }
  out.append(text.substr(copied));
  return out;
}

std::string removeConnectionStringKey(std::string_view text, std::string_view key) {
  std::string out;
  size_t copied = 0;
  for (const auto& a : parseConnectionString(text)) {
    if (!equalsIgnoreCaseAscii(a.key, key)) continue;
    out.append(text.substr(copied, a.begin - copied));
    // Removal runs through the following separator: "A=1;B=2" without A gives "B=2", and without B
    // gives "A=1;".
    size_t next = text.find(';', a.end);
    copied = (next == std::string_view::npos) ? text.size() : next + 1;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace tabrix

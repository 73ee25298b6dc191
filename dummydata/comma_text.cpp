/*
 * Splits comma-delimited text into rows of fields in one forward pass, using an index and a
 * running line counter. Each outer pass builds one row. The inner loop reads one field at a time,
 * first an optional quoted part and then any unquoted text, until a comma, a line end or the end
 * of the text. A quote that never closes stops the parse; the rows before it are kept and
 * brokenLine is set to the line where that row began.
 */
#include "dummydata/comma_text.h"

namespace tabrix {

CommaTextParse parseCommaText(std::string_view text) {
  CommaTextParse out;
  size_t line = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    CommaTextRow row;
    row.line = line;
    std::string field;
    bool rowEnded = false;
    bool anyContent = false;
    while (!rowEnded) {
      if (i < n && text[i] == '"') {
        anyContent = true;
        ++i;
        bool closed = false;
        while (i < n) {
          char c = text[i++];
          if (c == '"') {
            if (i < n && text[i] == '"') {
              field.push_back('"');
              ++i;
            } else {
              closed = true;
              break;
            }
          } else {
            // A line break inside quotes stays in the field but still moves the counter, so later
            // rows report the line they really begin on; CR LF counts once, at the LF.
            if (c == '\n' || (c == '\r' && (i >= n || text[i] != '\n'))) ++line;
            field.push_back(c);
          }
        }
        if (!closed) {
          out.brokenLine = row.line;
          return out;
        }
      }
      // Unquoted text up to the next comma or line end (text after a closing quote joins the field).
      while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        anyContent = true;
        field.push_back(text[i++]);
      }
      row.fields.push_back(std::move(field));
      field.clear();
      if (i < n && text[i] == ',') {
        anyContent = true;
        ++i;
        continue;
      }
      // A line end or the end of the text.
      if (i < n && text[i] == '\r') ++i;
      if (i < n && text[i] == '\n') ++i;
      ++line;
      rowEnded = true;
    }
    if (anyContent) out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace tabrix

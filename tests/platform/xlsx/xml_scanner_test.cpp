// The UTF-8 scanner that reads workbook parts is held to expat: on the same documents it must
// report the same elements, attributes and text (text joined, since either may cut it into
// pieces), fed whole or a byte at a time, and refuse what expat refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/zip_archive.h"

namespace tabrix::xlsx {
namespace {

// Writes each event as a line; text is joined until the next element event.
class EventLog : public XmlHandler {
 public:
  std::vector<std::string> lines;
  void startElement(std::string_view name, const XmlAttributes& attributes) override {
    flush();
    std::string line = "<" + std::string(name);
    for (const char** a = attributes.raw(); a && *a; a += 2) line += " " + std::string(a[0]) + "=[" + a[1] + "]";
    lines.push_back(line);
  }
  void endElement(std::string_view name) override {
    flush();
    lines.push_back("</" + std::string(name));
  }
  void characters(std::string_view text) override { text_ += text; }

 private:
  void flush() {
    if (!text_.empty()) lines.push_back("text[" + text_ + "]");
    text_.clear();
  }
  std::string text_;
};

struct Outcome {
  std::vector<std::string> events;
  std::string error;
};

Outcome withExpat(const std::string& document) {
  Outcome out;
  EventLog log;
  try {
    parseXmlGeneral(document, log, "part.xml");
  } catch (const XlsxError& e) {
    out.error = e.what();
  }
  out.events = log.lines;
  return out;
}

// Through the streaming entry, `piece` bytes at a time.
Outcome withScanner(const std::string& document, size_t piece) {
  Outcome out;
  EventLog log;
  size_t at = 0;
  ByteSource source = [&](char* buffer, size_t capacity) {
    size_t n = std::min({piece, capacity, document.size() - at});
    std::copy_n(document.data() + at, n, buffer);
    at += n;
    return n;
  };
  try {
    parseXml(source, log, "part.xml");
  } catch (const XlsxError& e) {
    out.error = e.what();
  }
  out.events = log.lines;
  return out;
}

void expectSameAsExpat(const std::string& document, const std::string& label) {
  SCOPED_TRACE(label);
  const Outcome expected = withExpat(document);
  // Small documents also go a byte at a time, through every place where the bytes may end.
  const std::vector<size_t> pieces = document.size() < 65536 ? std::vector<size_t>{1, 7, 1 << 20} : std::vector<size_t>{4093, 1 << 20};
  for (size_t piece : pieces) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const Outcome got = withScanner(document, piece);
    EXPECT_EQ(got.error.empty(), expected.error.empty()) << "scanner: " << got.error << "\nexpat: " << expected.error;
    if (expected.error.empty()) {
      EXPECT_EQ(got.events, expected.events);
    }
  }
}

TEST(XmlScanner, ReadsWhatExpatReads) {
  const std::vector<std::string> documents = {
      "<a/>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<x:a xmlns:x=\"u\"><x:b r:id='1' q=\"&lt;&amp;&gt;&quot;&apos;\"/></x:a>",
      "<a>one &amp; two &#65;&#x3042;&#x1F600; three</a>",
      "<a>line\r\nbreak\rmore\n</a>",
      "<a v=\"tab\tnew\nline\r\ncr\rend\"/>",
      "<a><![CDATA[<not> & markup\r\n]]>after</a>",
      "<!-- before --><a><!-- inside --><?pi data?>x<b/>y</a><!-- after -->\n",
      "<a>日本語😀テキスト<b c=\"値😀\"/></a>",
      "<a  b = \"1\"\n c='2' ></a >",
      // Plain values beside decoded and empty ones, more than eight of them, names with prefixes.
      "<r:a p=\"1\" q=\"&amp;x\" r=\"\" s='x\"y' t=\"日本\" u=\"2\" x:v=\"3\" w=\"\tz\" x=\"5\" y=\"6\">"
      "<b k='v'/>after<c d=\"&#65;\" e=\"e\"/></r:a>",
      "<a>" + std::string(3 << 20, 'x') + "&amp;" + std::string(100, 'y') + "</a>",
      "<a>" + std::string(5000, 'z') + "\r\n" + "</a>",
  };
  for (size_t k = 0; k < documents.size(); ++k) expectSameAsExpat(documents[k], "document " + std::to_string(k));
}

TEST(XmlScanner, RefusesWhatExpatRefuses) {
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"mismatched tag", "<a><b></a></b>"},
      {"unclosed element", "<a><b></b>"},
      {"two roots", "<a/><b/>"},
      {"text outside the root", "<a/>junk"},
      {"no root", "<!-- only -->"},
      {"empty", ""},
      {"invalid UTF-8", "<a>\xff\xfe</a>"},
      {"overlong UTF-8", "<a>\xC0\xAF</a>"},
      {"a surrogate", "<a>\xED\xA0\x80</a>"},
      {"U+FFFF", "<a>\xEF\xBF\xBF</a>"},
      {"a control character", "<a>\x01</a>"},
      {"a reference to NUL", "<a>&#0;</a>"},
      {"an unknown entity", "<a>&nbsp;</a>"},
      {"an unended reference", "<a>& b</a>"},
      {"a duplicate attribute", "<a b=\"1\" b=\"2\"/>"},
      {"an unquoted attribute", "<a b=1/>"},
      {"attributes run together", "<a b=\"1\"c=\"2\"/>"},
      {"< in an attribute", "<a b=\"<\"/>"},
      {"an unclosed tag", "<a"},
      {"an unclosed comment", "<a><!-- never"},
      {"a DOCTYPE", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
  };
  for (const auto& [label, document] : documents) {
    SCOPED_TRACE(label);
    ASSERT_FALSE(withExpat(document).error.empty()) << "expat reads it";
    for (size_t piece : {size_t{1}, size_t{1} << 20}) {
      const Outcome got = withScanner(document, piece);
      EXPECT_NE(got.error.find("part.xml"), std::string::npos) << got.error;
    }
  }
}

// Every XML part of the workbooks in the fixtures, from Tabrix, openpyxl and xlsxwriter.
TEST(XmlScanner, ReadsEveryPartOfTheFixtureWorkbooksAsExpatDoes) {
  const std::filesystem::path corpus = std::filesystem::path(TABRIX_FIXTURES) / "xlsx_corpus";
  for (const char* book : {"tabrix_written.xlsx", "openpyxl_written.xlsx", "xlsxwriter_objects.xlsm"}) {
    auto zip = ZipReader::openFile((corpus / book).string());
    for (const std::string& name : zip->entryNames()) {
      if (!name.ends_with(".xml") && !name.ends_with(".rels") && !name.ends_with(".vml")) continue;
      std::optional<std::string> part = zip->read(name, 64 << 20);
      ASSERT_TRUE(part);
      expectSameAsExpat(*part, std::string(book) + ": " + name);
    }
  }
}

}  // namespace
}  // namespace tabrix::xlsx

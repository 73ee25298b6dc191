#!/usr/bin/env python3
"""Writes the small hostile workbooks of tests/fixtures/xlsx_corpus: files of a few hundred
kilobytes at most that would make a reader without limits hold gigabytes. The reader's tests open
them (tests/platform/xlsx/xlsx_budget_test.cpp) and the fuzz target starts from them.

    scripts/make-hostile-workbooks.py [FOLDER]
"""
import os
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/></Types>')
PACKAGE_RELS = (f'<?xml version="1.0"?><Relationships xmlns="{PKG}"><Relationship Id="rId1" '
                f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')


def workbook(sheets):
    entries = "".join(f'<sheet name="S{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, sheets + 1))
    return f'<?xml version="1.0"?><workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>{entries}</sheets></workbook>'


def workbook_rels(sheets, shared_strings=False):
    # Every sheet names the same part.
    rels = "".join(f'<Relationship Id="rId{i}" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
                   for i in range(1, sheets + 1))
    if shared_strings:
        rels += f'<Relationship Id="rIdS" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
    return f'<?xml version="1.0"?><Relationships xmlns="{PKG}">{rels}</Relationships>'


def sheet(rows, after=""):
    return f'<?xml version="1.0"?><worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData>{after}</worksheet>'


def write(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, content in parts:
            z.writestr(name, content)


def book(sheet_xml, sheets=1, extra=()):
    parts = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PACKAGE_RELS),
             ("xl/workbook.xml", workbook(sheets)),
             ("xl/_rels/workbook.xml.rels", workbook_rels(sheets, any(n == "xl/sharedStrings.xml" for n, _ in extra))),
             ("xl/worksheets/sheet1.xml", sheet_xml)]
    return parts + list(extra)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "xlsx_corpus")
    # 200,000 cells (200 rows of 1,000) naming one shared string of 32,767 three-byte characters.
    longest = "あ" * 32767
    strings = f'<?xml version="1.0"?><sst xmlns="{MAIN}" count="1" uniqueCount="1"><si><t>{longest}</t></si></sst>'
    row = "<row>" + '<c t="s"><v>0</v></c>' * 1000 + "</row>"
    write(os.path.join(folder, "hostile_shared_string.xlsx"),
          book(sheet(row * 200), extra=[("xl/sharedStrings.xml", strings)]))
    # One long formula shared by 200,000 cells.
    formula = "+".join(["$A$1"] * 6000)
    first = f'<row><c><f t="shared" ref="B1:B200000" si="0">{formula}</f></c></row>'
    rest = '<row><c><f t="shared" si="0"/></c></row>' * 199999
    write(os.path.join(folder, "hostile_shared_formula.xlsx"), book(sheet(first + rest)))
    # 20,000 sheets naming one part of a thousand cells.
    write(os.path.join(folder, "hostile_many_sheets.xlsx"),
          book(sheet("<row>" + "<c><v>1</v></c>" * 1000 + "</row>"), sheets=20000))
    # 128 MiB of text inside an extension list, which the reader keeps as it is.
    ext = f'<extLst><ext uri="{{tabrix-test}}"><x>{"a" * (128 << 20)}</x></ext></extLst>'
    write(os.path.join(folder, "hostile_extension_text.xlsx"), book(sheet('<row><c><v>1</v></c></row>', ext)))


if __name__ == "__main__":
    main()

"""The other side of the interoperability tests: openpyxl reads what Tabrix writes and writes
what Tabrix reads. Each command exits 1 with a message when something differs."""

import sys

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Font, PatternFill


def expect(actual, wanted, what):
    if actual != wanted:
        print(f"{what}: {actual!r} != {wanted!r}")
        sys.exit(1)


def check_tabrix(path):
    """Checks the workbook the C++ test built (see xlsx_interop_test.cpp)."""
    book = openpyxl.load_workbook(path)
    expect(book.sheetnames, ["データ", "EMP", "隠し"], "sheet names")
    expect(book["隠し"].sheet_state, "hidden", "hidden sheet")
    expect(book.active.title, "EMP", "active sheet")
    ws = book["データ"]
    expect(ws["A1"].value, "日本語のテキスト", "text")
    expect(ws["A1"].data_type, "s", "text type")
    expect(ws["A2"].value, 1234.5, "number")
    expect(ws["A2"].data_type, "n", "number type")
    expect(ws["A3"].value, "00123", "number written as text")
    expect(ws["A3"].data_type, "s", "number written as text type")
    expect(ws["A3"].number_format, "@", "text format")
    expect(ws["A4"].number_format, "0_ ;[Red]-0 ", "local number format in canonical form")
    expect(ws["A5"].font.b, True, "bold")
    expect(ws["A6"].fill.fill_type, "solid", "fill type")
    expect(ws["A6"].fill.fgColor.indexed, 22, "fill of colour index 15")
    expect(ws["A7"].fill.fgColor.rgb, "FF123456", "RGB fill")
    expect(ws["A8"].value, "=SUM(A2:A2)", "formula")
    expect(ws["B1"].comment.text, "メモの本文", "note")
    expect(ws["B2"].hyperlink.location, "EMP!A1", "link")
    expect(ws["B2"].value, "EMP", "link text")
    expect(round(ws.column_dimensions["C"].width, 2), 20.71, "column width with padding")
    expect(ws.row_dimensions[3].height, 30, "row height")
    print("ok")


def write_peer(path):
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "社員"
    ws["A1"] = "氏名"
    ws["A2"] = "山田 太郎"
    ws["B1"] = "給与"
    ws["B2"] = 300000
    ws["B3"] = 250000.5
    ws["B4"] = "=SUM(B2:B3)"
    ws["A1"].font = Font(bold=True)
    ws["A2"].font = Font(italic=True)
    ws["B2"].number_format = "#,##0"
    ws["C1"].fill = PatternFill("solid", fgColor="FFFF99")
    ws["A1"].comment = Comment("主キー", "peer")
    ws.merge_cells("D1:E2")
    ws["D1"] = "結合"
    ws["C5"] = True
    second = book.create_sheet("二枚目")
    second["A1"] = "x"
    second["A2"].hyperlink = "#社員!A1"
    book.save(path)
    print("ok")


def check_roundtrip(path):
    """After Tabrix opened the peer's workbook, wrote C2 and saved."""
    book = openpyxl.load_workbook(path)
    expect(book.sheetnames, ["社員", "二枚目"], "sheet names")
    ws = book["社員"]
    expect(ws["A2"].value, "山田 太郎", "text")
    expect(ws["A2"].font.i, True, "italic kept")
    expect(ws["B4"].value, "=SUM(B2:B3)", "formula kept")
    expect([str(r) for r in ws.merged_cells.ranges], ["D1:E2"], "merged cells kept")
    expect(ws["B2"].number_format, "#,##0", "number format")
    expect(ws["A1"].comment.text.strip(), "主キー", "note")
    expect(ws["C2"].value, "Tabrix", "value written by Tabrix")
    expect(ws["C5"].value, True, "Boolean")
    print("ok")


def check_awkward(path):
    """Checks the workbook of awkward texts the C++ test saved: it opens, and each text reads as
    Tabrix meant it, or (openpyxl leaves the file format's _xHHHH_ escapes as they are) as written."""
    book = openpyxl.load_workbook(path)
    ws = book.active
    expect(ws["A1"].value, "a\ufffdb", "bytes that are not UTF-8")
    expect(ws["A2"].value, "\U0001F600 日本語", "characters beyond U+FFFF")
    for cell, meant, written in [("A3", "ab\uffffcd", "ab_xFFFF_cd"), ("A4", "a\x01b", "a_x0001_b"),
                                 ("A5", "_x0041_", "_x005F_x0041_")]:
        if ws[cell].value not in (meant, written):
            print(f"{cell}: {ws[cell].value!r} is neither {meant!r} nor {written!r}")
            sys.exit(1)
    expect(ws["B1"].comment.text.strip(), "a\ufffdb", "note")
    print("ok")


if __name__ == "__main__":
    command, path = sys.argv[1], sys.argv[2]
    {"check-tabrix": check_tabrix, "write": write_peer, "check-roundtrip": check_roundtrip,
     "check-awkward": check_awkward}[command](path)

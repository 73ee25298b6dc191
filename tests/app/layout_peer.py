"""A user's layout of the demo's emp sheet, made and checked with openpyxl: hidden and grouped rows
and columns, a whole column formatted in italic (a format Tabrix does not model). Each command
exits 1 with a message when something differs."""

import sys

import openpyxl
from openpyxl.styles import Font


def expect(actual, wanted, what):
    if actual != wanted:
        print(f"{what}: {actual!r} != {wanted!r}")
        sys.exit(1)


def edit(path):
    book = openpyxl.load_workbook(path)
    ws = book["emp"]
    for row in (4, 5, 6):
        ws.row_dimensions[row].hidden = True
        ws.row_dimensions[row].outline_level = 1
    ws.row_dimensions[7].collapsed = True
    ws.column_dimensions["C"].outline_level = 1
    ws.column_dimensions["J"].hidden = True
    # Italic on a column of the table sheet, which is text on every column like the rest.
    ws.column_dimensions["K"].font = Font(italic=True)
    ws.column_dimensions["K"].number_format = "@"
    ws.column_dimensions["K"].width = 30
    book.save(path)
    print("ok")


def check(path):
    book = openpyxl.load_workbook(path)
    ws = book["emp"]
    for row in (4, 5, 6):
        expect(ws.row_dimensions[row].hidden, True, f"row {row} hidden")
        expect(ws.row_dimensions[row].outline_level, 1, f"row {row} outline level")
    expect(ws.row_dimensions[7].collapsed, True, "row 7 collapsed")
    expect(ws.row_dimensions[8].hidden, False, "row 8 shown")
    expect(ws.column_dimensions["C"].outline_level, 1, "column C outline level")
    expect(ws.column_dimensions["J"].hidden, True, "column J hidden")
    expect(ws.column_dimensions["K"].font.i, True, "column K italic")
    expect(round(ws.column_dimensions["K"].width), 30, "column K width")
    print("ok")


if __name__ == "__main__":
    {"edit": edit, "check": check}[sys.argv[1]](sys.argv[2])

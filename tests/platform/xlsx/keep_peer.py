"""Workbooks with pictures, charts, tables, validation, rich text and array formulas, written by
openpyxl and by xlsxwriter, and the comparison of such a workbook with what Tabrix saved of it.
Each command exits 1 with a message when something differs.

The fuzz seed tests/fixtures/xlsx_corpus/xlsxwriter_objects.xlsm is
`keep_peer.py write-xlsxwriter xlsxwriter_objects.xlsm`."""

import io
import posixpath
import struct
import sys
import zipfile
import zlib
import xml.etree.ElementTree as ET

import openpyxl

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"
XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"


def fail(message):
    print(message)
    sys.exit(1)


def expect(actual, wanted, what):
    if actual != wanted:
        fail(f"{what}: {actual!r} != {wanted!r}")


def png(width=4, height=3):
    """A small red PNG, made here so the fixtures need no image files."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"\xff\x00\x00" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def fill_data(cell):
    """The table both writers put on sheet 図 at A1:B4."""
    cell(0, 0, "品名")
    cell(0, 1, "数量")
    for i, (name, count) in enumerate([("りんご", 3), ("みかん", 5), ("ぶどう", 2)], start=1):
        cell(i, 0, name)
        cell(i, 1, count)


def write_openpyxl(path):
    from openpyxl.chart import BarChart, Reference
    from openpyxl.drawing.image import Image
    from openpyxl.worksheet.datavalidation import DataValidation
    from openpyxl.worksheet.table import Table

    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "図"
    fill_data(lambda r, c, v: ws.cell(row=r + 1, column=c + 1, value=v))
    ws.add_table(Table(displayName="果物", ref="A1:B4"))
    ws.add_image(Image(io.BytesIO(png())), "D6")
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=4), titles_from_data=True)
    ws.add_chart(chart, "F6")
    validation = DataValidation(type="list", formula1='"はい,いいえ"')
    validation.add("A10:A12")
    ws.add_data_validation(validation)
    ws.merge_cells("D20:E21")
    sheet_chart = BarChart()
    sheet_chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=4), titles_from_data=True)
    book.create_chartsheet("グラフ").add_chart(sheet_chart)
    book.save(path)
    print("ok")


def write_xlsxwriter(path):
    import xlsxwriter

    book = xlsxwriter.Workbook(path)
    ws = book.add_worksheet("図")
    fill_data(ws.write)
    chart = book.add_chart({"type": "column"})
    chart.add_series({"values": "='図'!$B$2:$B$4", "categories": "='図'!$A$2:$A$4"})
    ws.insert_chart("D6", chart)
    ws.insert_image("D22", "red.png", {"image_data": io.BytesIO(png())})
    ws.write_array_formula("C2:C2", "{=SUM(B2:B4*2)}", None, 20)
    ws.write_dynamic_array_formula("E2:E4", "=_xlfn._xlws.SORT(B2:B4)", None, 2)
    bold = book.add_format({"bold": True})
    red = book.add_format({"font_color": "red"})
    ws.write_rich_string("A8", "普通", bold, "太字", red, "赤")
    ws.add_table("H1:I3", {"name": "表二", "columns": [{"header": "鍵"}, {"header": "値"}]})
    if path.endswith(".xlsm"):
        book.set_vba_name("ThisWorkbook")
        ws.set_vba_name("Sheet1")
        book.add_vba_project(io.BytesIO(b"not really a VBA project, but its bytes must come back"), is_stream=True)
    book.close()
    print("ok")


def part_of_sheet(z, name):
    """The worksheet part of the sheet `name`, through workbook.xml and its relationships."""
    book = ET.fromstring(z.read("xl/workbook.xml"))
    rels = relationships(z, "xl/workbook.xml")
    for sheet in book.iter(MAIN + "sheet"):
        if sheet.get("name") == name:
            return rels[sheet.get(REL + "id")][1]
    fail(f"no sheet {name}")


def relationships(z, part):
    folder, base = posixpath.split(part)
    rels_part = posixpath.join(folder, "_rels", base + ".rels")
    if rels_part not in z.namelist():
        return {}
    out = {}
    for r in ET.fromstring(z.read(rels_part)).iter(PKG + "Relationship"):
        target = r.get("Target")
        if r.get("TargetMode") != "External":
            target = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
        out[r.get("Id")] = (r.get("Type").rsplit("/", 1)[1], target)
    return out


def drawing_of(z, sheet_part):
    for kind, target in relationships(z, sheet_part).values():
        if kind == "drawing":
            return target
    return None


def anchors(z, drawing):
    root = ET.fromstring(z.read(drawing))
    return [a for a in root if a.tag in (XDR + "twoCellAnchor", XDR + "oneCellAnchor", XDR + "absoluteAnchor")]


def moved(anchor, rows):
    """The anchor's XML with its rows moved down by `rows`."""
    copy = ET.fromstring(ET.tostring(anchor))
    for corner in ("from", "to"):
        row = copy.find(f"{XDR}{corner}/{XDR}row")
        if row is not None:
            row.text = str(int(row.text) + rows)
    return ET.tostring(copy)


def content_types(z):
    root = ET.fromstring(z.read("[Content_Types].xml"))
    ns = "{http://schemas.openxmlformats.org/package/2006/content-types}"
    defaults = {d.get("Extension").lower(): d.get("ContentType") for d in root.iter(ns + "Default")}
    overrides = {o.get("PartName").lstrip("/"): o.get("ContentType") for o in root.iter(ns + "Override")}
    return lambda part: overrides.get(part, defaults.get(part.rsplit(".", 1)[-1].lower()))


def compare(original_path, saved_path, rows):
    """What Tabrix did not touch is byte-equal; the sheet 図's drawing holds the same objects, their
    rows moved by `rows`, with the same relationships."""
    rows = int(rows)
    a, b = zipfile.ZipFile(original_path), zipfile.ZipFile(saved_path)
    sheet_a, sheet_b = part_of_sheet(a, "図"), part_of_sheet(b, "図")
    drawing_a, drawing_b = drawing_of(a, sheet_a), drawing_of(b, sheet_b)
    written = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
               "xl/sharedStrings.xml", "xl/calcChain.xml"}
    for part in a.namelist():
        if part in written or part.startswith("xl/worksheets/") or part.startswith(posixpath.dirname(drawing_a) + "/_rels/"):
            continue
        if part == drawing_a:
            continue
        if part not in b.namelist():
            fail(f"part {part} is missing")
        expect(b.read(part), a.read(part), f"bytes of {part}")
        expect(content_types(b)(part), content_types(a)(part), f"content type of {part}")
    expect(content_types(b)("xl/workbook.xml"), content_types(a)("xl/workbook.xml"), "content type of the workbook")
    # The sheet's relationships to tables and other carried parts keep their ids and targets.
    rels_a = {i: r for i, r in relationships(a, sheet_a).items() if r[0] not in ("drawing", "comments", "vmlDrawing")}
    rels_b = {i: r for i, r in relationships(b, sheet_b).items() if r[0] not in ("drawing", "comments", "vmlDrawing")}
    expect(rels_b, rels_a, "relationships of the sheet")
    expect(relationships(b, drawing_b), relationships(a, drawing_a), "relationships of the drawing")
    wanted = [moved(x, rows) for x in anchors(a, drawing_a)]
    expect([ET.tostring(x) for x in anchors(b, drawing_b)], wanted, "drawing objects")
    print("ok")


def check_openpyxl(path, rows):
    """What openpyxl makes of the saved workbook written by openpyxl, rows moved by `rows`."""
    rows = int(rows)
    book = openpyxl.load_workbook(path)
    ws = book["図"]
    expect(len(ws._images), 1, "pictures")
    expect(ws._images[0].anchor._from.row, 5 + rows, "row of the picture")
    expect(len(ws._charts), 1, "charts")
    expect(ws._charts[0].anchor._from.row, 5 + rows, "row of the chart")
    expect([t.ref for t in ws.tables.values()], ["A1:B4"], "table")
    expect([str(v.sqref) for v in ws.data_validations.dataValidation], [f"A{10 + rows}:A{12 + rows}"], "validation")
    expect([str(r) for r in ws.merged_cells.ranges], [f"D{20 + rows}:E{21 + rows}"], "merged cells")
    expect(book["取得"]["A2"].value, "取得した値", "values Tabrix wrote")
    expect(book.sheetnames, ["図", "グラフ", "取得"], "sheets, the chart sheet among them")
    expect(len(book["グラフ"]._charts), 1, "chart of the chart sheet")
    print("ok")


def check_xlsxwriter(path, rows):
    """What openpyxl makes of the saved workbook written by xlsxwriter, rows moved by `rows`."""
    rows = int(rows)
    book = openpyxl.load_workbook(path, keep_vba=path.endswith(".xlsm"))
    ws = book["図"]
    expect(len(ws._charts), 1, "charts")
    expect(ws._charts[0].anchor._from.row, 5 + rows, "row of the chart")
    expect(len(ws._images), 1, "pictures")
    expect(ws._images[0].anchor._from.row, 21 + rows, "row of the picture")
    expect(sorted(t.ref for t in ws.tables.values()), ["H1:I3"], "table")
    z = zipfile.ZipFile(path)
    sheet = z.read(part_of_sheet(z, "図")).decode()
    for piece in ['<f t="array" ref="C2">SUM(B2:B4*2)</f>', '<f t="array" ref="E2:E4">_xlfn._xlws.SORT(B2:B4)</f>',
                  'cm="1"', "<r><rPr><b/>"]:
        if piece not in sheet:
            fail(f"{piece} is not in the sheet")
    expect(book["取得"]["A2"].value, "取得した値", "values Tabrix wrote")
    print("ok")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"write-openpyxl": write_openpyxl, "write-xlsxwriter": write_xlsxwriter, "compare": compare,
     "check-openpyxl": check_openpyxl, "check-xlsxwriter": check_xlsxwriter}[command](*args)

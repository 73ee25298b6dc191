#!/usr/bin/env bash
# Sizes of saved workbooks: the demo's workbook, and a table sheet of ROWS rows loaded the way the
# get-data command loads it, saved with the texts in the cells and with a shared strings part.
# Beside each, the size the same file has with one <col> element per column (the form Tabrix wrote
# before it wrote alike columns as one range). The demo's workbook is also shown with its texts
# moved to a shared strings part.
#   bench/table_sheet_size.sh BUILD_DIR [ROWS]
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS]}
ROWS=${2:-100000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=bench/bench_table.sh
source "$(dirname "$0")/bench_table.sh"

# The file with every <col> range written out column by column, compressed as Tabrix compresses.
cat >"$WORK/columns_one_by_one.py" <<'PY'
import re, sys, zipfile, zlib
source, target = sys.argv[1], sys.argv[2]
def spread(match):
    attributes = match.group(0)
    first, last = int(re.search(r' min="(\d+)"', attributes)[1]), int(re.search(r' max="(\d+)"', attributes)[1])
    return "".join(re.sub(r' min="\d+" max="\d+"', f' min="{c}" max="{c}"', attributes) for c in range(first, last + 1))
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename.startswith("xl/worksheets/sheet"):
            data = re.sub(r"<col [^>]*/>", spread, data.decode()).encode()
        zout.writestr(item.filename, data)
PY
# The same file with its cells' texts moved to a shared strings part, as SaveOptions::sharedStrings
# writes them.
cat >"$WORK/shared_strings.py" <<'PY'
import re, sys, zipfile
from xml.sax.saxutils import escape
source, target = sys.argv[1], sys.argv[2]
strings, index, uses = [], {}, 0
def share(match):
    global uses
    text = match.group(3)
    uses += 1
    if text not in index:
        index[text] = len(strings)
        strings.append(text)
    return f'<c r="{match.group(1)}"{match.group(2)} t="s"><v>{index[text]}</v></c>'
cell = re.compile(r'<c r="([A-Z]+[0-9]+)"((?: s="[0-9]+")?) t="inlineStr"><is><t(?: xml:space="preserve")?>([^<]*)</t></is></c>')
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as zout:
    parts = {item.filename: zin.read(item.filename) for item in zin.infolist()}
    for name in sorted(parts):
        if name.startswith("xl/worksheets/sheet"):
            parts[name] = cell.sub(share, parts[name].decode()).encode()
    parts["xl/sharedStrings.xml"] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">' % (uses, len(strings))
        + "".join(f'<si><t xml:space="preserve">{t}</t></si>' for t in strings) + "</sst>").encode()
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(b"</Relationships>",
        b'<Relationship Id="rIdSst" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(b"</Types>",
        b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    for name, data in parts.items():
        zout.writestr(name, data)
PY

compare() {  # label, file
  /usr/bin/python3 "$WORK/columns_one_by_one.py" "$2" "$WORK/one_by_one.xlsx"
  printf '%-34s %10d bytes   one <col> per column: %10d bytes\n' "$1" "$(stat -c %s "$2")" "$(stat -c %s "$WORK/one_by_one.xlsx")"
}

"$BUILD/app/tabrix" --data-dir "$WORK/data" --quiet demo >/dev/null
compare "demo workbook" "$WORK/data/demo/tabrix_demo.xlsx"
/usr/bin/python3 "$WORK/shared_strings.py" "$WORK/data/demo/tabrix_demo.xlsx" "$WORK/demo-shared.xlsx"
compare "demo workbook, shared strings" "$WORK/demo-shared.xlsx"

make_bench_table "$WORK/bench.db" "$ROWS"
echo "table sheet of $ROWS rows x 10 columns:"
"$BUILD/bench/bench_get_data_sqlite" "$WORK/bench.db" T "$WORK/table.xlsx"
compare "table sheet, texts in the cells" "$WORK/table.xlsx"
compare "table sheet, shared strings" "$WORK/table-shared.xlsx"

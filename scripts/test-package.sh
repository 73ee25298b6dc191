#!/usr/bin/env bash
# Installs Tabrix as a user would get it and runs the main job from there:
#   1. "cmake --install" into a scratch prefix: the program, its resources, the man page and the
#      bash completion, checked one by one, and "tabrix demo" run from the prefix;
#   2. the Debian package (cpack -G DEB): its dependencies, an install simulated by apt-get
#      (where this is Debian), and "tabrix demo" run from the package's files unpacked into a
#      scratch root.
# Each demo runs with its own user data folder and XDG_CONFIG_HOME, without TABRIX_RESOURCES, and
# its workbook is opened and checked. Uses the build in build/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tabrix-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset TABRIX_RESOURCES TABRIX_HOME

fail() { printf 'test-package: %s\n' "$*" >&2; exit 1; }

cmake --build "$build" --target tabrix tabrix_man >/dev/null
# The desktop window is built where Qt 6 is installed; then it is installed with its menu entry.
gui=()
if cmake --build "$build" --target help 2>/dev/null | grep -q '^tabrix-gui:'; then
  cmake --build "$build" --target tabrix-gui >/dev/null
  gui=(bin/tabrix-gui share/applications/tabrix-gui.desktop share/icons/hicolor/scalable/apps/tabrix.svg)
fi

# Runs the demo of the tabrix given and checks what it made: the workbook holds the three
# table sheets and the result sheet with the rows the demo wrote back and queried.
check_demo() {
  local tabrix=$1 home=$2
  mkdir -p "$home/config"
  local status=0
  XDG_CONFIG_HOME=$home/config "$tabrix" --data-dir "$home/data" -q demo >"$home/demo.out" 2>&1 || status=$?
  ((status == 0)) || { cat "$home/demo.out" >&2; fail "$tabrix demo exited $status"; }
  local workbook=$home/data/demo/tabrix_demo.xlsx
  [[ -f $workbook ]] || fail "$tabrix demo made no workbook"
  python3 - "$workbook" <<'PY' || fail "the workbook of $tabrix demo is not what the demo makes"
# Reads the .xlsx with the standard library alone: sheet names and each row's cell values.
import sys, zipfile, posixpath
import xml.etree.ElementTree as ET
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}
package = zipfile.ZipFile(sys.argv[1])
shared = []
if "xl/sharedStrings.xml" in package.namelist():
    for si in ET.fromstring(package.read("xl/sharedStrings.xml")).findall("m:si", ns):
        shared.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
rels = {r.get("Id"): r.get("Target") for r in ET.fromstring(package.read("xl/_rels/workbook.xml.rels"))}
sheets = {}
for sheet in ET.fromstring(package.read("xl/workbook.xml")).find("m:sheets", ns):
    target = rels[sheet.get("{%s}id" % ns["r"])]
    part = target.lstrip("/") if target.startswith("/") else posixpath.join("xl", target)
    rows = []
    for row in ET.fromstring(package.read(part)).iter("{%s}row" % ns["m"]):
        values = []
        for c in row.findall("m:c", ns):
            v, kind = c.find("m:v", ns), c.get("t")
            if kind == "s":
                values.append(shared[int(v.text)])
            elif kind == "inlineStr":
                values.append("".join(t.text or "" for t in c.iter("{%s}t" % ns["m"])))
            elif v is not None:
                values.append(v.text)
        rows.append(values)
    sheets[sheet.get("name")] = rows
names = list(sheets)
assert {"dept", "emp", "item"} <= set(names), names
item = sheets["item"]
assert ["A-002", "みかん（愛媛産）", "90", "300"] in item, item
assert any("C-001" in row for row in item), item
results = [n for n in names if n not in ("dept", "emp", "item")]
assert results, names
rows = sheets[results[0]]
assert [row[0] for row in rows if row and row[0].isdigit()] == [str(n) for n in range(1001, 1007)], rows
PY
}

# 1. cmake --install
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/tabrix share/tabrix/resources/odbc_drivers.ini share/tabrix/resources/manual.html \
  share/man/man1/tabrix.1 share/bash-completion/completions/tabrix share/doc/tabrix/README.md "${gui[@]}"; do
  [[ -e $prefix/$file ]] || fail "cmake --install put no $file under the prefix"
done
check_demo "$prefix/bin/tabrix" "$scratch/installed"
if ((${#gui[@]})); then
  version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/tabrix-gui" --version) || fail "tabrix-gui --version failed"
  [[ $version == *"$("$prefix/bin/tabrix" --version | awk '{ print $2 }')"* ]] || fail "tabrix-gui --version: $version"
  grep -qx 'Exec=tabrix-gui %f' "$prefix/share/applications/tabrix-gui.desktop" || fail "the .desktop file starts no tabrix-gui"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/tabrix-gui.desktop" || fail "the .desktop file is not valid"
  fi
fi

# The man page and the completion know every command the program has.
commands=$("$prefix/bin/tabrix" --help-all | awk '/^Subcommands:/ { on = 1; next } on && /^[a-z]/ { sub(/,.*/, ""); print }')
[[ -n $commands ]] || fail "tabrix --help-all lists no commands"
page=$(MANWIDTH=200 man -l "$prefix/share/man/man1/tabrix.1" 2>/dev/null)
for command in $commands; do
  grep -qE "^ +$command( |$)" <<<"$page" || fail "the man page lacks the command $command"
done
grep -qE '^ +--history' <<<"$page" || fail "the man page lacks the options of login"
completions=$(PATH=$prefix/bin:$PATH bash --norc -i 2>/dev/null <<SH
source "$prefix/share/bash-completion/completions/tabrix"
complete -p tabrix >/dev/null || echo "no completion registered"
show() { COMP_WORDS=("\$@"); COMP_CWORD=\$((\${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _tabrix; echo "\$*|\${COMPREPLY[*]}"; }
show tabrix ""
show tabrix --data-dir /tmp get-data-by-c
show tabrix -w book.xlsx login --hi
show tabrix --db-type sq
SH
)
all=$(grep '^tabrix |' <<<"$completions" | cut -d'|' -f2)
for command in $commands; do
  grep -qw -- "$command" <<<"$all" || fail "bash completion lacks the command $command"
done
grep -qxF 'tabrix --data-dir /tmp get-data-by-c|get-data-by-condition get-data-by-comment get-data-by-comment-all-sheets' \
  <<<"$completions" || fail "bash completion of a command name: $completions"
grep -qxF 'tabrix -w book.xlsx login --hi|--history' <<<"$completions" || fail "bash completion of login's options: $completions"
grep -qxF 'tabrix --db-type sq|sqlserver sqlite' <<<"$completions" || fail "bash completion of --db-type: $completions"

# 2. The Debian package.
(cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/tabrix_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for need in unixodbc libsqliteodbc libodbc libzip libsodium libicu libfreexl; do
  grep -q "$need" <<<"$depends" || fail "the package does not depend on $need: $depends"
done
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/share/tabrix/resources/odbc_drivers.ini$' <<<"$contents" || fail "the package lacks the resources"
grep -q ' ./usr/share/tabrix/resources/英日対照サンプル.xlsx$' <<<"$contents" || fail "the package lacks the sample mapping workbook"
if ((${#gui[@]})); then
  grep -q ' ./usr/bin/tabrix-gui$' <<<"$contents" || fail "the package lacks tabrix-gui"
  grep -q ' ./usr/share/applications/tabrix-gui.desktop$' <<<"$contents" || fail "the package lacks the .desktop file"
fi
if command -v apt-get >/dev/null && [[ $(id -u) -eq 0 ]]; then
  apt-get install -s -qq "$deb" >"$scratch/apt.out" 2>&1 || { cat "$scratch/apt.out" >&2; fail "apt-get cannot install $deb"; }
fi
dpkg -x "$deb" "$scratch/root"
check_demo "$scratch/root/usr/bin/tabrix" "$scratch/packaged"
echo "test-package: installed tree and $(basename "$deb") run the demo"

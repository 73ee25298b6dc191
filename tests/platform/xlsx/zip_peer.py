"""Python's zipfile reads a zip Tabrix wrote: the parts named in EXPECTED (lines of name, length
and CRC-32, tab-separated) in that order, each inflating to that length and CRC, with UTF-8 names
flagged and a modification time of today. Exits 1 with a message when something differs.
    zip_peer.py ZIP EXPECTED"""

import datetime
import sys
import zipfile
import zlib


def main(path, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    problems = []
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            problems.append(f"testzip: {bad} is damaged")
        infos = archive.infolist()
        names = [i.filename for i in infos]
        wanted = [e[0] for e in expected]
        if names != wanted:
            problems.append(f"names: {names!r} != {wanted!r}")
        today = datetime.datetime.now()
        for info, (name, size, crc) in zip(infos, expected):
            data = archive.read(info)
            if len(data) != int(size) or zlib.crc32(data) != int(crc):
                problems.append(f"{name}: {len(data)} bytes, CRC {zlib.crc32(data)}; wanted {size}, {crc}")
            if info.compress_type != zipfile.ZIP_DEFLATED:
                problems.append(f"{name}: not deflated")
            if info.filename != info.orig_filename or not info.flag_bits & 0x800:
                problems.append(f"{name}: name not flagged UTF-8")
            written = datetime.datetime(*info.date_time)
            if abs((today - written).total_seconds()) > 2 * 3600:
                problems.append(f"{name}: written at {written}, now {today}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

"""Peers of bench_xlsx: the same jobs done by python3-xlsxwriter (constant memory) and openpyxl
(write-only, read-only), each in a process of its own. Usage: ROWS FOLDER TABRIX_FILE
With `read-only FILE ROWS` it only reads every value of FILE with openpyxl read-only (for a
process timed whole)."""

import multiprocessing
import resource
import sys
import time

COLUMNS = 10


def text(row, column):
    return f"row{row}col{column}"


def xlsxwriter_write(rows, folder, _):
    import xlsxwriter

    book = xlsxwriter.Workbook(f"{folder}/bench_xlsxwriter.xlsx", {"constant_memory": True})
    sheet = book.add_worksheet()
    for r in range(rows):
        for c in range(COLUMNS):
            sheet.write_string(r, c, text(r + 1, c + 1))
    book.close()


def openpyxl_write(rows, folder, _):
    import openpyxl

    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet()
    for r in range(1, rows + 1):
        sheet.append([text(r, c) for c in range(1, COLUMNS + 1)])
    book.save(f"{folder}/bench_openpyxl.xlsx")


def openpyxl_read(rows, _folder, tabrix_file):
    import openpyxl

    book = openpyxl.load_workbook(tabrix_file, read_only=True)
    cells = sum(1 for row in book.worksheets[0].iter_rows(values_only=True) for _ in row)
    if cells != rows * COLUMNS:
        raise SystemExit(f"read {cells} cells")


def run(job, args, results):
    start = time.monotonic()
    job(*args)
    results.put((time.monotonic() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))


def main():
    if sys.argv[1] == "read-only":
        openpyxl_read(int(sys.argv[3]), None, sys.argv[2])
        return
    rows, folder, tabrix_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    jobs = [
        ("python3-xlsxwriter, constant memory: write", xlsxwriter_write),
        ("openpyxl, write-only: write", openpyxl_write),
        ("openpyxl, read-only: read the Tabrix file", openpyxl_read),
    ]
    context = multiprocessing.get_context("fork")
    for name, job in jobs:
        results = context.Queue()
        process = context.Process(target=run, args=(job, (rows, folder, tabrix_file), results))
        process.start()
        process.join()
        if process.exitcode != 0:
            print(f"{name:44} failed or not installed")
            continue
        seconds, mib = results.get()
        print(f"{name:44} {seconds:8.2f} s {mib:8.0f} MiB", flush=True)


if __name__ == "__main__":
    main()

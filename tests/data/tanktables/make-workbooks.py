#!/usr/bin/python3
"""Writes the tank-table workbooks of the tests, each as .xlsx (Debian's
python3-xlsxwriter) and as .xls (python3-xlwt), and two .xlsx workbooks
past the reader's limits. The generated files are checked in."""
import os
import zipfile

import xlsxwriter
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

# Six columns of three pairs: keys 0.5, 1 and 2 in row 1, levels 0 to 40.
LEVELS = [0, 10, 20, 30, 40]
THREE_PAIRS = [["Level", 0.5, "Level", 1.0, "Level", 2.0]] + [
    [level, level * 1.5, level, level * 2.5, level, level * 3.5] for level in LEVELS
]


def table(first_volume, pairs=1, rows=3):
    """A table of pairs with keys 1, 2, ... whose volumes start at first_volume."""
    heading = []
    for p in range(pairs):
        heading += ["Level", float(p + 1)]
    body = [[v for p in range(pairs) for v in (float(r), first_volume + 10.0 * p + r)] for r in range(rows)]
    return [heading] + body


WORKBOOKS = {
    "one-sheet": [("Tank 7", THREE_PAIRS)],
    "sheets-132": [("1", table(100.0)), ("3", table(300.0)), ("2", table(200.0))],
    "sheet-a": [("1", table(100.0)), ("A", table(200.0))],
    "one-column": [("Tank", [["Level"], [1.0], [2.0]])],
    "one-data-row": [("Tank", [["Level", "Volume"], [1.0, 2.0]])],
    "missing-key": [("Tank", [["Level", 1.0, "Level", None], [1.0, 2.0, 1.0, 3.0], [2.0, 4.0, 2.0, 5.0]])],
    "text-cell": [("Tank", [["Level", "Volume"], [1.0, 2.0], [2.0, "abc"]])],
    "five-columns": [("Tank", [["Level", 1.0, "Level", 2.0, "Extra"], [1.0, 10.0, 1.0, 20.0, 9.0],
                               [2.0, 11.0, 2.0, 21.0, 9.0]])],
    # 45 columns wide, but row 3 is filled in columns 1 to 6 only.
    "over-40-columns": [("Tank", [["Level", 1.0, "Level", 2.0, "Level", 3.0] + [None] * 38 + ["far"]]
                         + [[float(r), 10.0 + r, float(r), 20.0 + r, float(r), 30.0 + r] for r in range(3)])],
    # Headings first, an empty cell in column 1 row 4, column 7 empty in row 3.
    "reader": [("Data", [["Level", "Volume", "c", "d", "e", "f", None, "h"],
                         [1.0, 10.0, 1.0, 1.0, 1.0, 1.0],
                         [2.0, 20.0, 2.0, 2.0, 2.0, 2.0],
                         [None, 30.0],
                         [5.0, 50.0]])],
}


def write_xlsx(name, sheets):
    book = xlsxwriter.Workbook(os.path.join(HERE, name + ".xlsx"))
    for sheet_name, rows in sheets:
        sheet = book.add_worksheet(sheet_name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if isinstance(value, str):
                    sheet.write_string(r, c, value)
                elif value is not None:
                    sheet.write_number(r, c, value)
    book.close()


def write_xls(name, sheets):
    book = xlwt.Workbook()
    for sheet_name, rows in sheets:
        sheet = book.add_sheet(sheet_name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is not None:
                    sheet.write(r, c, value)
    book.save(os.path.join(HERE, name + ".xls"))


for name, sheets in WORKBOOKS.items():
    write_xlsx(name, sheets)
    write_xls(name, sheets)

# A cell at the far corner of the sheet: A1 to XFD1048576 is past the cell limit.
book = xlsxwriter.Workbook(os.path.join(HERE, "far-cell.xlsx"))
sheet = book.add_worksheet("Tank")
sheet.write_number(0, 0, 1.0)
sheet.write_number(1048575, 16383, 2.0)
book.close()

book = xlwt.Workbook()
sheet = book.add_sheet("Tank")
sheet.write(0, 0, 1.0)
sheet.write(65535, 255, 2.0)
book.save(os.path.join(HERE, "far-cell.xls"))

# A sheet member that inflates to 17 MiB of blanks from a few kilobytes.
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
with zipfile.ZipFile(os.path.join(HERE, "large-member.xlsx"), "w", zipfile.ZIP_DEFLATED) as book:
    book.writestr("xl/_rels/workbook.xml.rels", DECL
                  + '<Relationships xmlns="x"><Relationship Id="rId1" Type="x/worksheet" '
                  'Target="worksheets/sheet1.xml"/></Relationships>')
    book.writestr("xl/workbook.xml", DECL
                  + '<workbook xmlns:r="r"><sheets><sheet name="Tank" sheetId="1" r:id="rId1"/></sheets></workbook>')
    book.writestr("xl/worksheets/sheet1.xml", DECL + "<worksheet><sheetData>" + " " * (17 << 20)
                  + '<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c></row></sheetData></worksheet>')

# The demo station's tank table: volumes in m3 by sounding in m (rows) and
# trim in m (keys -1, 0 and 1).
DEMO = os.path.join(HERE, "..", "..", "..", "demo", "Data", "Tank Tables")
os.makedirs(DEMO, exist_ok=True)
book = xlsxwriter.Workbook(os.path.join(DEMO, "TK01.xlsx"))
sheet = book.add_worksheet("1")
for p, trim in enumerate((-1.0, 0.0, 1.0)):
    sheet.write_string(0, 2 * p, "Sounding")
    sheet.write_number(0, 2 * p + 1, trim)
    for r in range(21):
        sounding = r * 0.5
        sheet.write_number(r + 1, 2 * p, sounding)
        sheet.write_number(r + 1, 2 * p + 1, round(max(0.0, sounding + 0.1 * trim) * 42.5, 3))
book.close()

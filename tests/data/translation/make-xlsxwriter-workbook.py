#!/usr/bin/env python3
"""Writes xlsxwriter.xlsx, a translation workbook as a common spreadsheet
writer makes it (XML declarations, shared strings, styles). Needs Debian's
python3-xlsxwriter; the generated file is checked in."""
import os
import xlsxwriter

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xlsxwriter.xlsx")
workbook = xlsxwriter.Workbook(path)
sheet = workbook.add_worksheet()
sheet.write_string("A1", "Translation table")
sheet.write_string("B10", "English")
sheet.write_string("C10", "AltLanguage")
sheet.write_string("B11", "Start")
sheet.write_string("C11", "Begin")
sheet.write_string("B12", "Stop")
sheet.write_string("C12", "Halt & hold")
sheet.write_number("C13", 12)
workbook.close()

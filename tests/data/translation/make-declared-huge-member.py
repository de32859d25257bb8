#!/usr/bin/env python3
"""Writes declared-huge-member.xlsx, a translation workbook whose shared
strings member declares an uncompressed size of 0xFFFFFFF0 bytes in its local
header and in the central directory while holding a few dozen. The generated
file is checked in."""
import os
import struct
import zipfile

DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
MEMBER = b"xl/sharedStrings.xml"
DECLARED = 0xFFFFFFF0

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "declared-huge-member.xlsx")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
    book.writestr(MEMBER.decode(), DECL + "<sst><si><t>English</t></si></sst>")
    book.writestr("xl/worksheets/sheet1.xml", DECL + "<worksheet><sheetData/></worksheet>")

data = bytearray(open(path, "rb").read())
for signature, name_at, size_at in ((b"PK\x03\x04", 30, 22), (b"PK\x01\x02", 46, 24)):
    at = data.find(signature)
    while at >= 0:
        if data[at + name_at:at + name_at + len(MEMBER)] == MEMBER:
            struct.pack_into("<I", data, at + size_at, DECLARED)
        at = data.find(signature, at + 4)
open(path, "wb").write(bytes(data))

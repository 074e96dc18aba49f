#!/usr/bin/python3
# Writes the seed corpus of the readers' fuzzing: tiny workbooks and reader
# streams. "ok-" files must read, "bad-" files must be refused; files of other
# names (inputs a fuzzing run found) only must not bring the reader down.
# Run from this folder: /usr/bin/python3 make_corpus.py
import os
import struct
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
books = os.path.join(here, "corpus", "workbook")
frames = os.path.join(here, "corpus", "frames")
os.makedirs(books, exist_ok=True)
os.makedirs(frames, exist_ok=True)

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def sheet(rows):
    return ('<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, rows)).encode()


def xlsx(name, sheets, strings=None, styles=None, extra=None, drop=()):
    parts = {
        "[Content_Types].xml": b'<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "xl/workbook.xml": ('<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
                            % (MAIN, REL, "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                                                  for i, (n, _) in enumerate(sheets)))).encode(),
        "xl/_rels/workbook.xml.rels": ('<?xml version="1.0"?><Relationships xmlns="%s">%s</Relationships>'
                                       % (PKG, "".join('<Relationship Id="rId%d" Type="%s/worksheet" '
                                                       'Target="worksheets/sheet%d.xml"/>' % (i + 1, REL, i + 1)
                                                       for i in range(len(sheets))))).encode(),
    }
    for i, (_, xml) in enumerate(sheets):
        parts["xl/worksheets/sheet%d.xml" % (i + 1)] = xml
    if strings is not None:
        parts["xl/sharedStrings.xml"] = ('<?xml version="1.0"?><sst xmlns="%s">%s</sst>'
                                         % (MAIN, "".join("<si><t>%s</t></si>" % s for s in strings))).encode()
    if styles is not None:
        parts["xl/styles.xml"] = styles.encode()
    parts.update(extra or {})
    for d in drop:
        parts.pop(d, None)
    path = os.path.join(books, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for part, data in parts.items():
            z.writestr(zipfile.ZipInfo(part, (2024, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)
    return path


def raw(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


STYLES = ('<?xml version="1.0"?><styleSheet xmlns="%s"><numFmts count="1"><numFmt numFmtId="164" '
          'formatCode="yyyy-mm-dd"/></numFmts><fonts count="1"><font><sz val="11"/><name val="宋体"/></font></fonts>'
          '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>' % MAIN)

instrument = ('<row r="1"><c r="A1" t="inlineStr"><is><t>仪器设备查询</t></is></c></row>'
              '<row r="4"><c r="A4" t="s"><v>0</v></c><c r="C4" t="s"><v>1</v></c><c r="I4" s="1"><v>43957</v></c>'
              '<c r="J4"><v>1234.5</v></c><c r="U4"><v>12</v></c><c r="V4" t="inlineStr"><is><t>2024年1月31日</t></is></c></row>'
              '<row r="5"><c r="A5" t="inlineStr"><is><t>X-002</t></is></c><c r="C5" t="inlineStr"><is><t>游标卡尺</t></is></c>'
              '<c r="J5" t="str"><v>1,000.25</v></c><c r="K5" t="b"><v>1</v></c><c r="L5" t="e"><v>#N/A</v></c></row>')
ok = xlsx("ok-instruments.xlsx", [("仪器", sheet(instrument)), ("空表", sheet(""))], ["X-001", "数字万用表"], STYLES)
xlsx("ok-no-styles.xlsx", [("Sheet1", sheet('<row r="4"><c r="A4" t="inlineStr"><is><t>a</t></is></c></row>'))])
xlsx("ok-sparse-xfd.xlsx", [("Sheet1", sheet("".join('<row r="%d"><c r="A%d"><v>%d</v></c><c r="XFD%d"><v>1</v></c></row>' % (r, r, r, r)
                                                     for r in range(1, 200, 7))))])
xlsx("bad-sheet-xml.xlsx", [("Sheet1", sheet('<row r="4"><c r="A4"><v>1</v></c></row>').replace(b"</worksheet>", b"</worksheetX>"))])
xlsx("bad-shared-string.xlsx", [("Sheet1", sheet('<row r="4"><c r="A4" t="s"><v>7</v></c></row>'))], ["only"])
xlsx("bad-missing-sheet.xlsx", [("Sheet1", sheet(""))], drop=("xl/worksheets/sheet1.xml",))
xlsx("bad-no-workbook.xlsx", [("Sheet1", sheet(""))], drop=("xl/workbook.xml",))
xlsx("bad-cell-reference.xlsx", [("Sheet1", sheet('<row r="4"><c r="A99999999"><v>1</v></c></row>'))])
with open(ok, "rb") as f:
    whole = f.read()
raw(books, "bad-truncated.xlsx", whole[: len(whole) * 2 // 3])
raw(books, "bad-zip-magic-only.xlsx", b"PK\x03\x04" + b"\0" * 26)
raw(books, "bad-empty", b"")
raw(books, "bad-text.csv", "名称,编号\n万用表,1\n".encode())

with open(os.path.join(here, "..", "import", "data", "instruments.xls"), "rb") as f:
    xls = f.read()
raw(books, "ok-instruments.xls", xls)
raw(books, "bad-truncated.xls", xls[: len(xls) // 2])
raw(books, "bad-ole-magic-only.xls", b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"garbage")
raw(books, "bad-ole-header-only.xls", xls[:512])
# The compound file's sector shift and FAT count bent.
bent = bytearray(xls)
bent[30] = 0x30
raw(books, "bad-sector-shift.xls", bytes(bent))
bent = bytearray(xls)
bent[44:48] = struct.pack("<I", 0x7FFFFFFF)
raw(books, "bent-fat-count.xls", bytes(bent))  # libfreexl reads it still


def frame(kind, payload=b""):
    return kind + struct.pack("<I", len(payload)) + payload


def row(number, cells):
    out = struct.pack("<IH", number, len(cells))
    for kind, text in cells:
        data = text.encode()
        out += bytes([kind]) + struct.pack("<I", len(data)) + data
    return frame(b"R", out)


# The first byte of a frames input says how the fuzzing target cuts the stream.
raw(frames, "ok-sheets", b"\x03" + frame(b"N", "仪器".encode()) + frame(b"N", b"S2") + frame(b"Z"))
raw(frames, "ok-rows", b"\x00" + row(4, [(1, "X-001"), (0, ""), (1, "数字万用表"), (3, "2020-05-06"), (2, "1234.5")])
    + row(5, [(3, "2024-01-31 08:30:00")]) + frame(b"Z"))
raw(frames, "ok-refusal", b"\x07" + frame(b"E", "无法打开工作簿 x：文件不完整或已损坏 (错误 -3)。".encode()))
raw(frames, "bad-kind", b"\x01" + row(4, [(9, "x")]))
raw(frames, "bad-date", b"\x02" + row(4, [(3, "2024-02-30")]))
raw(frames, "bad-length", b"\x05" + b"R" + struct.pack("<I", 0x7FFFFFFF))
raw(frames, "bad-row-zero", b"\x04" + row(0, [(1, "a")]))
raw(frames, "bad-type", b"\x00" + frame(b"Q", b"?"))

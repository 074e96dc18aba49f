#!/usr/bin/python3
# Writes the .xls workbooks the import tests read (Debian: python3-xlwt).
# Run from this folder: /usr/bin/python3 make_xls.py
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
empty = book.add_sheet("空表")
for c, caption in enumerate(["统一编号", "固资编号", "仪器名称"]):
    empty.write(2, c, caption)

sheet = book.add_sheet("仪器")
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
money_style = xlwt.easyxf(num_format_str="#,##0.00")
sheet.write(0, 5, "仪器设备查询")
for c, caption in enumerate(["统一编号", "固资编号", "仪器名称"]):
    sheet.write(2, c, caption)
rows = [
    ("X-001", "G1", "数字万用表", datetime.date(2020, 5, 6), 1234.5, "2021年3月4日", 12, datetime.date(2024, 1, 31)),
    ("X-002", "", "游标卡尺", "2019/7/8", "1,000.25", "", 6, "2024.2.29"),
]
for i, (code, asset, name, made, price, bought, period, calibrated) in enumerate(rows):
    r = 3 + i
    sheet.write(r, 0, code)
    sheet.write(r, 1, asset)
    sheet.write(r, 2, name)
    if isinstance(made, datetime.date):
        sheet.write(r, 8, made, date_style)
    else:
        sheet.write(r, 8, made)
    if isinstance(price, float):
        sheet.write(r, 9, price, money_style)
    else:
        sheet.write(r, 9, price)
    sheet.write(r, 10, bought)
    sheet.write(r, 16, "计量室")
    sheet.write(r, 17, "张三")
    sheet.write(r, 20, period)
    if isinstance(calibrated, datetime.date):
        sheet.write(r, 21, calibrated, date_style)
    else:
        sheet.write(r, 21, calibrated)
    sheet.write(r, 24, "省计量院")
    sheet.write(r, 25, "合格")
sheet.write(5, 0, "仪器设备数量统计:2台")
book.save("instruments.xls")

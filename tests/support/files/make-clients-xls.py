#!/usr/bin/python3
# Writes clients.xls, the customer list of the import tests in the older Excel format
# (Debian package python3-xlwt). The same list is written as .xlsx and .ods by the tests.
import datetime
import xlwt

rows = [
    ["Code", "Raison sociale", "Adresse", "Tél", "Fax", "Solde initial", "Date Report"],
    [1, "Frédérique Citeaux", "24, place Kléber, Strasbourg", 88601531, "", 1250.5, datetime.date(2025, 12, 31)],
    [2, "Œuvres d’Art du Sahel", "Rue de Marseille, Tunis", "71 234 567", "71 234 568", 0, datetime.date(2026, 1, 15)],
]

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Clients")
day = xlwt.easyxf(num_format_str="dd/mm/yyyy")
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if isinstance(value, datetime.date):
            sheet.write(r, c, value, day)
        elif value != "":
            sheet.write(r, c, value)
book.save("clients.xls")

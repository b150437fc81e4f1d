#!/usr/bin/env python3
"""Reads the program's export back with parsers nobody here wrote: Debian's python3-vobject for
the vCard file and Python's csv module for the CSV file. Writes RESULT (UTF-8) with one line
per card, "vcf|<TEL>|<FN>|<N family>|<N given>", and per CSV row, "csv|<Phone>|<Name>", or a
line "error|<what>". The file appears in one step (written beside it, then renamed), because
the e2e test that starts this waits for it.

    vobject_readback.py EXPORT.vcf EXPORT.csv RESULT"""
import csv
import os
import sys


def main():
    vcf, csvfile, result = sys.argv[1:4]
    out = []
    try:
        import vobject
        with open(vcf, encoding="utf-8") as f:
            for card in vobject.readComponents(f.read()):
                if card.version.value != "3.0":
                    out.append("error|version %s" % card.version.value)
                tel = card.tel.value
                n = card.n.value
                out.append("vcf|%s|%s|%s|%s" % (tel, card.fn.value, n.family, n.given))
        with open(csvfile, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f))
            if rows[0] != ["Name", "Phone"]:
                out.append("error|header %r" % rows[0])
            for row in rows[1:]:
                out.append("csv|%s|%s" % (row[1], row[0]))
    except Exception as e:  # every failure is the test's to report
        out.append("error|%s: %s" % (type(e).__name__, e))
    with open(result + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(result + ".tmp", result)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the address-book fixtures of the import tests, as the usual address books write
them, and expected.txt: for every file the counts its preview must show and the directory
lines the import must append (number|name|0|0|-1, in file order).

The names are made up. Every number is chosen in its directory form first and then written
the way the file's program would write it, so the expected lines do not depend on the
importer's code. Run it again after changing it; the files are checked in."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

FIRST = ["Anna", "Bernd", "Claudia", "Dieter", "Elke", "Frank", "Gisela", "Horst", "Ines",
         "Jürgen", "Karin", "Lothar", "Monika", "Norbert", "Olga", "Peter", "Renate", "Stefan",
         "Tanja", "Uwe", "Vera", "Walter", "Yvonne", "Zoë", "Björn", "Sören", "Gülay", "Ömer",
         "Hans-Jörg", "Marie-Luise", "Ute", "Kai", "Lea", "Till", "Nils", "Ida"]
LAST = ["Müller", "Schäfer", "Groß", "Köhler", "Weiß", "Bäcker", "Fuchs", "Lange", "Wolf",
        "Neumann", "Schwarz", "Zimmermann", "Krüger", "Hofmann", "Hartmann", "Löwe", "Jäger",
        "Brandt", "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler",
        "Roth", "Beck", "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig",
        "Böhm", "Winter"]

def entry_name(last, first):
    name = (last + ", " + first) if last and first else (last or first)
    b = name.encode("cp1252", "replace")[:26].rstrip(b" ")
    return b.decode("cp1252")

def national(area, sub):
    return "0" + area + sub

def vcard_qp(text, charset):
    """Quoted-printable as 2.1 address books write it: every byte outside printable ASCII and
    '=' as =XX, soft line breaks after 70 characters."""
    raw = text.encode(charset)
    out, line = [], ""
    for b in raw:
        piece = chr(b) if 33 <= b <= 126 and b != 61 else "=%02X" % b
        if b == 32:
            piece = " "
        if len(line) + len(piece) > 70:
            out.append(line + "=")
            line = ""
        line += piece
    out.append(line)
    return "\r\n".join(out)

class Book:
    def __init__(self, name):
        self.name = name
        self.lines = []      # expected new directory lines
        self.contacts = 0
        self.same = 0
        self.other = 0
        self.skipped = 0
        self.reasons = {}
        self.renames = []    # (number, new name) when the import takes the other names

    def add(self, number, name):
        self.lines.append("%s|%s|0|0|-1" % (number, name))

    def skip(self, why, n=1):
        self.skipped += n
        self.reasons[why] = self.reasons.get(why, 0) + n

def person(i, offset):
    return LAST[(i + offset) % len(LAST)], FIRST[(i * 7 + offset) % len(FIRST)]

books = []

# ---- vCard 2.1: quoted-printable, Latin-1, bare type words, soft line breaks (an old phone)
b = Book("contacts21.vcf")
cards = []
for i in range(30):
    last, first = person(i, 0)
    home = national("40", "%06d" % (210000 + i))
    cell = national("171", "%07d" % (2100000 + i))
    card = ["BEGIN:VCARD", "VERSION:2.1"]
    card.append("N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:" + vcard_qp("%s;%s;;;" % (last, first), "latin-1"))
    fn = "%s %s" % (first, last)
    if i % 5 == 0:
        fn += " (Vereinsvorstand und Kassenwart des Kleingartenvereins Süderelbe)"
    card.append("FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:" + vcard_qp(fn, "latin-1"))
    card.append("TEL;HOME;VOICE:+49 (0)40 %s" % home[3:])
    b.add(home, entry_name(last, first))
    if i % 3 == 0:
        card.append("TEL;CELL:0%s/%s" % (cell[1:4], cell[4:]))
        b.add(cell, entry_name(last, first))
    if i == 7:
        card.append("TEL;WORK;VOICE:040 555-ABC")   # letters: not dialable
        b.skip("not dialable")
    if i == 11:
        card.append("TEL;WORK:*31#040123")           # a star code never becomes a pattern
        b.skip("not dialable")
    card.append("END:VCARD")
    cards.append(card)
# a card without a number, one with a broken quoted-printable sequence
cards.append(["BEGIN:VCARD", "VERSION:2.1", "N:Ohnenummer;Otto;;;", "FN:Otto Ohnenummer", "END:VCARD"])
b.skip("no number")
cards.append(["BEGIN:VCARD", "VERSION:2.1", "N;ENCODING=QUOTED-PRINTABLE:Kaput=XZ;Karl;;;", "TEL;HOME:040 999999", "END:VCARD"])
b.skip("broken")
b.contacts = len(cards)
with open(os.path.join(HERE, b.name), "wb") as f:
    f.write(("\r\n".join("\r\n".join(c) for c in cards) + "\r\n").encode("latin-1"))
books.append(b)
v21 = b

# ---- vCard 3.0: UTF-8, TYPE=, folded lines, escapes (a desktop address book)
b = Book("contacts30.vcf")
cards = []
for i in range(30):
    last, first = person(i, 5)
    work = national("30", "%07d" % (3300000 + i * 10))
    card = ["BEGIN:VCARD", "VERSION:3.0", "N:%s;%s;;;" % (last, first), "FN:%s %s" % (first, last)]
    card.append("ORG:Firma %s\\, Söhne & Co\\; Vertrieb" % last)
    tel = "item1.TEL;TYPE=WORK,VOICE:+49 30 %s" % work[3:]
    if i % 4 == 0:
        tel = tel[:20] + "\r\n " + tel[20:]   # folded inside the property
    card.append(tel)
    b.add(work, entry_name(last, first))
    if i % 6 == 1:
        ext = "%02d" % (10 + i)
        card.append("TEL;TYPE=WORK:030 %s-%s" % (work[3:], ext))  # switchboard with extension
        b.add(work + ext, entry_name(last, first))
    if i % 10 == 3:
        card.append("TEL;TYPE=FAX:+43 1 %07d" % (400000 + i))
        b.add("00431%07d" % (400000 + i), entry_name(last, first))
    card.append("END:VCARD")
    cards.append(card)
# a company without a person; a note with a line break in the name; a broken UTF-8 byte
cards.append(["BEGIN:VCARD", "VERSION:3.0", "FN:Stadtwerke Nord", "ORG:Stadtwerke Nord", "N:;;;;",
              "TEL;TYPE=WORK:(0451) 70 80-0", "END:VCARD"])
b.add("045170800", "Stadtwerke Nord")
cards.append(["BEGIN:VCARD", "VERSION:3.0", "FN:Zwei\\nZeilen", "N:;;;;", "TEL:0451 3333", "END:VCARD"])
b.add("04513333", "Zwei Zeilen")
cards.append("BEGIN:VCARD|VERSION:3.0|N:Kaputt\xff;Klaus;;;|TEL:0451 4444|END:VCARD".split("|"))
b.skip("broken")
b.contacts = len(cards)
data = "\r\n".join("\r\n".join(c) for c in cards) + "\r\n"
with open(os.path.join(HERE, b.name), "wb") as f:
    f.write(data.encode("utf-8", "surrogateescape").replace("Kaputt\xc3\xbf".encode("latin-1"), b"Kaputt\xff"))
books.append(b)

# ---- vCard 4.0: tel: URIs with extensions, quoted TYPE lists (a phone of today)
b = Book("contacts40.vcf")
cards = []
for i in range(30):
    last, first = person(i, 11)
    cell = national("160", "%07d" % (4400000 + i))
    card = ["BEGIN:VCARD", "VERSION:4.0", "FN:%s %s" % (first, last), "N:%s;%s;;;" % (last, first)]
    card.append('TEL;VALUE=uri;TYPE="cell,voice";PREF=1:tel:+49-160-%s' % cell[4:])
    b.add(cell, entry_name(last, first))
    if i % 5 == 2:
        card.append("TEL;VALUE=uri;TYPE=work:tel:+49-89-4567;ext=%d" % (100 + i))
        b.add("0894567%d" % (100 + i), entry_name(last, first))
    if i % 7 == 4:
        card.append("TEL;VALUE=uri;TYPE=home:tel:+41-44-%07d" % (7000000 + i))
        b.add("004144%07d" % (7000000 + i), entry_name(last, first))
    card.append("END:VCARD")
    cards.append(card)
# the same number twice in the file; a contact with only an e-mail address
cards.append(["BEGIN:VCARD", "VERSION:4.0", "FN:Doppelt", "N:Doppelt;Dora;;;",
              "TEL;VALUE=uri:tel:+49-160-4400000", "END:VCARD"])
b.skip("repeated")
cards.append(["BEGIN:VCARD", "VERSION:4.0", "FN:Nur Mail", "EMAIL:nur@example.org", "END:VCARD"])
b.skip("no number")
b.contacts = len(cards)
with open(os.path.join(HERE, b.name), "wb") as f:
    f.write(("\r\n".join("\r\n".join(c) for c in cards) + "\r\n").encode("utf-8"))
books.append(b)
v40 = b

def csv_field(text, sep):
    if any(c in text for c in (sep, '"', "\n", "\r")):
        return '"' + text.replace('"', '""') + '"'
    return text

def write_csv(name, header, rows, sep, encoding, bom=False, quote_all=False):
    out = []
    for row in [header] + rows:
        out.append(sep.join(('"' + f.replace('"', '""') + '"') if quote_all and f != "" else csv_field(f, sep) for f in row))
    data = "\r\n".join(out) + "\r\n"
    with open(os.path.join(HERE, name), "wb") as f:
        f.write((b"\xef\xbb\xbf" if bom else b"") + data.encode(encoding))

# ---- webmail CSV, English (Google style: type and value columns, ::: between numbers)
b = Book("webmail_en.csv")
header = ["Name", "Given Name", "Additional Name", "Family Name", "Nickname", "Organization 1 - Name",
          "E-mail 1 - Type", "E-mail 1 - Value", "Phone 1 - Type", "Phone 1 - Value", "Phone 2 - Type", "Phone 2 - Value"]
rows = []
for i in range(32):
    last, first = person(i, 17)
    mobile = national("152", "%07d" % (5500000 + i))
    work = national("221", "%06d" % (550000 + i))
    p1 = "+49 152 %s" % mobile[4:]
    b.add(mobile, entry_name(last, first))
    if i % 8 == 0:
        second = national("152", "%07d" % (5590000 + i))
        p1 += " ::: +49 152 %s" % second[4:]
        b.add(second, entry_name(last, first))
    b.add(work, entry_name(last, first))
    rows.append(["%s %s" % (first, last), first, "", last, "", "", "* Other", "%s@example.org" % first.lower(),
                 "Mobile", p1, "Work", "+49 (0)221 %s" % work[4:]])
rows.append(["", "", "", "", "", "Pizza Service \"Bella\"", "", "", "Work", "0221-98765", "", ""])
b.add("022198765", 'Pizza Service "Bella"')
rows.append(["Ohne Nummer", "Ohne", "", "Nummer", "", "", "", "", "", "", "", ""])
b.skip("no number")
b.contacts = len(rows)
write_csv(b.name, header, rows, ",", "utf-8")
books.append(b)

# ---- webmail CSV, German (Google style, German headers, with a BOM); two numbers the 2.1
# file brought already: one with the same name, one with another (the import takes it)
b = Book("webmail_de.csv")
header = ["Name", "Vorname", "Zweiter Vorname", "Nachname", "Organisation 1 - Name",
          "Telefon 1 - Typ", "Telefon 1 - Wert", "Telefon 2 - Typ", "Telefon 2 - Wert"]
rows = []
for i in range(30):
    last, first = person(i, 23)
    priv = national("511", "%06d" % (660000 + i))
    mob = national("176", "%07d" % (6600000 + i))
    rows.append(["%s %s" % (first, last), first, "", last, "", "Privat", "0511 / %s" % priv[4:],
                 "Mobil", "0176 %s %s" % (mob[4:7], mob[7:])])
    b.add(priv, entry_name(last, first))
    b.add(mob, entry_name(last, first))
same = v21.lines[0].split("|")
other = v21.lines[1].split("|")
rows.append(["", "", "", "", same[1], "Privat", "+49 40 " + same[0][3:], "", ""])
b.same += 1
rows.append(["", "", "", "", "Neuer Name GmbH", "Arbeit", other[0], "", ""])
b.other += 1
b.renames.append((other[0], "Neuer Name GmbH"))
b.contacts = len(rows)
write_csv(b.name, header, rows, ",", "utf-8", bom=True)
books.append(b)

# ---- mail program CSV, English (Thunderbird style)
b = Book("mailprog_en.csv")
header = ["First Name", "Last Name", "Display Name", "Nickname", "Primary Email", "Secondary Email",
          "Screen Name", "Work Phone", "Home Phone", "Fax Number", "Pager Number", "Mobile Number", "Organization"]
rows = []
for i in range(30):
    last, first = person(i, 29)
    work = national("69", "%07d" % (7700000 + i))
    home = national("6172", "%05d" % (77000 + i)) if i % 3 == 0 else ""
    fax = national("69", "%07d" % (7790000 + i)) if i % 9 == 4 else ""
    rows.append([first, last, "%s %s" % (first, last), "", "%s.%s@example.net" % (first.lower(), last.lower()), "",
                 "", "069 %s" % work[3:], ("06172.%s" % home[5:]) if home else "", ("069-%s" % fax[3:]) if fax else "",
                 "", "", "Main Office|Frankfurt" if i == 2 else ""])
    for n in (work, home, fax):
        if n:
            b.add(n, entry_name(last, first))
rows.append(["", "", "Kanzlei Recht|Ordnung", "", "", "", "", "069 8888", "", "", "", "", ""])
b.add("0698888", "Kanzlei Recht/Ordnung")
rows.append(["Zeile", "Umbruch\nMitte", "", "", "", "", "", "069 8889", "", "", "", "", ""])
b.add("0698889", "Umbruch Mitte, Zeile")
b.contacts = len(rows)
write_csv(b.name, header, rows, ",", "utf-8")
books.append(b)

# ---- mail program CSV, German (Outlook style: semicolons, quoted, Windows code page)
b = Book("mailprog_de.csv")
header = ["Anrede", "Vorname", "Weitere Vornamen", "Nachname", "Suffix", "Firma", "Abteilung",
          "Telefon geschäftlich", "Telefon geschäftlich 2", "Fax geschäftlich", "Telefon privat", "Mobiltelefon",
          "E-Mail-Adresse"]
rows = []
for i in range(30):
    last, first = person(i, 31)
    work = national("711", "%06d" % (880000 + i))
    mob = national("151", "%07d" % (8800000 + i)) if i % 2 == 0 else ""
    rows.append(["Herr" if i % 2 else "Frau", first, "", last, "", "%s; %s & Partner" % (last, first), "",
                 "(0711) %s-%s" % (work[4:7], work[7:]), "", "", "", ("0151/%s" % mob[4:]) if mob else "",
                 "%s@example.de" % last.lower()])
    b.add(work, entry_name(last, first))
    if mob:
        b.add(mob, entry_name(last, first))
rows.append(["", "", "", "", "", "Notdienst", "", "0800 NOTRUF", "", "", "", "", ""])
b.skip("not dialable")
rows.append(["", "", "", "", "", "Sehr Lange Firmenbezeichnung für Büroartikel", "", "0711 999 888 777 666 555 444", "", "", "", "", ""])
b.skip("too long")
b.contacts = len(rows)
write_csv(b.name, header, rows, ";", "cp1252", quote_all=True)
books.append(b)

with open(os.path.join(HERE, "expected.txt"), "wb") as f:
    # The program directory starts with Klingo.dat's entries 0451123 (an exact number) and
    # 0221* (a pattern): new numbers beginning with 0221 lie behind that pattern.
    out = ["# file|contacts|new|same|other|skipped|behind 0221*|reason=count...  then its new directory lines, then ~number|name renames"]
    for b in books:
        reasons = " ".join("%s=%d" % kv for kv in sorted(b.reasons.items()))
        under = sum(1 for line in b.lines if line.startswith("0221"))
        out.append("@%s|%d|%d|%d|%d|%d|%d|%s" % (b.name, b.contacts, len(b.lines), b.same, b.other, b.skipped, under, reasons))
        out.extend(b.lines)
        out.extend("~%s|%s" % r for r in b.renames)
    f.write(("\r\n".join(out) + "\r\n").encode("cp1252"))

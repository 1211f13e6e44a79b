#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Run from the repository root with the system Python (the workbook seeds need python3-xlwt):
    /usr/bin/python3 fuzz/make_seeds.py
The seeds are kept in the repository; scripts/test-fuzz replays them and mutates them. Inputs
that once made a reader fail are kept beside them by hand (e.g. fuzz_workbook's
freexl_stack_*.xls, on which FreeXL overruns its stack buffers) and are left alone here.
"""
import os

import xlwt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
CHUNK = 256 * 1024  # the exchange reader's chunk


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def cp1250(text):
    return text.encode("cp1250")


# --- exchange files of documents ----------------------------------------------------------

def document_record(n, lines=2):
    items = "".join(
        "        <POLOZKA>\r\n"
        f"          <CISLO_DOKLADU>{n:010d}</CISLO_DOKLADU>\r\n"
        "          <DOKLAD_TYP>VFA</DOKLAD_TYP>\r\n"
        "          <STRED>001</STRED>\r\n"
        f"          <PORADI>{i + 1}</PORADI>\r\n"
        f"          <TEXT>Žluťoučký kůň &amp; spol. {i}</TEXT>\r\n"
        "          <JEDN_CENA>1 234,567891</JEDN_CENA>\r\n"
        "          <KS>2,5</KS>\r\n"
        "          <DATE>5.3.2026</DATE>\r\n"
        "          <TIME>12:30:05</TIME>\r\n"
        "          <TIMESTAMP>5.3.2026 12:30:05</TIMESTAMP>\r\n"
        "          <DOUBLE>-1500,25</DOUBLE>\r\n"
        "        </POLOZKA>\r\n" for i in range(lines))
    return (f'  <RECORD STRED="001" DOKLAD_TYP="VFA" CISLO_DOKLADU="{n:010d}">\r\n'
            "      <MASTER>\r\n"
            "        <STRED>001</STRED>\r\n"
            "        <DOKLAD_TYP>VFA</DOKLAD_TYP>\r\n"
            f"        <CISLO_DOKLADU>{n:010d}</CISLO_DOKLADU>\r\n"
            "        <DATUM_DPH>5.3.2026</DATUM_DPH>\r\n"
            "        <NAZEV>Čistírna &lt;U Řeky&gt; s.r.o.</NAZEV>\r\n"
            "        <CELKEMKC>12 100,50</CELKEMKC>\r\n"
            "        <POZNAMKA>Řádek 1&#13;\nřádek 2</POZNAMKA>\r\n"
            "        <UZAVRENO>F</UZAVRENO>\r\n"
            "        <SMALLINT>-32768</SMALLINT>\r\n"
            "        <BIGINT>123456789012</BIGINT>\r\n"
            "        <NUMERIC9_2>0,01</NUMERIC9_2>\r\n"
            "      </MASTER>\r\n"
            "      <DETAIL>\r\n" + items +
            "      </DETAIL>\r\n"
            "  </RECORD>\r\n")


def exchange_file(records, encoding="windows-1250", lines=2):
    text = (f'<?xml version="1.0" encoding="{encoding}"?>\r\n'
            '<DATA_DOKLADY nazevSW="V-ORKA SQL" verzeData="Doklady.v1">\r\n' +
            "".join(document_record(n, lines) for n in range(1, records + 1)) +
            "</DATA_DOKLADY>\r\n")
    return cp1250(text) if encoding == "windows-1250" else text.encode("utf-8")


def xml_seeds():
    t = "fuzz_xml_records"
    write(t, "two_documents_cp1250.xml", exchange_file(2))
    write(t, "one_document_utf8.xml", b"\xef\xbb\xbf" + exchange_file(1, "utf-8"))
    write(t, "cut_short.xml", exchange_file(1)[:-40])
    # Larger than one chunk, so the reader refills its buffer with a record across the cut.
    big = exchange_file(1, lines=1)
    n = 0
    while len(big) < CHUNK + 64 * 1024:
        n += 1
        big = exchange_file(n, lines=1)
    write(t, "more_than_one_chunk.xml", big)
    # One record that alone is larger than a chunk.
    write(t, "one_record_over_a_chunk.xml", exchange_file(1, lines=CHUNK // 500 + 40))


# --- CSV pair of documents ------------------------------------------------------------------

def csv_seeds():
    t = "fuzz_csv9"
    headers = ("_CSV9_ID_MASTER;_CSV9_ID;STRED;DOKLAD_TYP;CISLO_DOKLADU;DATUM_DPH;NAZEV;CELKEMKC;POZNAMKA\r\n"
               ";G1-1;001;VFA;0000000001;5.3.2026;\"Firma; s.r.o.\";1 210,50;Řádek&#13;&#10;dva\r\n"
               ";G1-2;001;VFA;0000000002;6.3.2026;\"Uvozovky \"\"x\"\"\";0;\r\n")
    lines = ("_CSV9_ID_MASTER;_CSV9_ID;STRED;DOKLAD_TYP;CISLO_DOKLADU;PORADI;TEXT;JEDN_CENA;KS;DATE;TIME\r\n"
             "G1-1;G1-3;001;VFA;0000000001;1;Rohlík;3,5;2;5.3.2026;12:30:00\r\n"
             "G1-1;G1-4;001;VFA;0000000001;2;Máslo;45,90;1;;\r\n"
             "G1-2;G1-5;001;VFA;0000000002;1;\"Sleva; ruční\";-10;1;;\r\n")
    write(t, "two_documents.csv", cp1250(headers) + b"\n====\n" + cp1250(lines))
    write(t, "headers_only.csv", cp1250(headers))
    many_h = [headers.splitlines()[0]]
    many_l = [lines.splitlines()[0]]
    for n in range(1, 400):
        many_h.append(f";G2-{n};001;VFA;{n:010d};5.3.2026;Odběratel {n};{n},50;")
        for i in range(1, 4):
            many_l.append(f"G2-{n};G2-{n}-{i};001;VFA;{n:010d};{i};Položka {i};{i},25;{i};;")
    write(t, "four_hundred_documents.csv",
          cp1250("\r\n".join(many_h) + "\r\n") + b"\n====\n" + cp1250("\r\n".join(many_l) + "\r\n"))


# --- settings files -------------------------------------------------------------------------

def ini_seeds():
    t = "fuzz_ini_file"
    write(t, "vorka.ini", cp1250(
        "[Data]\r\nusername=SYSDBA\r\npassword=\"  tajné heslo  \"\r\nserver=localhost\r\n"
        "; poznámka\r\n[Maloobchod]\r\nkodovani_tiskarna=LAT2\r\nsazba=21,5\r\nzapnuto=1\r\n"))
    write(t, "grid_and_placement.ini", cp1250(
        "[Grid_ADR]\r\nPocet=3\r\nF1N=ID\r\nF1W=60\r\nF1A=0\r\nF1D=Číslo\r\nF2N=NAZEV\r\n"
        "F2W=-200\r\nF2A=1\r\nF3N=DATUM\r\nF3W=80\r\nF3A=2\r\n"
        "[TFmain]\r\nShowCmd=3\r\nNormPos=10,20,1210,820\r\n"
        "[TDataPohled0]\r\nShowCmd=1\r\nNormPos=-5000,-5000,99999,99999\r\n"))
    write(t, "damaged.ini", b"[nezavrena\r\n=bez klice\r\nklic\r\n[A]\r\nPocet=2147483647\r\nF9999N=X\r\n")


def report_seeds():
    t = "fuzz_report_template"
    folder = os.path.join(ROOT, "data", "PTS", "autor")
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            write(t, name, f.read())
    write(t, "sums_and_partials.pts",
          "VORKA-SESTAVA 1\n[stranka]\npapir=Letter\norientace=na sirku\nokraj_levy=abc\n"
          "[zaznam]\n{{#RADEK}}{{HODNOTA}}{{/RADEK}}{{NAZEV}} {{{CENA}}} {{&DATUM}}\n"
          "[detail]\n{{KS}} {{^KS}}nic{{/KS}} {{! poznámka }}{{=<% %>=}}<%NAZEV%>\n"
          "[pata_sestavy]\n{{SUMA_CENA}} {{SUMA_CENA_SLOVY}} {{POCET}} {{> chybi}}\n")


def script_seeds():
    t = "fuzz_sql_script"
    with open(os.path.join(ROOT, "sql", "system.met"), encoding="utf-8") as f:
        write(t, "system_head.met", "".join(f.readlines()[:60]))
    write(t, "procedure.met",
          "/* procedura */\nSET TERM ^ ;\nCREATE PROCEDURE P (A INTEGER)\nAS\nBEGIN\n"
          "  INSERT INTO T VALUES (:A, 'x;y', \"Sloupec;\"); -- poznámka ^\nEND^\nSET TERM ; ^\n"
          "SELECT ':NENI' FROM T WHERE A = :A AND B = :B_2 /* :C */;\n'neukončený\nřetězec;\n")


def csv_of_view_seeds():
    t = "fuzz_csv_of_view"
    with open(os.path.join(ROOT, "data", "Importy dat", "sest.csv"), "rb") as f:
        write(t, "sest_head.csv", b"".join(f.readlines()[:12]))
    write(t, "view.csv", cp1250(
        "\"ID\";\"NAZEV\";\"POZNAMKA\"\r\n\"1\";\"Žluťoučký\";\"a&#34b&#13&#10c&#09\"\r\n"
        "\"2\";\"x;y\";\"\"\"\r\n"))
    write(t, "utf8_bom.csv", b"\xef\xbb\xbf\"A\",\"B\"\r\n\"\xc5\x99\",\"2\"\r\n")


def import_field_seeds():
    t = "fuzz_import_field"
    kinds = ["VARCHAR8", "CHAR1", "BLOBTEXT", "SMALLINT", "INTEGER", "BIGINT", "NUMERIC18_4",
             "NUMERIC9_2", "DOUBLE", "FLOAT", "DATE", "TIME", "TIMESTAMP"]
    samples = {
        "VARCHAR8": "Žluťouč", "CHAR1": "T", "BLOBTEXT": "dlouhý\ntext", "SMALLINT": "-32769",
        "INTEGER": "2 147 483 647", "BIGINT": "-9223372036854775808", "NUMERIC18_4": "1 234,56789",
        "NUMERIC9_2": "-0.005", "DOUBLE": "1,5e308", "FLOAT": "3.4e39", "DATE": "29.2.2026",
        "TIME": "23:59:60", "TIMESTAMP": "31.12.2026 23:59:59"}
    for i, kind in enumerate(kinds):
        write(t, kind.lower(), bytes([i]) + samples[kind].encode("utf-8"))


def receipt_seeds():
    t = "fuzz_receipt_form"
    form = ("#ESC@\r\n#K|#J|#C|#D\r\nÚčtenka #I ze dne #3\r\n#D\r\n#U\r\n#P #M\r\nIČ #Y DIČ #R\r\n"
            "#&\r\n==========\r\nZáklad #4 #5 #9\r\nDPH #. #,\r\nCelkem #C\r\nPlatba #Z\r\n#FF\r\n")
    write(t, "receipt_cp1250", b"\x00" + cp1250(form))
    write(t, "receipt_latin2", b"\x01" + form.encode("iso8859_2"))
    write(t, "closing", b"\x00" + cp1250(
        "Uzávěrka #I #D\r\nPoslední #L\r\nHotově #H\r\nKartou #K\r\nÚhrady #U\r\nPočátek #0\r\n"
        "Banka #1\r\nOdvod #2\r\nZůstatek #3\r\nVystavil #J#CR\r\n#FF\r\n"))


def macro_seeds():
    t = "fuzz_sql_macros"
    write(t, "period.sql", "select * from DOKLADY\nwhere DATUM between 'ßVOBD1' and 'ßVOBD2'\n"
                           "ßßOBD1 Období dokladů\n")
    write(t, "everything.sql",
          "select * from T where STRED = 'ßSTR' and SKLAD = 'ßSKL' and D = 'ßTOD'\n"
          "and F = 'ßVFIR1' and D2 = 'ßVDAT1' and C1 = 'ßVCHB1' and C2 = 'ßVCHB2' and C3 = 'ßVCHB3'\n"
          "and X like '%ßVSTR1%' and Y = 'a ßVSTR2 b' and Z = ßVSTR1\n"
          "ßßCHB1 Jen neuhrazené\nßßSTR1 Text\nßßDAT1 Ke dni\nßßFIR1 Firma\n")
    write(t, "duplicates.sql", "select 'ßVOBD1', 'ßVOBD1' from RDB$DATABASE -- 'ßVSTR1\n'ßß'\n")


def values_seeds():
    t = "fuzz_values"
    write(t, "decimals.txt", "1 234,50\n-0.005\n+12.\n99999999999999999999999999,123456789\n,5\n1e5\n")
    write(t, "sort_presets.txt", "Podle názvu;NAZEV, DATUM desc\nCena;\"Cena\" asc, ID\nZlé;NAZEV; drop table X\n")
    write(t, "grid_defaults.txt", "3;ID/50;NAZEV/200;DATUM/-80\n99;A/1\n-1;X\n2;/;B/x\n")


def workbook_seeds():
    t = "fuzz_workbook"
    folder = os.path.join(CORPUS, t)
    os.makedirs(folder, exist_ok=True)
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Položky")
    rows = [("Kód", "Název", "Cena", "Množství", "Datum"),
            ("A1", "Žluťoučký kůň", 12.5, 3, 46086.0),
            ("B2", "Rohlík", 3, 0.333333, 46087.5),
            ("", None, -1e10, 1e-10, "")]
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None:
                sheet.write(r, c, value)
    sheet.write(5, 0, xlwt.Formula("C2*D2"))
    sheet.write(6, 7, "daleko")
    book.save(os.path.join(folder, "items.xls"))
    xlsx_seeds(folder)
    book = xlwt.Workbook()
    book.add_sheet("Prázdný")
    second = book.add_sheet("Druhý")
    second.write(0, 0, "jen na druhém listu")
    book.save(os.path.join(folder, "empty_first_sheet.xls"))


def xlsx_seeds(folder):
    """A small .xlsx written by hand: shared and inline strings, numbers, a date, two sheets."""
    import zipfile
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            '<sheet name="Položky" sheetId="1" r:id="rId1"/><sheet name="Druhý" sheetId="2" r:id="rId2"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>'
            '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
            '<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
            '</Relationships>',
        "xl/sharedStrings.xml":
            '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">'
            '<si><t>Kód</t></si><si><r><t>Žluťoučký </t></r><r><t>kůň</t></r></si></sst>',
        "xl/styles.xml":
            '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<numFmts count="1"><numFmt numFmtId="164" formatCode="d.m.yyyy h:mm"/></numFmts>'
            '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml":
            '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
            '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="D1" t="inlineStr"><is><t>vložený</t></is></c></row>'
            '<row r="3"><c r="A3"><v>12.5</v></c><c r="B3" s="1"><v>46086</v></c><c r="C3" s="2"><v>46086.5</v></c>'
            '<c r="D3" t="b"><v>1</v></c><c r="E3" t="str"><f>A3*2</f><v>25</v></c></row></sheetData></worksheet>',
        "xl/worksheets/sheet2.xml":
            '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
            '<row r="2"><c r="XFD2"><v>-1e-10</v></c></row></sheetData></worksheet>',
    }
    with zipfile.ZipFile(os.path.join(folder, "two_sheets.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8"))


def zip_seeds():
    """Archives for TZip: ordinary, Zip64, hostile names, a link, a size that lies, a flag of
    encryption on plain data."""
    import io
    import struct
    import zipfile

    def archive(entries, zip64=False):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED, allowZip64=True) as z:
            for name, data in entries:
                info = zipfile.ZipInfo(name, date_time=(2026, 3, 5, 12, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                if isinstance(name, str) and name == "odkaz":
                    info.create_system = 3
                    info.external_attr = 0o120777 << 16
                with z.open(info, "w", force_zip64=zip64) as f:
                    f.write(data)
        return buffer.getvalue()

    def patched(data, offset_in_header, value, signature):
        out = bytearray(data)
        at = out.find(signature)
        while at >= 0:
            out[at + offset_in_header:at + offset_in_header + 4] = struct.pack("<I", value)
            at = out.find(signature, at + 4)
        return bytes(out)

    write("fuzz_zip", "ordinary.zip",
          archive([("DATA/DEMO-2026.fbk", b"x" * 5000), ("PTS/seznam.pts", "šablona".encode()),
                   ("prazdna/", b"")]))
    write("fuzz_zip", "zip64.zip", archive([("velky.bin", b"\0" * 70000)], zip64=True))
    write("fuzz_zip", "parent.zip", archive([("a.txt", b"a"), ("../ven.txt", b"ven")]))
    write("fuzz_zip", "absolute.zip", archive([("/tmp/ven.txt", b"ven")]))
    write("fuzz_zip", "link.zip", archive([("odkaz", b"/etc/passwd")]))
    bomb = archive([("nuly.bin", b"\0" * 300000)])
    # Both headers state 1000 bytes of the 300000.
    bomb = patched(bomb, 22, 1000, b"PK\x03\x04")
    bomb = patched(bomb, 24, 1000, b"PK\x01\x02")
    write("fuzz_zip", "lying_size.zip", bomb)
    encrypted = bytearray(archive([("tajne.txt", b"tajne")]))
    for signature, flags in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = encrypted.find(signature)
        encrypted[at + flags] |= 1
    write("fuzz_zip", "encrypted_flag.zip", bytes(encrypted))


def at(width, fields):
    """A fixed-width record: blanks with texts at 1-based positions."""
    line = [" "] * width
    for pos, text in fields:
        line[pos - 1:pos - 1 + len(text)] = list(text)
    return "".join(line)


def bank_seeds():
    h074 = at(128, [(1, "074"), (4, "0000002400222222"), (20, "Novák, Jan"), (40, "010124"),
                    (46, "00000000100000+"), (61, "00000000271000+"), (76, "00000000000000+"),
                    (91, "00000000171000+"), (106, "001"), (109, "310124")])

    def i075(hellers, code, vs, ident):
        return at(128, [(1, "075"), (4, "0000002400222222"), (20, "0000002900233333"),
                        (36, ident), (49, "%012d" % hellers), (61, code), (62, vs),
                        (72, "002010"), (78, "0308"), (82, "0000000077"), (92, "000000"),
                        (98, "Odběratel s.r.o."), (119, "0203"), (123, "050124")])
    gpc = [h074, i075(121000, "2", "0000000012", "0000000000001"),
           i075(50000, "2", "0000000099", "0000000000002")]
    write("fuzz_bank_gpc", "two_credits.gpc", cp1250("\r\n".join(gpc) + "\r\n"))
    write("fuzz_bank_gpc", "two_statements.gpc",
          cp1250("\r\n".join(gpc + [h074.replace("00000000271000+", "00000000100000+", 1)]
                              + ["076 note"]) + "\r\n"))
    write("fuzz_bank_gpc", "unknown_code.gpc",
          cp1250("\r\n".join([h074, i075(121000, "7", "0000000012", "0000000000001")])))

    h51 = at(120, [(1, "51"), (3, "0000001234567890"), (38, "00002"),
                   (43, "000000000100000+"), (59, "000000000170000+"),
                   (75, "000000000050000+"), (91, "000000000120000+")])

    def i52(seq, code, hellers):
        return at(409, [(1, "52"), (3, "%05d" % seq), (24, "0000000019283746"), (40, "0000800"),
                        (47, code), (51, "%015d" % hellers), (118, "0000001234"),
                        (138, "0000000000"), (148, "0000000055"), (176, "20240315"),
                        (210, "Platba faktury"), (240, "Dodavatel a.s."), (270, "text 3")])
    kb = ["HO", h51, i52(1, "1", 120000), i52(2, "0", 50000), "53 poznámka", "TO"]
    write("fuzz_bank_kb_best", "statement.txt", cp1250("\r\n".join(kb) + "\r\n"))
    write("fuzz_bank_kb_best", "no_trailer.txt", cp1250("\r\n".join(kb[:-1])))

    def csob_item(date, name, ident, amount, vs, texts):
        lines = [at(99, [(2, date), (9, name), (61, ident), (80, amount)]),
                 at(82, [(9, "19-2000145399/0800"), (52, vs), (67, "0308")])]
        lines += ["        " + t for t in texts]
        lines.append("        " + "-" * 50)
        return lines
    csob = ["                    VÝPIS Z ÚČTU", "", "Číslo účtu: 123456789/0300",
            "IBAN: CZ6503000000000123456789      BIC: CEKOCZPP    Rok/č. výpisu:     2024/3",
            "Název účtu: Firma s.r.o. Za období od: 1.3.2024 do: 31.3.2024", "", "", "", "",
            "Počáteční zůstatek: 1 000,00", "Konečný zůstatek: 1 710,00", "", "",
            "Datum   Název protiúčtu", "-" * 100]
    csob += csob_item("05.03.", "Odběratel a.s.", "ABC123", "1 210,00", "12", ["Úhrada faktury"])
    csob += csob_item("06.03.", "Dodavatel", "ABC124", "-500,00", "99", [])
    csob += ["       ", "Počet kreditních položek:    1 Kreditní obrat: 1 210,00",
             "Počet debetních položek:    1 Debetní obrat: 500,00"]
    write("fuzz_bank_csob_txt", "statement.txt", "\n".join(csob).encode("cp852"))

    fio = ["accountId;2400222222", "bankId;2010", "currency;CZK", "iban;CZ0000000000000000000000",
           "bic;FIOBCZPPXXX", "openingBalance;1 000,00", "closingBalance;1 710,00",
           "dateStart;01.03.2024", "dateEnd;31.03.2024", "idFrom;1", "idTo;2", "idLastDownload;0",
           "ID pohybu;Datum;Objem;Měna;Protiúčet;Název protiúčtu;Kód banky;Název banky;KS;VS;SS;"
           "Uživatelská identifikace;Zpráva pro příjemce;Typ;",
           '1;05.03.2024;1210,00;CZK;2900233333;"Odběratel; a.s.";2010;Fio;0308;12;;;;Příjem;',
           "2;06.03.2024;-500,00;CZK;19283746;Dodavatel;800;ČS;;99;;;;Platba;"]
    write("fuzz_bank_fio_csv", "statement.csv", "\r\n".join(fio) + "\r\n")


def main():
    xml_seeds()
    csv_seeds()
    ini_seeds()
    report_seeds()
    script_seeds()
    csv_of_view_seeds()
    import_field_seeds()
    receipt_seeds()
    macro_seeds()
    values_seeds()
    workbook_seeds()
    bank_seeds()
    zip_seeds()


if __name__ == "__main__":
    main()

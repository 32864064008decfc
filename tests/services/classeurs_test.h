// Workbooks made by hand for the reader tests: a real zip archive written with libzip, holding
// exactly the parts a case needs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <utility>

#include <zip.h>

namespace test {

using Parties = QList<std::pair<QString, QByteArray>>;

// The archive's bytes. `chiffrer` protects every part with a password (AES-256).
inline QByteArray archiveZip(const Parties& parties, bool chiffrer = false) {
    // The folder and the archive in it are deleted when this object goes out of scope, so the
    // function returns the bytes and not a path.
    QTemporaryDir dossier;
    const QByteArray chemin = QFile::encodeName(dossier.path() + QStringLiteral("/a.zip"));
    int erreur = 0;
    zip_t* z = zip_open(chemin.constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    // Failing to create or reopen the file gives an empty array, without any message.
    if (!z) return {};
    QList<QByteArray> gardes;  // the buffers must live until zip_close
    for (const auto& [nom, contenu] : parties) {
        gardes.append(contenu);
        // The last argument, 0, tells libzip not to free the buffer, which stays owned by gardes.
        // Growing that list moves the QByteArray handles but not the bytes they point to, so
        // earlier sources remain valid.
        zip_source_t* s = zip_source_buffer(z, gardes.back().constData(), zip_uint64_t(gardes.back().size()), 0);
        // A name given twice replaces the earlier part. The returned index is what the encryption
        // call needs.
        const zip_int64_t i = zip_file_add(z, nom.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        if (chiffrer) zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, "secret");
    }
    // libzip reads the sources and writes the file here, so the archive can be read back only
    // after this call.
    zip_close(z);
    QFile f(QFile::decodeName(chemin));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The sheet elements are inserted as given, without escaping. With date1904 set, day numbers count
// from 1 January 1904 instead of the 1900 system, a shift of 1462 days. The QByteArray around the
// conditional is needed because two plain literals cannot be joined with +.
inline QByteArray classeurXml(const QByteArray& feuilles, bool date1904 = false) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           QByteArray(date1904 ? "<workbookPr date1904=\"1\"/>" : "") + "<sheets>" + feuilles + "</sheets></workbook>";
}

// The ids match the r:id values used in classeur. The first sheet's target is relative to the xl
// folder and the second's starts at the archive root, so a reader has to resolve both forms.
inline QByteArray relationsXml() {
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
           "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
           "</Relationships>";
}

// The caller supplies complete row elements, which go in unescaped.
inline QByteArray feuilleXml(const QByteArray& lignes) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           lignes + "</sheetData></worksheet>";
}

// Styles: 0 general, 1 built-in date (14), 2 built-in date-time (22), 3 built-in time (20),
// 4 "[$-40C]dd/mm/yyyy", 5 "dd/mm/yyyy\ hh:mm", 6 a euro amount, 7 a number with quoted letters.
inline QByteArray stylesXml() {
    // A cell's style number is a position in cellXfs. The date entry in cellStyleXfs is there to
    // be skipped: counting it would shift each style by one and turn style 0 into a date. The d in
    // [Red] is likewise no day code.
    return "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[$-40C]dd/mm/yyyy\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
           "<numFmt numFmtId=\"166\" formatCode=\"#,##0.00\\ [$€-40C];[Red]\\-#,##0.00\\ [$€-40C]\"/>"
           "<numFmt numFmtId=\"167\" formatCode=\"&quot;day &quot;0\"/></numFmts>"
           "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
           "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"20\"/>"
           "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/></cellXfs></styleSheet>";
}

// Cells refer to these by position: 0 is Nom; 1 is Couronne, joined from two runs without the
// phonetic text; 2 keeps its outer spaces; 3 holds the escaped form of a carriage return.
inline QByteArray chainesXml() {
    return "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<si><t>Nom</t></si><si><r><t>Cou</t></r><r><rPr><b/></rPr><t>ronne</t></r><rPh><t>ignored</t></rPh></si>"
           "<si><t xml:space=\"preserve\"> à l'écart </t></si><si><t>l1_x000D_l2</t></si></sst>";
}

// A workbook whose first sheet holds `lignes` (the second sheet holds one cell).
inline QByteArray classeur(const QByteArray& lignes, bool date1904 = false) {
    // The content types part is an empty stub, so sheets must be found through the workbook and
    // its relationships. The second sheet's single text shows when a reader has opened the wrong
    // one.
    return archiveZip({{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                       {"xl/workbook.xml", classeurXml("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                        "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/>",
                                                        date1904)},
                       {"xl/_rels/workbook.xml.rels", relationsXml()},
                       {"xl/worksheets/sheet1.xml", feuilleXml(lignes)},
                       {"xl/worksheets/sheet2.xml", feuilleXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>deux</t></is></c></row>")},
                       {"xl/sharedStrings.xml", chainesXml()},
                       {"xl/styles.xml", stylesXml()}});
}

}  // namespace test

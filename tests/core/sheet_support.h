// Workbooks made in memory for the spreadsheet tests and the fuzz targets:
// a zip archive of the parts given, and the records a SheetReader makes of
// it, one line of text each, so that two readings compare as strings.
#ifndef QUINDLE_TESTS_SHEET_SUPPORT_H
#define QUINDLE_TESTS_SHEET_SUPPORT_H

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "bytesource.h"
#include "readahead.h"
#include "sheetreader.h"

// Parts of a workbook: name and content, in the order they are stored.
typedef std::vector<std::pair<std::string, std::string>> WorkbookParts;

// The bytes of a zip archive of the parts, each deflated unless stored;
// "" when libzip cannot make it.
inline std::string workbookZip(const WorkbookParts& parts, bool stored = false) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* pBuffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* pArchive = pBuffer ? zip_open_from_source(pBuffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (pArchive == nullptr) {
        if (pBuffer) zip_source_free(pBuffer);
        return "";
    }
    zip_source_keep(pBuffer);
    for (const auto& part : parts) {
        zip_source_t* pPart = zip_source_buffer(pArchive, part.second.data(), part.second.size(), 0);
        zip_int64_t index = pPart ? zip_file_add(pArchive, part.first.c_str(), pPart, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (pPart) zip_source_free(pPart);
            continue;
        }
        if (stored) zip_set_file_compression(pArchive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    std::string bytes;
    if (zip_close(pArchive) != 0) {
        zip_discard(pArchive);
    } else if (zip_source_open(pBuffer) == 0) {
        char block[4096];
        zip_int64_t got;
        while ((got = zip_source_read(pBuffer, block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(got));
        zip_source_close(pBuffer);
    }
    zip_source_free(pBuffer);
    return bytes;
}

// The parts of an .xlsx workbook of one sheet "Gifts" whose sheetData holds
// rows, with the shared strings and styles given (none where "").
inline WorkbookParts xlsxParts(const std::string& rows, const std::string& sharedStrings = "",
                               const std::string& styles = "", const std::string& workbookExtra = "") {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string links = "<Relationships><Relationship Id=\"rId1\" Type=\"" + relations +
                        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStrings.empty())
        links += "<Relationship Id=\"rId2\" Type=\"" + relations + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.empty()) links += "<Relationship Id=\"rId3\" Type=\"" + relations + "/styles\" Target=\"styles.xml\"/>";
    links += "</Relationships>";
    WorkbookParts parts = {
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relations + "\">" + workbookExtra +
                                "<sheets><sheet name=\"Gifts\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", links},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    if (!sharedStrings.empty()) parts.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    if (!styles.empty()) parts.push_back({"xl/styles.xml", "<styleSheet xmlns=\"" + main + "\">" + styles + "</styleSheet>"});
    return parts;
}

// The parts of an .ods workbook whose spreadsheet holds tables.
inline WorkbookParts odsParts(const std::string& tables, const std::string& manifestExtra = "") {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"META-INF/manifest.xml",
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
         "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">" +
             manifestExtra + "</manifest:file-entry></manifest:manifest>"},
        {"content.xml",
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>" +
             tables + "</office:spreadsheet></office:body></office:document-content>"},
    };
}

// What a SheetReader makes of the bytes of a workbook: one line per record
// ("row: text", with its length where the text was cut), then "end rows N,
// error E" and whether the sheet was refused; quick paths as asked.
inline std::string sheetRecords(const std::string& bytes, SheetKind_t kind, bool quick = true) {
    bool wasQuick = readingQuickPaths;
    readingQuickPaths = quick;
    MemoryByteSource source(bytes.data(), bytes.size(), 0);
    SheetReader reader(source, kind, true);
    std::string records;
    while (const ListRecord* p = reader.next()) {
        records += std::to_string(p->number) + ": " + p->pText;
        if (p->length != std::string(p->pText).size()) records += " [" + std::to_string(p->length) + "]";
        records += "\n";
    }
    records += "end rows " + std::to_string(reader.lineCount()) + ", error " + std::to_string(reader.readError());
    if (reader.refused()) records += ", refused";
    readingQuickPaths = wasQuick;
    return records;
}

#endif

// Fuzz target: .xlsx workbooks, as a whole file or as one of its parts (the
// worksheet, the shared strings, the styles, the workbook part) in an
// archive that is otherwise well made; see fuzz_workbook.h for the input
// and the checks (among them: the quick path for worksheet rows gives the
// records expat gives).
#include "fuzz_workbook.h"

namespace {

// The parts, with the input as part number which.
WorkbookParts partsWith(unsigned which, const std::string& input) {
    WorkbookParts parts = xlsxParts(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>44197</v></c><c r=\"C1\"><v>12.5</v></c></row>",
        "<si><t>Ada</t></si><si><t>Bob</t></si>", "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>",
        "<workbookPr date1904=\"0\"/>");
    static const char* const names[4] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                         "xl/workbook.xml"};
    for (auto& part : parts)
        if (part.first == names[which % 4]) part.second = input;
    return parts;
}

} // namespace

FUZZ_WORKBOOK_TARGET(SheetXlsx, partsWith)

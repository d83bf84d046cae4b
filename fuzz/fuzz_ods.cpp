// Fuzz target: .ods workbooks, as a whole file or as one of its parts (the
// content, the manifest) in an archive that is otherwise well made; see
// fuzz_workbook.h for the input and the checks.
#include "fuzz_workbook.h"

namespace {

// The parts, with the input as part number which (0 and 2: the content,
// 1 and 3: the manifest).
WorkbookParts partsWith(unsigned which, const std::string& input) {
    WorkbookParts parts = odsParts(
        "<table:table table:name=\"First\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>Ada</text:p></table:table-cell></table:table-row></table:table><table:table table:name=\"Second\"/>");
    parts[which % 2 == 0 ? 2 : 1].second = input;
    return parts;
}

} // namespace

FUZZ_WORKBOOK_TARGET(SheetOds, partsWith)

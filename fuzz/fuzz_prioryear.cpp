// Fuzz target: last year's worksheet CSV file, as --priorYear and the
// window's file choice read it, then used by the worksheet of the year
// after and written into its report section.
//
// Input: one byte of settings (bit 0: the worksheet in whole dollars; bit
// 1: only Part II shown, bit 2: only Part III; bit 3: the reading fails
// with EIO after half of the bytes; bits 4 to 7: the donor of the year
// after gives 0 to 15 times $1,000), then the file.  Checks: reading the
// same bytes twice gives the same return; a return read holds a Part, every
// line of each Part it holds, cells only of the kinds their lines have,
// years that follow each other with column (e) its final year; a worksheet
// of the year after that takes it lists differences only of amount cells
// of the Parts held, within columns (a) to (d).
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "analysis.h"
#include "bytesource.h"
#include "fuzz_hooks.h"
#include "prioryear.h"
#include "settings.h"
#include "worksheet.h"

namespace {

enum Setting : uint8_t {
    SettingWhole = 0x01,
    SettingPartII = 0x02,
    SettingPartIII = 0x04,
    SettingFails = 0x08,
};

bool read(const std::string& bytes, int error, WorksheetFiled_t& filed) {
    MemoryByteSource source(bytes.data(), bytes.size(), error);
    return priorYearParse(source, "fuzz.csv", filed);
}

bool sameReturn(const WorksheetFiled_t& a, const WorksheetFiled_t& b) {
    if (a.finalYear != b.finalYear || a.unit != b.unit || a.fiscalYears != b.fiscalYears) return false;
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        if (a.hasPart[part] != b.hasPart[part]) return false;
    for (unsigned line = 0; line < FormLineCount; ++line)
        for (int c = 0; c < worksheetColumns; ++c)
            if (a.lines[line][c].kind != b.lines[line][c].kind || a.lines[line][c].value != b.lines[line][c].value)
                return false;
    return true;
}

void checkReturn(const WorksheetFiled_t& filed) {
    if (!filed.hasPart[WorksheetPartII] && !filed.hasPart[WorksheetPartIII]) std::abort();
    for (unsigned line = 0; line < FormLineCount; ++line) {
        auto formLine = static_cast<FormLine_t>(line);
        if (!filed.hasPart[worksheetLineText(formLine).part]) continue;
        if (filed.fileLine[line] < 2) std::abort();
        for (int c = 0; c < worksheetColumns; ++c) {
            CellKind_t kind = filed.lines[line][c].kind;
            if (kind != CellEmpty && kind != worksheetCellKind(formLine, c)) std::abort();
            if (worksheetCellKind(formLine, c) == CellAmount && kind != CellAmount) std::abort();
        }
        if (worksheetCellKind(formLine, 0) == CellYear)
            for (int c = 1; c < windowYears; ++c)
                if (filed.lines[line][c].value != filed.lines[line][c - 1].value + 1) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    uint8_t setting = fuzzTakeByte(data, size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    int error = (setting & SettingFails) ? EIO : 0;
    if (error) bytes.resize(bytes.size() / 2);

    WorksheetFiled_t filed, again;
    bool kept = read(bytes, error, filed);
    if (read(bytes, error, again) != kept) std::abort();
    if (!kept) return 0;
    if (!sameReturn(filed, again)) std::abort();
    checkReturn(filed);

    long year = filed.finalYear + 1;
    if (year < worksheetFirstFinalYear || year > worksheetLastFinalYear) return 0;
    struct tm when = {};
    when.tm_year = static_cast<int>(year - 1900);
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    for (int i = 0; i < (setting >> 4); ++i) processFundingAmount("Donor", std::mktime(&when), 100000, 1, -1);
    WorksheetUnit_t unit = (setting & SettingWhole) ? WorksheetWholeDollars : WorksheetCents;
    Worksheet_t sheet = priorYearWorksheet(year, -1, 0, unit, &filed);
    if (!sheet.computed) return 0;
    for (const WorksheetDifference_t& difference : sheet.filed.differences) {
        if (difference.column < 0 || difference.column > 3) std::abort();
        if (worksheetCellKind(difference.line, difference.column) != CellAmount) std::abort();
        if (!filed.hasPart[worksheetLineText(difference.line).part]) std::abort();
    }
    sheet.parts = (setting & SettingPartII)    ? SchedulePartII
                  : (setting & SettingPartIII) ? SchedulePartIII
                                               : ScheduleBothParts;
    worksheetPrint(sheet, priorYearPrint);
    return 0;
}

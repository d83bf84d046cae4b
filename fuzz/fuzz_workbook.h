// What the fuzz targets of the two kinds of workbook share (fuzz_xlsx.cpp,
// fuzz_ods.cpp): the input as a whole file or as one part of a workbook
// that is otherwise well made, read by SheetReader with the quick paths and
// without them, which must give the same records, each of which must hold
// what a record promises, and then read and classified as the batch reader
// does.
//
// Input: one byte of settings (bit 0: the rest is the whole file, else it
// is the part numbered by bits 1 and 2 among the kind's parts; bit 3: the
// parts are stored, not deflated; bit 4: --sheet names the second sheet;
// bit 5: the file in memory is cut in half by a read error; bit 7: the
// hooks act as an open main window), then the bytes.
#ifndef QUINDLE_FUZZ_WORKBOOK_H
#define QUINDLE_FUZZ_WORKBOOK_H

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/core/sheet_support.h"
#include "fuzz_hooks.h"
#include "listreader.h"
#include "messages.h"

enum WorkbookSetting : uint8_t {
    WorkbookRaw = 0x01,    // the input is the whole file
    WorkbookPart = 0x06,   // which part the input is (shifted right by 1)
    WorkbookStored = 0x08, // parts stored without compression
    WorkbookSheet = 0x10,  // --sheet names the second sheet
    WorkbookFails = 0x20,  // a read error after half the file
    WorkbookWindow = 0x80, // the hooks act as an open main window
};

// Checks the records that reader hands over: rows rise, and a record's
// text holds at most 510 characters, all of its length when shorter.
inline void fuzzCheckRecords(const std::string& bytes, int error, SheetKind_t kind) {
    MemoryByteSource source(bytes.data(), bytes.size(), error);
    SheetReader reader(source, kind, true);
    long previous = 0;
    while (const ListRecord* p = reader.next()) {
        size_t kept = std::strlen(p->pText);
        if (p->number <= previous || p->number > sheetRowLimit || p->lastNumber != p->number) std::abort();
        if (kept > recordTextLimit || kept != std::min(p->length, recordTextLimit)) std::abort();
        previous = p->number;
    }
    if (reader.lineCount() != previous) std::abort();
}

// One input for a target of the kind whose parts (with the input in place
// of the one numbered by the settings) make parts.
template <typename MakeParts>
int fuzzWorkbook(const uint8_t* data, size_t size, SheetKind_t kind, MakeParts makeParts) {
    fuzzResetCore();
    uint8_t settings = fuzzTakeByte(data, size);
    fuzzWindowExists = (settings & WorkbookWindow) != 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string bytes = (settings & WorkbookRaw)
                            ? input
                            : workbookZip(makeParts((settings & WorkbookPart) >> 1, input), settings & WorkbookStored);
    if (settings & WorkbookSheet) sheetChoose(kind == SheetOds ? "Second" : "gifts");
    int error = (settings & WorkbookFails) ? EIO : 0;
    if (error) bytes.resize(bytes.size() / 2);

    if (error == 0 && sheetRecords(bytes, kind, true) != sheetRecords(bytes, kind, false)) std::abort();
    fuzzCheckRecords(bytes, error, kind);

    messagesSetInputFileName(kind == SheetOds ? "fuzz.ods" : "fuzz.xlsx", fuzzWindowExists ? 0 : -1);
    MemoryByteSource source(bytes.data(), bytes.size(), error);
    DonationList list(source, kind == SheetOds ? ListOds : ListXlsx);
    while (const ListRecord* p = list.next())
        if (list.process(*p, fuzzWindowExists ? 0 : -1) > lineLastClassification) std::abort();
    list.reportReadError();
    return 0;
}

// The fuzzer's entry points of a target for the kind, its parts made by
// makeParts.
#define FUZZ_WORKBOOK_TARGET(kind, makeParts)                                                                  \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                       \
        fuzzSilenceStdout();                                                                                   \
        return 0;                                                                                              \
    }                                                                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                  \
        return fuzzWorkbook(data, size, kind, makeParts);                                                      \
    }

#endif

// Fuzz target: lists of comma-separated values, lists in UTF-16 and the
// columns chosen for a list, as the batch reader and the viewer read them.
//
// Input: one byte of settings (message level 0 to 4 in bits 0 to 2; bit 3:
// the list is tab-separated instead; bit 4: the first line of the input is
// the value of --columns; bit 5: the reading fails with EIO after half of
// the list's bytes; bit 7: the hooks act as an open main window), then the
// list.  Checks: the records' lines rise and lie within the lines counted,
// which are the lines the tab-separated splitter (and so the viewer) counts
// over the same bytes and read error; a record's text ends within 510
// characters and its length counts them; every record is classified; a
// list in UTF-16 becomes valid UTF-8; the tab-separated splitter hands over
// the same lines with and without its quick path, and so does the
// comma-separated one.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "columns.h"
#include "csvlist.h"
#include "fuzz_hooks.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"

namespace {

enum Setting : uint8_t {
    SettingTabs = 0x08,    // a tab-separated list
    SettingColumns = 0x10, // the first line is the value of --columns
    SettingFails = 0x20,   // the reading fails half way
    SettingWindow = 0x80,  // the hooks act as an open main window
};

// The lines of the bytes as the tab-separated splitter hands them over, one
// per line of text, and their count.
std::string tabSplit(const std::string& bytes, int error, bool quick, long& count) {
    readingQuickPaths = quick;
    MemoryByteSource source(bytes.data(), bytes.size(), error);
    LineSplitter reader(source);
    std::string lines;
    while (const ListRecord* p = reader.next()) {
        lines += std::to_string(p->number) + " " + std::to_string(p->length) + " " + std::to_string(p->start) + " " +
                 std::to_string(p->size) + " " + std::to_string(p->nulAt) + " " + p->pText + "\n";
    }
    readingQuickPaths = true;
    count = reader.lineCount();
    return lines;
}

// Lines of the bytes as the tab-separated splitter counts them; the quick
// path for short lines must split them as the full splitter does.
long tabLines(const std::string& bytes, int error) {
    long count = 0, fullCount = 0;
    if (tabSplit(bytes, error, true, count) != tabSplit(bytes, error, false, fullCount) || count != fullCount)
        std::abort();
    return count;
}

// The bytes as the readers get them: UTF-16 turned into UTF-8.
std::string textOf(const std::string& bytes) {
    MemoryByteSource raw(bytes.data(), bytes.size(), 0);
    TextSource source(raw);
    std::string text;
    char block[4096];
    long got;
    while ((got = source.read(block, sizeof block)) > 0) text.append(block, static_cast<size_t>(got));
    if (got < 0) std::abort();
    return text;
}

bool isUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// The comma-separated splitter against the tab-separated one; the records,
// one per line of text.
std::string csvRecords(const std::string& text, int error, bool quick) {
    readingQuickPaths = quick;
    MemoryByteSource source(text.data(), text.size(), error);
    CsvlistReader reader(source);
    long previous = 0;
    std::string records;
    while (const ListRecord* p = reader.next()) {
        if (p->number <= previous || p->lastNumber < p->number) std::abort();
        size_t kept = std::strlen(p->pText);
        if (kept > recordTextLimit || (p->nulAt == 0 && kept != std::min(p->length, recordTextLimit))) std::abort();
        previous = p->lastNumber;
        records += std::to_string(p->start) + " " + std::to_string(p->size) + " " + std::to_string(p->number) + " " +
                   std::to_string(p->lastNumber) + " " + std::to_string(p->length) + " " + std::to_string(p->nulAt) +
                   " " + std::to_string(p->defect) + " " + p->pText + "\n";
    }
    readingQuickPaths = true;
    if (previous > reader.lineCount() || reader.lineCount() != tabLines(text, error)) std::abort();
    if (reader.readError() != error) std::abort();
    return records;
}

// The records are the same with the quick path for simple lines and
// without it.
void checkRecords(const std::string& text, int error) {
    if (csvRecords(text, error, true) != csvRecords(text, error, false)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    uint8_t settings = fuzzTakeByte(data, size);
    messagesSetVerbosity(static_cast<Verbosity_t>((settings & 0x07) % VerbosityCount));
    fuzzWindowExists = (settings & SettingWindow) != 0;
    std::string list(reinterpret_cast<const char*>(data), size);
    if (settings & SettingColumns) {
        size_t end = list.find('\n');
        std::string value = list.substr(0, end);
        list = end == std::string::npos ? std::string() : list.substr(end + 1);
        columnsChoose(value.c_str());
    }
    int error = (settings & SettingFails) ? EIO : 0;
    std::string kept = error ? list.substr(0, list.size() / 2) : list;

    std::string text = textOf(kept);
    bool utf16 =
        kept.size() >= 2 && ((kept[0] == '\xFF' && kept[1] == '\xFE') || (kept[0] == '\xFE' && kept[1] == '\xFF'));
    if (utf16 && !isUtf8(text)) std::abort();
    checkRecords(text, error);

    messagesSetInputFileName("fuzz.csv", fuzzWindowExists ? 0 : -1);
    MemoryByteSource source(kept.data(), kept.size(), error);
    DonationList reader(source, (settings & SettingTabs) ? ListTabs : ListCsv);
    long position = 0;
    while (const ListRecord* p = reader.next()) {
        unsigned kind = reader.process(*p, fuzzWindowExists ? position : -1);
        if (kind > lineLastClassification) std::abort();
        position += static_cast<long>(p->size) + 1;
    }
    reader.reportReadError();
    return 0;
}

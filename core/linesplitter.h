// The lines of a tab-separated donation list.
//
// LineSplitter splits the bytes of a source into lines, reading 64 KiB at a
// time; a line longer than the limit is kept to its first 510 characters
// and the rest of it skipped, so no line costs more memory than that.  At a
// read error the line under way is incomplete and is not handed over.
#ifndef QUINDLE_CORE_LINESPLITTER_H
#define QUINDLE_CORE_LINESPLITTER_H

#include <cstddef>

#include "readahead.h"
#include "records.h"

class LineSplitter : public RecordReader, private ReadAhead {
public:
    explicit LineSplitter(ByteSource& source) : ReadAhead(source) {}
    const ListRecord* next() override;
    int readError() const override { return error; }
    long lineCount() const override { return lines; }
    // From now on, tells hook the first field of each line some lines
    // before handing it over, as far as the bytes read reach (a hint that
    // may be wrong or missing); with wanted, only while wanted() says so.
    void lookAhead(LookAheadHook hook, LookAheadWanted wanted) {
        pAhead = hook;
        pAheadWanted = wanted;
    }

private:
    // A short line, its line break and one byte after it (which tells a
    // carriage return that ends a line from one before a line feed).
    static constexpr size_t window = recordTextLimit + 3;
    static constexpr long linesAhead = 16; // how far the look ahead runs

    const ListRecord* split();
    void announce();

    const ListRecord* shortLine();
    const ListRecord* longLine();
    const ListRecord* finish();

    char head[recordTextLimit + 1 + recordSlack];
    long lines = 0; // lines handed over
    LookAheadHook pAhead = nullptr;
    LookAheadWanted pAheadWanted = nullptr;
    size_t aheadAt = 0; // offset in the input of the next line to announce
    long lead = 0;      // lines announced and not yet handed over
    bool finished = false;
    ListRecord line{};
};

#endif

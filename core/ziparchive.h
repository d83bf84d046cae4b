// The zip archive a workbook is stored in (.xlsx and .ods are both zip
// archives of XML parts), opened from a byte source and read one member at
// a time as a stream.
//
// What goes wrong is kept as a kind (ZipProblem_t) with a reason in words,
// for the reader of the workbook to report with the file's name: a read
// error of the file, bytes that are no zip archive or a damaged one, an
// encrypted member or a file that Office encrypted whole, and inflation
// beyond zipInflatedLimit bytes in all or beyond zipRatioLimit times the
// file's size (a zip bomb), counted on the bytes actually inflated.
#ifndef QUINDLE_CORE_ZIPARCHIVE_H
#define QUINDLE_CORE_ZIPARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "bytesource.h"

struct zip;
struct zip_file;

// Bytes that the members of one archive may inflate to, in all.
constexpr uint64_t zipInflatedLimit = uint64_t{4} << 30;
// Times the archive's own size that its members may inflate to, in all,
// once they have inflated to more than zipRatioFloor bytes.
constexpr uint64_t zipRatioLimit = 250;
constexpr uint64_t zipRatioFloor = uint64_t{64} << 20;

enum ZipProblem_t : unsigned {
    ZipFine = 0,
    ZipReadFailed = 1, // the file could not be read: the errno is kept
    ZipDamaged = 2,    // no zip archive, or a damaged one
    ZipEncrypted = 3,  // a member, or the whole file, is encrypted
    ZipBomb = 4,       // the members inflate beyond the limits
    ZipMissing = 5,    // a member that the workbook needs is not there
};

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the archive that source holds: its open regular file (seeked
    // in, never closed here), its bytes in memory, or else everything it
    // reads.  False with the problem set.
    bool open(ByteSource& source);
    // Whether the archive has a member of this name.
    bool has(const char* pName) const;
    // Makes the named member the one read; false with the problem set
    // (ZipMissing when there is none of that name).
    bool openMember(const char* pName);
    // Up to size inflated bytes of the member into pBuffer: the number
    // read, 0 at its end, -1 with the problem set.
    long read(char* pBuffer, size_t size);

    ZipProblem_t problem() const { return kind; }
    // The problem in words, for "Reading FILE failed: ..."; "" when fine.
    const char* reason() const { return why.c_str(); }
    // errno of a read error of the file (ZipReadFailed), else 0.
    int readErrno() const { return error; }
    // Marks a problem found in a member's content (its XML), which ends
    // the reading like one of the archive's own.
    void fail(ZipProblem_t problem, const std::string& reason);

private:
    void closeMember();
    void failFromLibrary(int code, int systemCode);

    zip* pArchive = nullptr;
    zip_file* pMember = nullptr;
    std::string member;       // its name, for the reasons
    std::string ownBytes;     // the file, when it could not be read in place
    uint64_t archiveSize = 0; // bytes of the archive file
    uint64_t inflated = 0;    // bytes inflated so far, all members together
    ZipProblem_t kind = ZipFine;
    std::string why;
    int error = 0;
};

#endif

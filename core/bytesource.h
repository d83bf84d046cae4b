// Where the bytes of a donation list come from: an open file, bytes in
// memory, and the text of either as UTF-8.
//
// TextSource turns a list saved in UTF-16 (with its byte-order mark, in
// either byte order) into UTF-8 before anything is split; a list in UTF-8
// or Windows-1252 passes through as it is.
#ifndef QUINDLE_CORE_BYTESOURCE_H
#define QUINDLE_CORE_BYTESOURCE_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "readahead.h"

// Where a reader takes its bytes from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes into pBuffer: the number read, 0 at the end of the
    // input, or -1 at a read error with errno set.
    virtual long read(char* pBuffer, size_t size) = 0;
    // For a reader that must seek (a workbook keeps its directory at its
    // end): the open regular file the bytes come from, not read from yet;
    // null when the source has none.
    virtual FILE* seekableFile() { return nullptr; }
    // For the same reader: all the bytes at once, size of them, and the
    // errno of the read error after them (0 for none); null when the
    // source does not hold them in memory.
    virtual const char* bytesInMemory(size_t& size, int& error) {
        size = 0;
        error = 0;
        return nullptr;
    }
};

// Appends everything source holds to bytes; 0, or the errno of the read
// error that ended it (the bytes before it are kept).
int readAllBytes(ByteSource& source, std::string& bytes);

// An open stream that has not been read from.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(FILE* pFile) : pFile(pFile) {}
    long read(char* pBuffer, size_t size) override;
    FILE* seekableFile() override;

private:
    FILE* pFile;
};

// Bytes in memory, then a read error with errno error unless error is 0:
// a file as loaded, read again.
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const char* pBytes, size_t size, int error) : pNext(pBytes), left(size), error(error) {}
    long read(char* pBuffer, size_t size) override;
    const char* bytesInMemory(size_t& size, int& error) override {
        size = left;
        error = this->error;
        return pNext;
    }

private:
    const char* pNext;
    size_t left;
    int error;
};

// The bytes of a source as text in UTF-8: a source that begins with the
// byte-order mark of UTF-16, in either byte order, is converted (the mark
// dropped, a code unit that is no character, or an odd last byte, becoming
// U+FFFD), any other passes through unchanged.  A read error of the source
// comes after the text converted before it.
class TextSource : public ByteSource, private ReadAhead {
public:
    explicit TextSource(ByteSource& raw) : ReadAhead(raw) {}
    ~TextSource() override;
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;
    long read(char* pBuffer, size_t size) override;

private:
    static constexpr size_t textSize = blockSize * 3 / 2 + 8; // UTF-8 of a full block, at most
    enum Mode { Undecided, Unchanged, Converted };

    void decide();
    void convert();

    Mode mode = Undecided;
    void* converter = nullptr; // the iconv descriptor
    char text[textSize];       // converted, not yet handed on
    size_t textStart = 0, textEnd = 0;
};

#endif

// The byte sources of the reading (bytesource.h) and the block that a
// source is read ahead into (readahead.h).  A file is read with the
// system's read on its descriptor, so that a large list costs no copying
// through stdio, or through stdio when the stream has none (a memory
// stream); UTF-16 is converted with iconv, block by block.
#include "bytesource.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

long FileByteSource::read(char* pBuffer, size_t size) {
    int descriptor = fileno(pFile);
    if (descriptor < 0) { // a memory stream: stdio, which keeps the error
        size_t got = std::fread(pBuffer, 1, size, pFile);
        if (got == 0 && std::ferror(pFile)) return -1;
        return static_cast<long>(got);
    }
    for (;;) {
        ssize_t got = ::read(descriptor, pBuffer, size);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

FILE* FileByteSource::seekableFile() {
    int descriptor = fileno(pFile);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    return pFile;
}

int readAllBytes(ByteSource& source, std::string& bytes) {
    char block[64 * 1024];
    long got;
    while ((got = source.read(block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(got));
    return got < 0 ? (errno != 0 ? errno : EIO) : 0;
}

long MemoryByteSource::read(char* pBuffer, size_t size) {
    if (left == 0 && error != 0) {
        errno = error;
        return -1;
    }
    size_t n = std::min(size, left);
    std::memcpy(pBuffer, pNext, n);
    pNext += n;
    left -= n;
    return static_cast<long>(n);
}

TextSource::~TextSource() {
    if (converter != nullptr) iconv_close(static_cast<iconv_t>(converter));
}

// The first bytes tell the mode: a byte-order mark of UTF-16 starts the
// conversion from its byte order.
void TextSource::decide() {
    fill(2);
    mode = Unchanged;
    if (end - start < 2) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(block + start);
    const char* from = nullptr;
    if (p[0] == 0xFF && p[1] == 0xFE) from = "UTF-16LE";
    if (p[0] == 0xFE && p[1] == 0xFF) from = "UTF-16BE";
    if (from == nullptr) return;
    iconv_t descriptor = iconv_open("UTF-8", from);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return;
    converter = descriptor;
    mode = Converted;
    start += 2;
}

// Converts unread bytes into text, as many as fit; a code unit that is no
// character, and an odd byte at the end of the input, become U+FFFD.
void TextSource::convert() {
    static const char replacement[] = "\xEF\xBF\xBD";
    textStart = textEnd = 0;
    while (textEnd == 0) {
        if (end - start < 4 && !atEnd) fill(4);
        if (start == end) return;
        char* pIn = block + start;
        size_t inLeft = end - start;
        char* pOut = text;
        size_t outLeft = textSize;
        size_t result = iconv(static_cast<iconv_t>(converter), &pIn, &inLeft, &pOut, &outLeft);
        int problem = result == static_cast<size_t>(-1) ? errno : 0;
        start = static_cast<size_t>(pIn - block);
        textEnd = static_cast<size_t>(pOut - text);
        bool cut = problem == EINVAL && atEnd; // an incomplete character ends the input
        if ((problem == EILSEQ || cut) && outLeft >= 3) {
            std::memcpy(text + textEnd, replacement, 3);
            textEnd += 3;
            start = cut ? end : std::min(start + 2, end);
        }
        if (problem == EINVAL && !atEnd) fill(end - start + 1);
    }
}

long TextSource::read(char* pBuffer, size_t size) {
    if (mode == Undecided) decide();
    if (mode == Unchanged && start == end && !atEnd) return source.read(pBuffer, size);
    if (mode == Converted && textStart == textEnd) convert();
    const char* pFrom = mode == Converted ? text + textStart : block + start;
    size_t left = mode == Converted ? textEnd - textStart : end - start;
    if (left == 0) {
        if (error == 0) return 0;
        errno = error;
        return -1;
    }
    size_t n = std::min(size, left);
    std::memcpy(pBuffer, pFrom, n);
    if (mode == Converted)
        textStart += n;
    else
        start += n;
    return static_cast<long>(n);
}

void ReadAhead::fill(size_t wanted) {
    std::memmove(block, block + start, end - start);
    consumed += start;
    end -= start;
    start = 0;
    while (!atEnd && end < wanted && end < blockSize) {
        long got = source.read(block + end, blockSize - end);
        if (got > 0) {
            end += static_cast<size_t>(got);
            continue;
        }
        if (got < 0) error = errno != 0 ? errno : EIO;
        atEnd = true;
    }
}


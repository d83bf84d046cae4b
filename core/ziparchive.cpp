// Workbook archives (ziparchive.h) with libzip.  A regular file is read in
// place through a stream on a duplicate of its descriptor (libzip closes
// the stream it is given, and the caller keeps its own); bytes in memory
// are read where they are; any other source is read into memory first.
// Before libzip looks at the bytes, the signature of an OLE compound file
// tells a workbook that Office encrypted whole (or an old binary one).
// Inflation is counted on the bytes zip_fread hands over, never on the
// sizes the archive declares.
#include "ziparchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first bytes of an OLE compound file: Office's container for an
// encrypted workbook, and for the binary workbooks before .xlsx.
const unsigned char compoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

const char encryptedReason[] = "the workbook is encrypted with a password; save it without one";
const char compoundReason[] = "the file is an encrypted workbook or an old binary one (.xls); save it as a workbook "
                              "without a password";

} // namespace

ZipArchive::~ZipArchive() {
    closeMember();
    if (pArchive != nullptr) zip_discard(pArchive);
}

void ZipArchive::fail(ZipProblem_t problem, const std::string& reason) {
    if (kind != ZipFine) return; // the first problem is the one told
    kind = problem;
    why = reason;
}

// A libzip error code (with the system's errno behind it, where it has one)
// as a problem of the archive or of the member being read.
void ZipArchive::failFromLibrary(int code, int systemCode) {
    zip_error_t details;
    zip_error_init_with_code(&details, code);
    std::string text = zip_error_strerror(&details);
    zip_error_fini(&details);
    switch (code) {
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_OPEN:
        if (systemCode != 0) {
            error = systemCode;
            fail(ZipReadFailed, std::strerror(systemCode));
            return;
        }
        break;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP: fail(ZipEncrypted, encryptedReason); return;
    case ZIP_ER_NOZIP: fail(ZipDamaged, "the file is not a zip archive, as a workbook is; it may be damaged"); return;
    case ZIP_ER_MEMORY: fail(ZipDamaged, "there is not memory enough to read it"); return;
    default: break;
    }
    if (member.empty())
        fail(ZipDamaged, "the file is damaged (" + text + ")");
    else
        fail(ZipDamaged, "its part " + member + " is damaged (" + text + ")");
}

bool ZipArchive::open(ByteSource& source) {
    zip_error_t details;
    zip_error_init(&details);
    zip_source_t* pSource = nullptr;
    unsigned char head[sizeof compoundSignature] = {};
    size_t headSize = 0;
    if (FILE* pFile = source.seekableFile()) {
        int descriptor = fileno(pFile);
        struct stat status;
        if (fstat(descriptor, &status) != 0) {
            error = errno;
            fail(ZipReadFailed, std::strerror(error));
            return false;
        }
        archiveSize = static_cast<uint64_t>(status.st_size);
        ssize_t got = pread(descriptor, head, sizeof head, 0);
        headSize = got > 0 ? static_cast<size_t>(got) : 0;
        int copy = dup(descriptor);
        FILE* pCopy = copy >= 0 ? fdopen(copy, "rb") : nullptr;
        if (pCopy == nullptr) {
            error = errno;
            if (copy >= 0) close(copy);
            fail(ZipReadFailed, std::strerror(error));
            return false;
        }
        pSource = zip_source_filep_create(pCopy, 0, -1, &details);
        if (pSource == nullptr) std::fclose(pCopy);
    } else {
        size_t size = 0;
        int readError = 0;
        const char* pBytes = source.bytesInMemory(size, readError);
        if (pBytes == nullptr) {
            readError = readAllBytes(source, ownBytes);
            pBytes = ownBytes.data();
            size = ownBytes.size();
        }
        if (readError != 0) {
            error = readError;
            fail(ZipReadFailed, std::strerror(readError));
            return false;
        }
        archiveSize = size;
        headSize = std::min(size, sizeof head);
        std::memcpy(head, pBytes, headSize);
        pSource = zip_source_buffer_create(pBytes, size, 0, &details);
    }
    if (headSize == sizeof head && std::memcmp(head, compoundSignature, sizeof head) == 0) {
        if (pSource != nullptr) zip_source_free(pSource);
        zip_error_fini(&details);
        fail(ZipEncrypted, compoundReason);
        return false;
    }
    if (pSource != nullptr) {
        pArchive = zip_open_from_source(pSource, ZIP_RDONLY, &details);
        if (pArchive == nullptr) zip_source_free(pSource);
    }
    if (pArchive == nullptr) failFromLibrary(zip_error_code_zip(&details), zip_error_code_system(&details));
    zip_error_fini(&details);
    return pArchive != nullptr;
}

bool ZipArchive::has(const char* pName) const {
    return pArchive != nullptr && zip_name_locate(pArchive, pName, 0) >= 0;
}

void ZipArchive::closeMember() {
    if (pMember != nullptr) zip_fclose(pMember);
    pMember = nullptr;
}

bool ZipArchive::openMember(const char* pName) {
    closeMember();
    if (pArchive == nullptr || kind != ZipFine) return false;
    member = pName;
    zip_int64_t index = zip_name_locate(pArchive, pName, 0);
    if (index < 0) {
        fail(ZipMissing, std::string("it has no part ") + pName + ", which a workbook has");
        return false;
    }
    pMember = zip_fopen_index(pArchive, static_cast<zip_uint64_t>(index), 0);
    if (pMember == nullptr) {
        zip_error_t* pError = zip_get_error(pArchive);
        failFromLibrary(zip_error_code_zip(pError), zip_error_code_system(pError));
        return false;
    }
    return true;
}

long ZipArchive::read(char* pBuffer, size_t size) {
    if (pMember == nullptr || kind != ZipFine) return -1;
    zip_int64_t got = zip_fread(pMember, pBuffer, size);
    if (got < 0) {
        zip_error_t* pError = zip_file_get_error(pMember);
        failFromLibrary(zip_error_code_zip(pError), zip_error_code_system(pError));
        return -1;
    }
    inflated += static_cast<uint64_t>(got);
    if (inflated > zipInflatedLimit || (inflated > zipRatioFloor && inflated / zipRatioLimit > archiveSize)) {
        fail(ZipBomb, "its parts inflate to more than " + std::to_string(zipInflatedLimit >> 20) + " MiB, or to more than " +
                          std::to_string(zipRatioLimit) + " times the size of the file (a zip bomb)");
        return -1;
    }
    return static_cast<long>(got);
}

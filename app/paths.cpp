// File names of the command line: absolute and normalised paths, the
// same-file test, the opening of donation lists and the record of the lists
// read in this run (see paths.h).
//
// Names are handled as bytes: a round trip through the toolkit's strings
// would turn a name that is not valid text in the current encoding into
// another name, or into none.
#include "paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "messages.h"

namespace {

std::string homeDirectory(const std::string& user) {
    if (user.empty()) {
        const char* pHome = std::getenv("HOME");
        if (pHome && *pHome) return pHome;
    }
    struct passwd* pEntry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
    return pEntry && pEntry->pw_dir ? pEntry->pw_dir : "";
}

} // namespace

bool fullPath(const std::string& name, std::string& fullName) {
    fullName.clear();
    std::string path = name;
    if (!path.empty() && path[0] == '~') {
        size_t slash = path.find('/');
        std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        std::string home = homeDirectory(user);
        if (!home.empty()) path = home + (slash == std::string::npos ? "" : path.substr(slash));
    }
    if (path.empty() || path[0] != '/') {
        std::vector<char> cwd(4096);
        while (getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE) return false;
            cwd.resize(cwd.size() * 2);
        }
        // A working directory that is gone may be given as "(unreachable)...".
        if (cwd[0] != '/') {
            errno = ENOENT;
            return false;
        }
        path = std::string(cwd.data()) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    for (const std::string& part : parts) fullName += "/" + part;
    if (fullName.empty()) fullName = "/";
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FILE* openDonationList(const std::string& path) {
    FILE* pFile = std::fopen(path.c_str(), "r");
    if (pFile == nullptr) return nullptr;
    struct stat info;
    if (fstat(fileno(pFile), &info) != 0 || S_ISDIR(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        std::fclose(pFile);
        errno = error;
        return nullptr;
    }
    return pFile;
}

namespace {

std::set<std::pair<dev_t, ino_t>> listsRead;

} // namespace

bool rememberDonationList(FILE* pFile, const std::string& path) {
    struct stat info;
    if (fstat(fileno(pFile), &info) != 0) return true; // nothing to know it by
    if (listsRead.insert({info.st_dev, info.st_ino}).second) return true;
    messagesSay(MessageTypeArgumentRead, 0, -1, "Donation list %s is read already in this run; it is not read again",
                path.c_str());
    return false;
}

void forgetDonationLists() { listsRead.clear(); }

void forgetDonationList(FILE* pFile) {
    struct stat info;
    if (fstat(fileno(pFile), &info) == 0) listsRead.erase({info.st_dev, info.st_ino});
}

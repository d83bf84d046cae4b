// File names of the command line: absolute and normalised paths, the
// same-file test and the opening of donation lists (see paths.h).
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
#include <vector>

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

std::string fullPath(const std::string& name) {
    std::string path = name;
    if (!path.empty() && path[0] == '~') {
        size_t slash = path.find('/');
        std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        std::string home = homeDirectory(user);
        if (!home.empty()) path = home + (slash == std::string::npos ? "" : path.substr(slash));
    }
    if (path.empty() || path[0] != '/') {
        std::vector<char> cwd(4096);
        while (getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE) cwd.resize(cwd.size() * 2);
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
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    return result.empty() ? "/" : result;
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
        std::fclose(pFile);
        return nullptr;
    }
    return pFile;
}

// Window mode of the batch program: it runs the window program installed
// beside it with the same command line.  The batch program links no window
// code, since loading the window toolkit's libraries would cost more than
// reading a list of thousands of lines.
//
// The window program is started with the C library's memory allocator set
// to ask for large pages for its large blocks (the tunable
// glibc.malloc.hugetlb, added to any tunables already set): a viewer keeps
// a byte of text and a byte of style for each byte of its list, and on
// machines where a page fault is costly, first touching those in pages of
// 4 KiB takes longer than reading the list.  A C library that does not know
// the tunable ignores it.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "startup.h"

const bool windowModeHandedOver = true;

int startWindowMode(int, char** argv) {
    std::vector<char> self(4096);
    ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string program = length > 0 ? std::string(self.data(), static_cast<size_t>(length)) : std::string(argv[0]);
    size_t slash = program.rfind('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + "quindle-gui";
    const char* pTunables = getenv("GLIBC_TUNABLES");
    std::string tunables = pTunables != nullptr && *pTunables != '\0' ? std::string(pTunables) + ":" : std::string();
    setenv("GLIBC_TUNABLES", (tunables + "glibc.malloc.hugetlb=1").c_str(), 1);
    // argv[0] stays the name the user ran, which the usage text is headed with.
    execv(program.c_str(), argv);
    std::fprintf(stderr, "Can not start the window program %s: %s\n", program.c_str(), std::strerror(errno));
    return exitRunReportedErrors;
}

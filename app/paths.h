// File names as the user gives them on the command line: made absolute and
// normalised byte by byte, compared by the file they name, and opened as
// donation lists.
#ifndef QUINDLE_APP_PATHS_H
#define QUINDLE_APP_PATHS_H

#include <cstdio>
#include <string>

// An absolute, normalised path: a leading "~" or "~user" becomes that home
// directory, a relative name is taken against the working directory, and
// "." and ".." components are removed.  The bytes of the name are kept as
// given (a name need not be valid text in the current encoding).
std::string fullPath(const std::string& name);

// True when the two paths name the same existing file, whatever the
// spelling (relative and absolute, links).
bool sameFile(const std::string& a, const std::string& b);

// Opens a donation list for reading; null for a file that cannot be opened
// and for a folder, which fopen would open and then read as empty.
FILE* openDonationList(const std::string& path);

#endif

// File names as the user gives them on the command line: made absolute and
// normalised byte by byte, compared by the file they name, and opened as
// donation lists; and the record of the lists read in this run.
#ifndef QUINDLE_APP_PATHS_H
#define QUINDLE_APP_PATHS_H

#include <cstdio>
#include <string>

// An absolute, normalised path into path: a leading "~" or "~user" becomes
// that home directory, a relative name is taken against the working
// directory, and "." and ".." components are removed.  The bytes of the name
// are kept as given (a name need not be valid text in the current encoding).
// False, with errno set, for a relative name when the working directory
// cannot be found (it was deleted, say): no path is made up for it.
bool fullPath(const std::string& name, std::string& path);

// True when the two paths name the same existing file, whatever the
// spelling (relative and absolute, links).
bool sameFile(const std::string& a, const std::string& b);

// Opens a donation list for reading; null, with errno set, for a file that
// cannot be opened and for a folder (EISDIR), which fopen would open and
// then read as empty.
FILE* openDonationList(const std::string& path);

// The donation lists read in this run, known by device and inode, so that
// no list is read twice under two spellings of its name.  Records the open
// list pFile and returns true; when the same file was recorded before, gives
// an arguments error naming path and returns false: it must not be read.
bool rememberDonationList(FILE* pFile, const std::string& path);
// Forgets every list recorded, for a fresh start with an empty donor table.
void forgetDonationLists();
// Forgets the open list pFile, recorded by rememberDonationList, whose
// reading was taken back: it may be read again.
void forgetDonationList(FILE* pFile);

#endif

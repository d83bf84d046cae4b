// The report file of a batch run: the file that the message channel writes
// the report and its messages to, headed by the version banner.
#ifndef QUINDLE_CORE_REPORTFILE_H
#define QUINDLE_CORE_REPORTFILE_H

// Closes any report file, then opens pReportFileName for writing as the
// channel's report file (standard output itself when the file named is the
// one standard output writes to) and writes the version banner through the
// host hook reportVersionInfo.  False, with no report file, when the file
// cannot be opened; the caller reports it.
bool reportFileOpen(const char* pReportFileName);

// Closes the report file, if any (never standard output), reporting a
// failed write or close; the channel has no report file afterwards.
void reportFileClose();

#endif

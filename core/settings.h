// The user's settings for an analysis: the final Form 990 year, the
// organisation's first year, the month in which tax years begin, whether
// the report holds the Schedule A worksheet, which Part of Schedule A the
// organisation files, whether the return is in whole dollars and Form 990
// Part VIII line 1h for Schedule B.
//
// The command line and the window's controls write them; the analysis
// (analysis.h) reads them and never writes them, and the donor table reads
// its amounts by tax years of the fiscal start.  Emptying the donor table
// leaves them as they are.
#ifndef QUINDLE_CORE_SETTINGS_H
#define QUINDLE_CORE_SETTINGS_H

constexpr int windowYears = 5; // the tax years of an analysis: the final year and the four before

// The Part of Schedule A that the worksheet section and its CSV file hold.
enum ScheduleParts_t : unsigned {
    ScheduleBothParts, // both: not chosen
    SchedulePartII,    // Part I line 5, 7 or 8: section 170(b)(1)(A)(iv) or (vi)
    SchedulePartIII,   // Part I line 10: section 509(a)(2)
};

struct Settings_t {
    // The final Form 990 year, a tax year named by the calendar year it
    // begins in; -1: the latest tax year whose amounts do not sum to zero.
    long finalYear = -1;
    // The organisation's first tax year as a section 501(c)(3)
    // organisation, for the first-five-years boxes of the worksheet; -1: not
    // given.  Any value: the analysis checks it against the final year.
    long firstYear = -1;
    // The first month (1 to 12) of every tax year: 1 makes tax years
    // calendar years.  Only settingsSetFiscalStart changes it.
    int fiscalStart = 1;
    // Whether the report holds the Schedule A worksheet.
    bool worksheet = false;
    // The Part the organisation files; both when not chosen.
    ScheduleParts_t parts = ScheduleBothParts;
    // Whether the worksheet is in whole dollars, as the return is filed.
    bool wholeDollars = false;
    // Form 990 Part VIII line 1h (contributions, gifts, grants), in cents,
    // for Schedule B; -1: not given (the lists' contributions are taken).
    long contributions = -1;
};

extern Settings_t settings;

// Sets the month (1 to 12) in which every tax year begins; a month outside
// 1 to 12 is refused (false) and the start stays.  Every total read from
// the donor table follows the start at once.
bool settingsSetFiscalStart(int month);

// Puts every setting back as at program start.  For tests and fuzzing,
// which need a fresh process state per case.
void settingsReset();

#endif

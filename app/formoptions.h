// The settings of the Schedule A worksheet as the command line gives them
// (--form, --firstYear, --fiscalStart, --part, --wholeDollars and, for its
// Schedule B, --contributions), shared by the batch run and the window
// program.
#ifndef QUINDLE_APP_FORMOPTIONS_H
#define QUINDLE_APP_FORMOPTIONS_H

#include <wx/cmdline.h>

#include "settings.h"

// The Parts of Schedule A as --part names them (in any letter case) and as
// the window offers them, in the order offered.
struct FormPartChoice {
    const char* option; // the value of --part; null: none names it
    const char* label;  // in the window
    ScheduleParts_t parts;
};
constexpr int formPartChoiceCount = 3;
extern const FormPartChoice formPartChoices[formPartChoiceCount];

// Sets the worksheet's settings (settings.h) from the options the parser
// found: --form turns the worksheet on, --wholeDollars puts it in whole
// dollars, --fiscalStart=MONTH sets the month
// in which tax years begin, --firstYear=YEAR the organisation's first year
// (which the analysis checks against the final year), --part=II or III the
// Part of Schedule A the worksheet holds, --contributions=AMOUNT Form 990
// Part VIII line 1h in dollars ("$250,000.00", "250000": a dollar sign and
// commas between groups of three digits allowed).  A month outside 1 to
// 12, a first year below 1 (no year at all), a Part other than II or III
// (in any letter case) and an amount that is no such number of dollars, or
// is below zero, are each an arguments error naming the value, and that
// setting stays as it was.  Returns false when a value was refused.
bool formOptionsApply(const wxCmdLineParser& parser);

#endif

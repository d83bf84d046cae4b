// The settings of the Schedule A worksheet as the command line gives them
// (--form, --firstYear, --fiscalStart), shared by the batch run and the
// window program, and the check of the first year against the final year
// that both make before an analysis.
#ifndef QUINDLE_APP_FORMOPTIONS_H
#define QUINDLE_APP_FORMOPTIONS_H

#include <wx/cmdline.h>

// Sets the core's worksheet settings from the options the parser found:
// --form turns the worksheet on, --fiscalStart=MONTH sets the month in which
// tax years begin, --firstYear=YEAR the organisation's first year.  A month
// outside 1 to 12, a first year below 1 (no year at all) and a first year
// after the final year already set are each an arguments error naming the
// value, and that setting stays as it was.  Returns false when a value was
// refused.
bool formOptionsApply(const wxCmdLineParser& parser);

// Whether firstYear may go with finalYear (either of them -1: not given).
// When the first year comes after the final year: an arguments error naming
// both, and false.  Changes no setting; the caller takes the first year as
// not given for that analysis.
bool formOptionsFirstYearFits(long firstYear, long finalYear);

#endif

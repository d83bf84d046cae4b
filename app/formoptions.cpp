// The worksheet settings of the command line (see formoptions.h).  Each
// refused value is named in an arguments error of the message channel and
// leaves the core's setting as it was: calendar years, no first year.
#include "formoptions.h"

#include "form990data.h"
#include "messages.h"

bool formOptionsApply(const wxCmdLineParser& parser) {
    bool accepted = true;
    if (parser.Found("form")) form990setWorksheet(true);

    long month = 0;
    if (parser.Found("fiscalStart", &month)) {
        // Checked as a long: a cast to int could make a month of a huge value.
        if (month < 1 || month > 12 || !form990setFiscalStart(static_cast<int>(month))) {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "The month %ld given with --fiscalStart is not one of 1 to 12; tax years begin in month %d",
                        month, form990getFiscalStart());
            accepted = false;
        }
    }

    long year = 0;
    if (parser.Found("firstYear", &year)) {
        if (year < 1) {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "The first year %ld given with --firstYear is not a year; it is taken as not given", year);
            accepted = false;
        } else if (!formOptionsFirstYearFits(year, form990getFinalYear())) {
            accepted = false;
        } else {
            form990setFirstYear(year);
        }
    }
    return accepted;
}

bool formOptionsFirstYearFits(long firstYear, long finalYear) {
    if (!form990firstYearIsAfterFinal(firstYear, finalYear)) return true;
    messagesSay(MessageTypeArgumentRead, 0, -1,
                "The first year %ld comes after the final year %ld; the worksheet takes it as not given", firstYear,
                finalYear);
    return false;
}

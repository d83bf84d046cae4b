// The worksheet settings of the command line (see formoptions.h).  Each
// refused value is named in an arguments error of the message channel and
// leaves the setting as it was: calendar years, no first year, both Parts,
// line 1h from the lists.
#include "formoptions.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "classifier.h"
#include "messages.h"
#include "settings.h"

const FormPartChoice formPartChoices[formPartChoiceCount] = {
    {"II", "Part II: 170(b)(1)(A)(vi)", SchedulePartII}, // Part I line 5, 7 or 8
    {"III", "Part III: 509(a)(2)", SchedulePartIII},     // Part I line 10
    {nullptr, "Both", ScheduleBothParts},                // not chosen
};

namespace {

// Dollars as a return writes them, zero or more: digits with at most one
// point, after an optional dollar sign, commas allowed between groups of
// three digits of the whole dollars ("$250,000.00", "250000", "12.5").
bool readDollars(const std::string& given, long& cents) {
    std::string text = given.compare(0, 1, "$") == 0 ? given.substr(1) : given;
    size_t point = std::min(text.find('.'), text.size());
    if (text.find(',') != std::string::npos) {
        // d,ddd,ddd: a comma before every third digit from the point.
        for (size_t i = 0; i < point; ++i) {
            bool commaHere = i != 0 && (point - i) % 4 == 0;
            if ((text[i] == ',') != commaHere) return false;
        }
        text.erase(std::remove(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), ','),
                   text.begin() + static_cast<std::ptrdiff_t>(point));
    }
    return text.compare(0, 1, "-") != 0 && classifierParseAmount(text.c_str(), cents);
}

} // namespace

bool formOptionsApply(const wxCmdLineParser& parser) {
    bool accepted = true;
    if (parser.Found("form")) settings.worksheet = true;
    if (parser.Found("wholeDollars")) settings.wholeDollars = true;

    long month = 0;
    if (parser.Found("fiscalStart", &month)) {
        // Checked as a long: a cast to int could make a month of a huge value.
        if (month < 1 || month > 12 || !settingsSetFiscalStart(static_cast<int>(month))) {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "The month %ld given with --fiscalStart is not one of 1 to 12; tax years begin in month %d",
                        month, settings.fiscalStart);
            accepted = false;
        }
    }

    wxString part;
    if (parser.Found("part", &part)) {
        std::string given(part.utf8_str().data());
        bool known = false;
        for (const FormPartChoice& choice : formPartChoices) {
            if (choice.option == nullptr || strcasecmp(given.c_str(), choice.option) != 0) continue;
            settings.parts = choice.parts;
            known = true;
        }
        if (!known) {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "The Part \"%s\" given with --part is not II or III; the worksheet holds both Parts",
                        given.c_str());
            accepted = false;
        }
    }

    wxString contributions;
    if (parser.Found("contributions", &contributions)) {
        std::string given(contributions.utf8_str().data());
        long cents = 0;
        if (readDollars(given, cents)) {
            settings.contributions = cents;
        } else {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "The amount \"%s\" given with --contributions is not an amount of dollars of zero or more; "
                        "Schedule B takes Form 990 Part VIII line 1h from the lists",
                        given.c_str());
            accepted = false;
        }
    }

    long year = 0;
    if (parser.Found("firstYear", &year)) {
        if (year < 1) {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "The first year %ld given with --firstYear is not a year; it is taken as not given", year);
            accepted = false;
        } else {
            settings.firstYear = year;
        }
    }
    return accepted;
}

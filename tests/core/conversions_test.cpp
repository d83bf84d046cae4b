// Date, money and percent conversions of the messages module.
//
// Dates are compared with what mktime gives for 00:00:01 local time on the
// expected day, so the tests hold in any time zone.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "messages.h"
#include "reader_support.h" // localDate
#include "test_hooks.h"

namespace {

// Whether t is 00:00:01 local time on the day that year-month-day names
// once months and days beyond their range are carried over.
bool isLocalDayStart(time_t t, int year, int month, int day) {
    struct tm day1;
    std::memset(&day1, 0, sizeof day1);
    day1.tm_mday = day;
    day1.tm_mon = month - 1;
    day1.tm_year = year - 1900;
    timegm(&day1);
    struct tm back;
    if (localtime_r(&t, &back) == nullptr) return false;
    return back.tm_year == day1.tm_year && back.tm_mon == day1.tm_mon && back.tm_mday == day1.tm_mday &&
           back.tm_hour == 0 && back.tm_min == 0 && back.tm_sec == 1;
}

struct DateCase {
    const char* text;
    int year, month, day; // year 0: not a date, converts to 0
};

time_t expectedTime(const DateCase& c) { return c.year == 0 ? 0 : localDate(c.year, c.month, c.day); }

// None of these reports anything.
const DateCase dateCases[] = {
    {"12/25/2020", 2020, 12, 25},
    {"12/25/20", 2020, 12, 25},
    {"25 Dec 2020", 2020, 12, 25},
    {"25 december 2020", 2020, 12, 25},
    {"25-DEC-2020", 2020, 12, 25},
    {"25-December-2020", 2020, 12, 25},
    {"25-December-20", 2020, 12, 25},
    {"25 Dec 20", 2020, 12, 25},
    {"25 Decx 2020", 2020, 12, 25},
    {" 12/25/2020", 2020, 12, 25},
    {"12/25/2020 10:30", 2020, 12, 25},
    {"12/25/2020 10:30 AM", 2020, 12, 25},
    {"12/25/2020  10:30", 2020, 12, 25},
    {"25  Dec  2020", 2020, 12, 25},    // four separators: read as it stands
    {"25  December  2020", 0, 0, 0},    // ... and then "ember" is no year
    {"12-25-2020", 0, 0, 0},
    {"12.25.2020", 0, 0, 0},
    {"5/2020", 0, 0, 0},
    {"December 25, 2020", 0, 0, 0},
    {"25 Xyz 2020", 0, 0, 0},
    {"25 Dec", 0, 0, 0},
    {"", 0, 0, 0},
    {"Dec", 0, 0, 0},
    // Year, month and day with hyphens, with a time or without; a year of
    // two digits is no such date (day-month-year exports write 25-12-20).
    {"2020-12-25", 2020, 12, 25},
    {"2020-12-5", 2020, 12, 5},
    {"2020-1-05", 2020, 1, 5},
    {" 2020-12-25", 2020, 12, 25},
    {"2020-12-25 10:30", 2020, 12, 25},
    {"2020-12-25T10:30:00", 2020, 12, 25},
    {"2020-12-25T10:30:00Z", 2020, 12, 25},
    {"2020-12-25 ", 2020, 12, 25},
    {"1920-12-25", 2020, 12, 25}, // the year rule of the other shapes
    {"3000-12-31", 3000, 12, 31},
    {"2020-12-25x", 0, 0, 0},
    {"2020-12-25t10:30", 0, 0, 0},
    {"2020-12-255", 0, 0, 0},
    {"2020-123-25", 0, 0, 0},
    {"2020/12/25", 0, 0, 0},
    {"2020-12", 0, 0, 0},
    {"25-12-20", 0, 0, 0},
    {"20-12-25", 0, 0, 0},
    {"+2020-12-25", 0, 0, 0},
    {"-2020-12-25", 0, 0, 0},
    {"2020--12-25", 0, 0, 0},
    {"99999999999-1-1", 0, 0, 0},
    // A day that no calendar has is no date, in every shape: never carried
    // over into another month or year.
    {"2/30/2021", 0, 0, 0},
    {"13/1/2020", 0, 0, 0},
    {"13/45/2021", 0, 0, 0},
    {"25/12/2020", 0, 0, 0},
    {"0/15/2021", 0, 0, 0},
    {"1/0/2021", 0, 0, 0},
    {"4/31/2021", 0, 0, 0},
    {"-1/15/2021", 0, 0, 0},
    {"1/-15/2021", 0, 0, 0},
    {"31 Apr 2021", 0, 0, 0},
    {"0 Jan 2021", 0, 0, 0},
    {"32-Dec-2020", 0, 0, 0},
    {"2021-02-29", 0, 0, 0},
    {"2021-13-01", 0, 0, 0},
    {"2021-00-10", 0, 0, 0},
    {"2021-04-31", 0, 0, 0},
    {"12/25/-5", 0, 0, 0},
    {"25 Dec -5", 0, 0, 0},
    {"1/1/-0", 2000, 1, 1}, // minus zero is zero
    // Leap days that are real: every fourth year, every fourth century.
    {"2/29/2020", 2020, 2, 29},
    {"2/29/00", 2000, 2, 29},
    {"29 Feb 2024", 2024, 2, 29},
    {"2024-02-29", 2024, 2, 29},
    {"2/29/2400", 2400, 2, 29},
    {"2/29/2100", 0, 0, 0},
    {"2/29/2021", 0, 0, 0},
    {"2/28/2021", 2021, 2, 28},
    {"12/31/2021", 2021, 12, 31},
    {"31 Jan 2021", 2021, 1, 31},
    // Two-digit years and four-digit years below 1950 land in 1950 to 2049.
    {"6/1/70", 1970, 6, 1},
    {"1/1/69", 0, 0, 0},
    {"12/31/69", 0, 0, 0},
    {"1/1/0", 2000, 1, 1},
    {"1/1/49", 2049, 1, 1},
    {"1/1/50", 0, 0, 0},
    {"1/1/99", 1999, 1, 1},
    {"1/1/1900", 2000, 1, 1},
    {"1/1/1920", 2020, 1, 1},
    {"1/1/1949", 2049, 1, 1},
    {"1/1/1950", 0, 0, 0},
    {"1/1/2050", 2050, 1, 1},
    // The calendar ends with the year 3000.
    {"12/31/3000", 3000, 12, 31},
    {"1/2/3001", 0, 0, 0},
    // Numbers far beyond any date.
    {"1/1/99999999999", 0, 0, 0},
    {"1/1/-99999999999", 0, 0, 0},
    {"99999999999/1/2020", 0, 0, 0},
    {"1/99999999999/2020", 0, 0, 0},
    {"1/-99999999999/2020", 0, 0, 0},
    {"2147483648/2147483648/2147483648", 0, 0, 0},
    {"-2147483649/1/2020", 0, 0, 0},
    {"1 Jan 99999999999", 0, 0, 0},
    {"99999999999 Jan 2020", 0, 0, 0},
    {"1/1/999999999999999999999999999999", 0, 0, 0},
    {"-999999999999999999999999999999/1/2020", 0, 0, 0},
    {"999999999999999999999999999999 Jan 2020", 0, 0, 0},
};

class DateTest : public CoreTest {};

TEST_F(DateTest, ConvertsEachShapeToLocalTimeWithoutMessages) {
    for (const DateCase& c : dateCases) {
        EXPECT_EQ(convertDateToUnixTime(c.text, 7, 120), expectedTime(c)) << '"' << c.text << '"';
    }
    EXPECT_EQ(messagesErrorCount, 0);
    EXPECT_TRUE(testHooks.pieces.empty());
    EXPECT_EQ(reportText(), "");
}

// Results must not depend on which dates were converted before (mktime
// results are remembered): convert every day of many years, more than are
// remembered at once, forward and then backward; months and days beyond
// the calendar are no dates.
TEST_F(DateTest, ResultsDoNotDependOnOrder) {
    std::vector<std::string> texts;
    std::vector<time_t> expected;
    for (int year = 1968; year <= 2101; ++year) {
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 32; ++day) {
                time_t t = localDate(year, month, day);
                // A day that the zone skipped, or whose midnight it skipped,
                // has no single answer.
                if (t != -1 && !isLocalDayStart(t, year, month, day)) continue;
                // A day that the calendar carries over is no date.
                struct tm back;
                if (t != -1 && localtime_r(&t, &back) != nullptr && (back.tm_mon != month - 1 || back.tm_mday != day))
                    t = 0;
                texts.push_back(std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year));
                expected.push_back(t < 0 ? 0 : t);
            }
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(convertDateToUnixTime(texts[i].c_str(), 0, -1), expected[i]) << texts[i];
    for (size_t i = texts.size(); i-- > 0;) ASSERT_EQ(convertDateToUnixTime(texts[i].c_str(), 0, -1), expected[i]) << texts[i];
}

// A day's time is found from the zone's offset where the day starts at
// 00:00:01, and as mktime finds it elsewhere: in zones (given as rules, so
// that no zone file is needed) whose midnight is skipped once a year, or
// comes twice, or that lie far from UTC, every day from 1969 to 2040
// converts to a time on that day, or is refused, just as mktime's time is.
TEST_F(DateTest, EveryDayLandsOnItsDayInAnyZone) {
    const char* zones[] = {
        "UTC0",
        "AAA3BBB,M10.3.0/0,M2.3.0/0", // summer time from midnight: 00:00 to 01:00 skipped
        "CCC3DDD,M3.2.0/0,M11.1.0/1", // summer time ends at 01:00: 00:00 to 01:00 twice
        "EEE-14",                     // as Kiritimati
        "FFF12",                      // as Baker Island
        "GGG-5:30HHH,M4.1.0/0,M9.5.0/0",
    };
    const char* pOldZone = std::getenv("TZ");
    std::string oldZone = pOldZone ? pOldZone : "";
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        messagesReset(); // no time remembered from another zone
        for (int year = 1969; year <= 2040; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 31; ++day) {
                    time_t expected = localDate(year, month, day);
                    struct tm expectedDay, gotDay;
                    bool exists = expected > 0 && localtime_r(&expected, &expectedDay) != nullptr &&
                                  expectedDay.tm_mon == month - 1 && expectedDay.tm_mday == day;
                    std::string text = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
                    time_t got = convertDateToUnixTime(text.c_str(), 0, -1);
                    ASSERT_EQ(got != 0, exists) << text;
                    if (got == 0) continue;
                    ASSERT_NE(localtime_r(&got, &gotDay), nullptr);
                    ASSERT_EQ(gotDay.tm_year, expectedDay.tm_year) << text;
                    ASSERT_EQ(gotDay.tm_mon, expectedDay.tm_mon) << text;
                    ASSERT_EQ(gotDay.tm_mday, expectedDay.tm_mday) << text;
                }
            }
        }
    }
    if (pOldZone)
        setenv("TZ", oldZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    messagesReset();
}

TEST_F(DateTest, FirstAndRepeatedConversionAgree) {
    // A day that no other test converts, in both shapes.
    time_t expected = localDate(2987, 7, 17);
    EXPECT_EQ(convertDateToUnixTime("17 Jul 2987", 0, -1), expected);
    EXPECT_EQ(convertDateToUnixTime("7/17/2987", 0, -1), expected);
    EXPECT_EQ(convertDateToUnixTime("17-JULY-2987", 0, -1), expected);
}

TEST_F(DateTest, EveryMonthNameInAnyCase) {
    const char* const names[12] = {"Jan", "feb", "MAR", "April", "may", "JUNE",
                                   "jUl", "August", "Sept", "oct", "November", "dEcEmBeR"};
    for (int m = 0; m < 12; ++m) {
        std::string text = std::string("3 ") + names[m] + " 2021";
        EXPECT_EQ(convertDateToUnixTime(text.c_str(), 0, -1), localDate(2021, m + 1, 3)) << text;
    }
}

struct RefusedYearCase {
    const char* text;
    const char* message;
};

TEST_F(DateTest, RefusedYearsAreErrorsAtTheCallersLine) {
    const RefusedYearCase cases[] = {
        {"1/1/1899", "Year '1899' is not allowed, 0-99 or greater than 1900 required"},
        {"1/1/100", "Year '100' is not allowed, 0-99 or greater than 1900 required"},
        {"25 Dec 1899", "Year '1899' is not allowed, 0-99 or greater than 1900 required"},
        {"25-December-1000", "Year '1000' is not allowed, 0-99 or greater than 1900 required"},
        {"1899-12-25", "Year '1899' is not allowed, 0-99 or greater than 1900 required"},
        {"100-1-1T00:00", "Year '100' is not allowed, 0-99 or greater than 1900 required"},
    };
    messagesSetInputFileName("gifts.txt", 4);
    testHooks.windowExists = true;
    int errors = 0;
    for (const RefusedYearCase& c : cases) {
        testHooks.pieces.clear();
        EXPECT_EQ(convertDateToUnixTime(c.text, 17, 230), 0) << c.text;
        EXPECT_EQ(messagesErrorCount, ++errors) << c.text;
        ASSERT_EQ(testHooks.pieces.size(), 1u) << c.text;
        const PanelPiece& piece = testHooks.pieces[0];
        EXPECT_EQ(piece.kind, MessageTypeError);
        EXPECT_EQ(piece.lineNumber, 17);
        EXPECT_EQ(piece.position, 230);
        EXPECT_EQ(piece.text, c.message);
        int fileID = 0;
        long line = 0, position = 0;
        EXPECT_TRUE(messagesLookupError(piece.row, fileID, line, position));
        EXPECT_EQ(fileID, 4);
        EXPECT_EQ(line, 17);
        EXPECT_EQ(position, 230);
    }
    std::string expected;
    for (const RefusedYearCase& c : cases) expected += std::string("gifts.txt:17 ") + c.message + "\n";
    EXPECT_EQ(reportText(), expected);
}

TEST_F(DateTest, RefusedYearOnTheConsoleInBatch) {
    messagesSetInputFileName("gifts.txt", -1);
    std::string out = stdoutOf([] { EXPECT_EQ(convertDateToUnixTime("12/25/1899", 3, -1), 0); });
    EXPECT_EQ(out, "gifts.txt:3 ? ERROR: Year '1899' is not allowed, 0-99 or greater than 1900 required\n");
}

TEST_F(DateTest, UnknownMonthNameIsSilentEvenWithARefusedYear) {
    EXPECT_EQ(convertDateToUnixTime("25 Xyz 1899", 3, -1), 0);
    EXPECT_EQ(messagesErrorCount, 0);
}

struct NormalizeCase {
    const char* text;
    char seperator;
    const char* expected; // null: refused
};

TEST_F(DateTest, NormalizeDate) {
    const NormalizeCase cases[] = {
        {"25 December 2020", ' ', "25 Dec 2020"},
        {"25-Dec-2020", '-', "25 Dec 2020"},
        {"25--2020", '-', "25  2020"},
        {"--", '-', "  "},
        {"12/25/2020 10:30 AM", ' ', "12/25/2020 10: AM"},
        {"12/25/2020", ' ', nullptr},
        {"12/25/2020 10:30", ' ', nullptr},
        {"25  Dec  2020", ' ', nullptr},
        {"a-b-c-d", '-', nullptr},
        {"", ' ', nullptr},
        // A part keeps its first 14 characters and its last.
        {"123456789012345 Dec 2020", ' ', "123456789012345 Dec 2020"},
        {"1234567890123456789Z Dec 2020", ' ', "12345678901234Z Dec 2020"},
        {"25 Dec 2020abcdefghijklmnopqrstuvwxyz", ' ', "25 Dec 2020abcdefghijz"},
        {"aaaaaaaaaaaaaaaaaaaaA bbbbbbbbbbbbbbbbbbbbbbB ccccccccccccccccccccccC", ' ',
         "aaaaaaaaaaaaaaA bbb ccccccccccccccC"}, // the longest text: 35 characters
    };
    for (const NormalizeCase& c : cases) {
        // Exactly the 36 bytes callers must provide, so that a longer write shows.
        std::vector<char> out(36, '#');
        out[35] = '\0';
        const std::string before(out.data());
        char* got = normalizeDate(out.data(), c.text, c.seperator);
        if (c.expected == nullptr) {
            EXPECT_EQ(got, nullptr) << c.text;
            EXPECT_EQ(std::string(out.data()), before) << c.text;
        } else {
            EXPECT_EQ(got, out.data()) << c.text;
            EXPECT_STREQ(out.data(), c.expected) << c.text;
        }
    }
}

// ---------------------------------------------------------------------------

struct MoneyCase {
    long cents;
    int columns;
    std::string expected;
};

// Letter case and white space of ASCII only, whatever the locale: bytes
// beyond ASCII are compared as they are.
TEST(AsciiText, CompareAndSpace) {
    const struct {
        const char* a;
        const char* b;
        size_t n;
        int sign; // of the result
    } comparisons[] = {
        {"director", "DIRECTOR", SIZE_MAX, 0},
        {"Investment", "iNVESTMENT", SIZE_MAX, 0},
        {"dec", "DECEMBER", 3, 0},
        {"dec", "DECEMBER", SIZE_MAX, -1},
        {"date", "dates", SIZE_MAX, -1},
        {"b", "A", SIZE_MAX, 1},
        {"_", "a", SIZE_MAX, -1},       // '_' lies between the capitals and the small letters
        {"\xC4", "\xE4", SIZE_MAX, -1}, // Latin-1 capital and small a with diaeresis: not folded
        {"\xE4", "\xE4", SIZE_MAX, 0},
        {"", "", SIZE_MAX, 0},
        {"abc", "abd", 2, 0},
        {"x", "y", 0, 0},
    };
    for (const auto& c : comparisons) {
        int result = messagesAsciiCompare(c.a, c.b, c.n);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b << " " << c.n;
    }
    for (char c : std::string(" \t\n\v\f\r")) EXPECT_TRUE(messagesAsciiSpace(c)) << static_cast<int>(c);
    for (char c : std::string("x0_\x85\xA0")) EXPECT_FALSE(messagesAsciiSpace(c)) << static_cast<int>(c);
    EXPECT_FALSE(messagesAsciiSpace('\0'));
}

TEST(MoneyToString, Table) {
    const MoneyCase cases[] = {
        {123456, 0, "$1234.56"},
        {123456, 12, "    $1234.56"},
        {123456, 8, "$1234.56"},
        {0, 0, "$0.00"},
        {0, 12, "       $0.00"},
        {-5, 0, "-$0.05"},
        {-99, 0, "-$0.99"},
        {-100, 10, "    -$1.00"},
        {-123456, 0, "-$1234.56"},
        {-123456, 12, "   -$1234.56"},
        {123456789, 5, "$1234567.89"},
        {7, -3, "$0.07"},
        {12345678901234567L, 12, "$123456789012345.67"},
        {LONG_MAX, 0, "$92233720368547758.07"},
        {LONG_MIN, 0, "-$92233720368547758.08"},
        {LONG_MIN, 30, "        -$92233720368547758.08"},
        {5, 63, std::string(58, ' ') + "$0.05"},
    };
    for (const MoneyCase& c : cases) EXPECT_EQ(moneyToString(c.cents, c.columns), c.expected) << c.cents;
}

struct PercentCase {
    long portion;
    long total;
    int columns;
    const char* expected;
};

TEST(PercentToString, Table) {
    const PercentCase cases[] = {
        {1, 3, 0, "33.3%"},
        {2, 3, 0, "66.6%"},
        {3, 3, 0, "100.0%"},
        {1, 3, 8, "   33.3%"},
        {5, 0, 0, "--"},
        {5, 0, 8, "      --"},
        {1, 1, 0, "100.0%"},
        {1, 3000, 0, "0.0%"},
        {0, 5, 0, "0.0%"},
        {2, 1, 0, "200.0%"},
        {3335, 10000, 0, "33.3%"},
        {-1, 3, 0, "-33.3%"},
        {1, -3, 8, "  -33.3%"},
        // Amounts far beyond 32 bits: the product must not overflow.
        {900000000000000000L, 1000000000000000000L, 0, "90.0%"},
        {1000000000000000000L, 3000000000000000000L, 10, "     33.3%"},
        {LONG_MAX, LONG_MAX, 0, "100.0%"},
        {LONG_MIN, LONG_MIN, 0, "100.0%"},
        {LONG_MAX - 1, LONG_MAX, 0, "99.9%"},
    };
    for (const PercentCase& c : cases)
        EXPECT_STREQ(percentToString(c.portion, c.total, c.columns), c.expected) << c.portion << " of " << c.total;
}

TEST(PercentToString, ExtremeRatiosGiveSomeText) {
    const long values[] = {LONG_MIN, LONG_MIN + 1, -1, 1, LONG_MAX};
    for (long portion : values)
        for (long total : values) EXPECT_GT(std::strlen(percentToString(portion, total, 12)), 0u);
}

TEST(PercentToString, MoneyAndPercentTextsCanBeUsedTogether) {
    const char* money = moneyToString(125000, 12);
    const char* percent = percentToString(1, 3, 8);
    EXPECT_STREQ(money, "    $1250.00");
    EXPECT_STREQ(percent, "   33.3%");
}

struct GreaterCase {
    int pctTenths;
    long portion;
    long total;
    bool expected;
};

TEST(PercentIsGreater, Table) {
    const GreaterCase cases[] = {
        {333, 1, 3, false},
        {333, 333, 1000, false},
        {333, 334, 1000, true},
        {333, 3335, 10000, false},
        {333, 3340, 10000, true},
        {100, 101, 1000, true},
        {100, 100, 1000, false},
        {100, 1001, 10000, false},
        {0, 5, 0, false},
        {0, 0, 5, false},
        {0, 1, 1000, true},
        {0, 1, 1001, false},
        {333, 334000000000000000L, 1000000000000000000L, true},
        {333, 333999999999999999L, 1000000000000000000L, false},
        {333, LONG_MAX, 1, true},
        {333, LONG_MIN, 1, false},
    };
    for (const GreaterCase& c : cases)
        EXPECT_EQ(percentIsGreater(c.pctTenths, c.portion, c.total), c.expected)
            << c.pctTenths << ": " << c.portion << " of " << c.total;
}

} // namespace

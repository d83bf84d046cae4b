// The line classifier: how each shape of line is understood, what it
// reports, and what reaches the donor table.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "analysis.h"
#include "donortable_internal.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"
#include "reader_support.h"
#include "test_hooks.h"

namespace {

class ClassifierTest : public CoreTest {};

struct LineCase {
    const char* line;
    long lineNumber;
    LineProcessingType_t expected;
    std::vector<Seen> messages; // every piece, in order
};

// Each case runs on an empty donor table.
const std::vector<LineCase> lineCases = {
    // Lines without fields, silently.
    {"", 2, LineIsBlank, {}},
    {" \t  \t", 2, LineIsBlank, {}},
    {"  \r", 2, LineIsBlank, {}},
    {"   ! gifts received in 2020", 2, LineIsComment, {}},
    {"!\tName\t12/25/2020\t10", 2, LineIsComment, {}},
    // No name: said, with the amount that no total takes when there is one.
    {"\tDonor A\t12/25/2020\t10", 2, LineWithoutFields,
     {{kWarning, "Line without a name (first) field is ignored: \tDonor A\t12/25/2020\t10"}}},
    {"   \t12/25/2020", 2, LineWithoutFields, {{kWarning, "Line without a name (first) field is ignored:    \t12/25/2020"}}},
    {"\t3/5/2025\t$20.00", 2, LineWithoutFields,
     {{kWarning, "Line without a name: its amount $20.00 is in no total: \t3/5/2025\t$20.00"}}},
    {"\t3/5/2025\t\"$1,250.5\"\tmemo", 2, LineWithoutFields,
     {{kWarning, "Line without a name: its amount $1250.50 is in no total: \t3/5/2025\t\"$1,250.5\"\tmemo"}}},
    {"\t3/5/2025\t-12", 2, LineWithoutFields,
     {{kWarning, "Line without a name: its amount -$12.00 is in no total: \t3/5/2025\t-12"}}},
    {"\t3/5/2025\t12a", 2, LineWithoutFields, {{kWarning, "Line without a name (first) field is ignored: \t3/5/2025\t12a"}}},

    // A name and nothing else.
    {"Donations 2020", 1, LineIsError,
     {{kError, "Name field Donations 2020 with no other fields on line: Donations 2020"}}},
    {"Donor A\t", 2, LineIsError, {{kError, "Name field Donor A\t with no other fields on line: Donor A\t"}}},
    {"x ! y", 2, LineIsError, {{kError, "Name field x ! y with no other fields on line: x ! y"}}},

    // Column titles and second fields that are no date.
    {"Name\tDate\tAmount", 1, LineIsIgnored,
     {{kInfo, "Ignoring line which looks like names for the columns: Name\tDate\tAmount"}}},
    {"Name\tDATE", 7, LineIsIgnored, {{kInfo, "Ignoring line which looks like names for the columns: Name\tDATE"}}},
    {"Name\tWhen\tAmount", 1, LineIsIgnored, {{kInfo, "Date field on first line 'When' is probably a header"}}},
    {"Name\tWhen\tAmount", 2, LineIsIgnored, {{kError, "Date has improper format: 'When'"}}},
    {"City Arts Council\tGovernment \t", 2, LineIsIgnored, {{kError, "Date has improper format: 'Government '"}}},
    {"Someone\tDONOR", 2, LineIsIgnored, {{kError, "Date has improper format: 'DONOR'"}}},
    {"Donor A\t1/1/1850\t10", 3, LineIsIgnored,
     {{kError, "Year '1850' is not allowed, 0-99 or greater than 1900 required"},
      {kError, "Date has improper format: '1/1/1850'"}}},

    // Empty second or third fields.
    {"Donor A\t\t100", 2, LineEmptyField2, {{kError, "The date (second) field is blank: Donor A\t\t100"}}},
    {"Donor A\t  \"\" \t100", 2, LineEmptyField2, {{kError, "The date (second) field is blank: Donor A\t  \"\" \t100"}}},
    {"Donor A\t12/25/2020", 2, LineInvalidAmount, {{kError, "Value field is empty"}}},
    {"Donor A\t12/25/2020\t", 2, LineInvalidAmount, {{kError, "Value field is empty"}}},
    {"Donor A\t12/25/2020\r", 2, LineInvalidAmount, {{kError, "Value field is empty"}}},
    {"Donor A\t12/25/2020\t $ \t5", 2, LineInvalidAmount, {{kError, "Value field is empty"}}},
    {"Donor A\t12/25/2020\t$", 2, LineInvalidAmount, {{kError, "Value field is empty"}}},

    // Funding lines.
    {"Donor A\t12/25/2020\t$1,250.00", 2, LineIsFundingAmount, {}},
    {"Donor A\t12/25/2020\t5", 2, LineIsFundingAmount, {}},
    {"Donor A\t25-Dec-20\t10", 2, LineIsFundingAmount, {}},
    {"Donor A\t12/25/2020\t10\tmemo: spring appeal\tmore", 2, LineIsFundingAmount, {}},
    {"Donor A\t12/25/2020\t10\r", 2, LineIsFundingAmount, {}},
    {"  Donor A\t  \"12/25/2020\"\t\"$10\"", 2, LineIsFundingAmount, {}},
    {"Donor A\t1/1/2156\t10", 2, LineIsFundingAmount, {{kError, "Invalid year 2156 for donor Donor A"}}},
    {"Ann Lee\t2020-12-25\t100", 1, LineIsFundingAmount, {}}, // no header on line 1
    {"Ann Lee\t2020-12-25 10:30\t100", 2, LineIsFundingAmount, {}},

    // Days that no calendar has, as any unreadable date.
    {"Ann Lee\t13/45/2021\t100", 1, LineIsIgnored, {{kInfo, "Date field on first line '13/45/2021' is probably a header"}}},
    {"Ann Lee\t25/12/2020\t100", 2, LineIsIgnored, {{kError, "Date has improper format: '25/12/2020'"}}},
    {"Ann Lee\t2021-02-29\t100", 2, LineIsIgnored, {{kError, "Date has improper format: '2021-02-29'"}}},
    {"Ann Lee\t12/25/-5\t100", 2, LineIsIgnored, {{kError, "Date has improper format: '12/25/-5'"}}},

    // Quotation marks in the name.
    {"\"Donor A\"\t12/25/2020\t10", 2, LineIsFundingAmount,
     {{kWarning, "Ignoring quotation marks around the name field: 'Donor A'"}}},
    {"Donor \"A\"\t12/25/2020\t10", 2, LineIsFundingAmount,
     {{kError, "Name field has an ignored quotation mark BUT not a quote at both ends: 'Donor A'"}}},
    {"  \"Donor A\"\t12/25/2020\t10", 2, LineIsFundingAmount,
     {{kError, "Name field has an ignored quotation mark BUT not a quote at both ends: 'Donor A'"}}},
    {"\"\"\t12/25/2020\t10", 2, LineIsFundingAmount,
     {{kError, "The Name (first) field can not be blank: \"\"\t12/25/2020\t10"},
      {kWarning, "Ignoring quotation marks around the name field: ''"},
      {kBug, "Donor name must not be blank in findOrCreateDonor"}}},

    // Values that are no number.
    // One message for the field, at its first fault.
    {"Donor A\t12/25/2020\t12a", 2, LineInvalidAmount,
     {{kError, "Character a (0x61) in value '12' is not a number on line: Donor A\t12/25/2020\t12a"}}},
    {"Donor A\t12/25/2020\tabc", 2, LineInvalidAmount,
     {{kError, "Character a (0x61) in value '' is not a number on line: Donor A\t12/25/2020\tabc"}}},
    {"Donor A\t12/25/2020\t1\xE9", 2, LineInvalidAmount,
     {{kError, "Character \xE9 (0xffffffe9) in value '1' is not a number on line: Donor A\t12/25/2020\t1\xE9"}}},
    {"Donor A\t12/25/2020\t12-5", 2, LineInvalidAmount,
     {{kError, "Amount '12-5' contains or is followed by a non-numeric character"}}},
    {"Donor A\t12/25/2020\t.50", 2, LineIsError,
     {{kError, "Amount '.50' is not a valid number on line 2: Donor A\t12/25/2020\t.50"}}},
    {"Donor A\t12/25/2020\t1.2.3", 2, LineIsError,
     {{kError, "Amount '1.2.3' is not a valid number on line 2: Donor A\t12/25/2020\t1.2.3"}}},
    {"Donor A\t12/25/2020\t12..5", 2, LineIsError,
     {{kError, "Amount '12..5' is not a valid number on line 2: Donor A\t12/25/2020\t12..5"}}},
    {"Donor A\t12/25/2020\t$1,250.00.", 2, LineIsError,
     {{kError, "Amount '1250.00.' is not a valid number on line 2: Donor A\t12/25/2020\t$1,250.00."}}},
    {"Donor A\t12/25/2020\t0.004", 2, LineZeroAmount,
     {{kWarning, "An amount of exactly zero is unexpected for a source of revenue."}}},
    {"Donor A\t12/25/2020\t-", 4, LineIsError,
     {{kError, "Amount '-' is not a valid number on line 4: Donor A\t12/25/2020\t-"}}},
    {"Donor A\t12/25/2020\t-.5", 2, LineIsError,
     {{kError, "Amount '-.5' is not a valid number on line 2: Donor A\t12/25/2020\t-.5"}}},
    {"Donor A\t12/25/2020\t$1234567890123456", 2, LineIsError,
     {{kError, "Amount '1234567890123456' is not a valid number on line 2: Donor A\t12/25/2020\t$1234567890123456"}}},
    {"Donor A\t12/25/2020\t1.1234567890123456", 2, LineIsError,
     {{kError,
       "Amount '1.1234567890123456' is not a valid number on line 2: Donor A\t12/25/2020\t1.1234567890123456"}}},
    {"Donor A\t12/25/2020\t0.00", 2, LineZeroAmount,
     {{kWarning, "An amount of exactly zero is unexpected for a source of revenue."}}},
    {"Donor A\t12/25/2020\t-0", 2, LineZeroAmount,
     {{kWarning, "An amount of exactly zero is unexpected for a source of revenue."}}},

    // Keyword lines.
    {"City Arts Council\tgovernment", 2, LineIsSourceType, {}},
    {"City Arts Council\t\"NOT_UNRELATED\"", 2, LineIsSourceType, {}},
    {"\"\"\tCharity", 2, LineIsSourceType,
     {{kError, "The Name (first) field can not be blank: \"\"\tCharity"},
      {kBug, "Donor name must not be blank in findOrCreateDonor"}}},

    // Past the first 150 characters.
    {"Donor A, a name that goes on and on without ever reaching a tab, as a title line might when it "
     "describes the whole list at great length, line after line",
     2, LineIsError, {{kError, "Expected fields not found in the first 150 characters of the input line."}}},
};

TEST_F(ClassifierTest, ClassifiesEachShapeOfLineWithItsMessages) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(testing::Message() << "line " << c.lineNumber << ": \"" << c.line << "\"");
        analysisReset();
        testHooks.pieces.clear();
        EXPECT_EQ(processLine(c.line, c.lineNumber, -1), c.expected);
        EXPECT_EQ(seenMessages(), c.messages);
        for (const PanelPiece& piece : testHooks.pieces) EXPECT_EQ(piece.position, -1);
    }
}

struct AmountCase {
    const char* value;
    long cents;
};

const AmountCase amountCases[] = {
    {"$1,250.00", 125000},
    {"5", 500},
    {"12.50", 1250},
    {"12.5", 1250}, // a decimal fraction of a dollar, as spreadsheets write it
    {"12.05", 1205},
    {"0.1", 10},
    {"12.345", 1235}, // past the cents: to the nearest cent, halves away from zero
    {"12.344", 1234},
    {"12.3449999", 1234},
    {"12.3450001", 1235},
    {"12.995", 1300},
    {"0.005", 1},
    {"12.", 1200},
    {"007.05", 705},
    {"1 234", 123400},
    {"\"1,234\"", 123400},
    {"-12.34", -1234},
    {"-12.5", -1250},
    {"-12.345", -1235},
    {"-0.005", -1},
    {"-0.50", -50},
    {"-5", -500},
    {"$-5", -500},
    {"999999999999999.999999999999999", 100000000000000000},
    {"-999999999999999", -99999999999999900},
    {"000000000000001", 100},
};

TEST_F(ClassifierTest, ReadsAmountsAsDollarsAndCentsAndCreditsTheYear) {
    for (const AmountCase& c : amountCases) {
        SCOPED_TRACE(c.value);
        analysisReset();
        testHooks.pieces.clear();
        std::string line = std::string("Donor A\t12/25/2020\t") + c.value;
        EXPECT_EQ(processLine(line.c_str(), 2, -1), LineIsFundingAmount);
        EXPECT_EQ(seenMessages(), std::vector<Seen>{});
        ASSERT_EQ(numberOfDonors, 1u);
        EXPECT_EQ(allDonors[0].totalDonations, c.cents);
        EXPECT_EQ(allDonors[0].yearTotals[2020 - 1900], c.cents);
    }
}

// What a run of lines leaves: each line's classification and every
// message, then each name with its total and its tax years.
struct Outcome {
    std::vector<LineProcessingType_t> kinds;
    std::vector<Seen> messages;
    std::vector<std::string> names;
    bool operator==(const Outcome& o) const { return kinds == o.kinds && messages == o.messages && names == o.names; }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    for (LineProcessingType_t kind : o.kinds) out << kind << " ";
    for (const Seen& seen : o.messages) out << seen << " ";
    for (const std::string& name : o.names) out << "[" << name << "] ";
    return out;
}

// The lines from line 1 on, on an empty table: alone as processLine reads
// them, or as the lines of a list, each at the start of a buffer that goes
// on with bytes that look like more fields.
Outcome classifyRun(const std::vector<std::string>& lines, bool asListLines) {
    analysisReset();
    testHooks.pieces.clear();
    Outcome outcome;
    long number = 0;
    for (const std::string& text : lines) {
        ++number;
        if (!asListLines) {
            outcome.kinds.push_back(processLine(text.c_str(), number, -1));
            continue;
        }
        std::string buffer = text + std::string(1, '\0');
        while (buffer.size() < text.size() + recordSlack) buffer += "\t1/1/2001\t$9\t\r\n";
        ListRecord line{number, number, buffer.c_str(), text.size(), 0, text.size(), 0};
        outcome.kinds.push_back(classifyRecord(line, -1));
    }
    outcome.messages = seenMessages();
    for (unsigned n = 0; n < numberOfDonors; ++n) {
        const DonorData_t& donor = allDonors[static_cast<int>(n)];
        std::string name = std::string(donor.donorName) + " " + std::to_string(donor.totalDonations);
        for (const YearAmount& year : donor.yearTotals)
            name += " " + std::to_string(year.yearIndex) + ":" + std::to_string(year.amount);
        outcome.names.push_back(name);
    }
    return outcome;
}

// The quick path (a funding line in its common shape, taken from one look
// at its first 64 bytes) against the full scan: the same classification,
// messages and amounts for lines of that shape, for lines just outside it,
// and for lines whose second field or value the quick path reads only in
// part, alone and as the lines of a list.
TEST_F(ClassifierTest, QuickPathAgreesWithTheFullScan) {
    const std::string name60(60, 'n');
    const std::vector<std::vector<std::string>> runs = {
        // The common shape, its amounts and its ends.
        {"Donor A\t12/25/2020\t$1,250.00", "DONOR A\t1/2/2021\t5", "donor a\t01/02/21\t12.5\r"},
        {"Donor A\t12/25/2020\t5\tmemo\tmore", "Donor A\t12/25/2020\t5\n", "Donor A\t12/25/2020\t12.345"},
        {"Donor A\t12/25/2020\t0.004", "Donor A\t12/25/2020\t0.005", "Donor A\t12/25/2020\t$0", "Donor A\t2/2/2\t1."},
        {"Donor A\t12/25/2020\t999999999999999.999999999999999", "Donor A\t12/25/2020\t000000000000001"},
        // Amounts that the quick path leaves to the full reading.
        {"Donor A\t12/25/2020\t1234567890123456", "Donor A\t12/25/2020\t$1,234,567,890,123"},
        {"Donor A\t12/25/2020\t1.2.3", "Donor A\t12/25/2020\t.50", "Donor A\t12/25/2020\t12..5"},
        {"Donor A\t12/25/2020\t$", "Donor A\t12/25/2020\t", "Donor A\t12/25/2020\t1.5$", "Donor A\t12/25/2020\t1.2,5"},
        {"Donor A\t12/25/2020\t12a", "Donor A\t12/25/2020\t-5", "Donor A\t12/25/2020\t\"5\"",
         "Donor A\t12/25/2020\t5 "},
        // Dates: read directly, refused, or left to the full conversion.
        {"Donor A\t1/1/1850\t10", "Donor A\t13/45/2021\t100", "Donor A\t2/29/2021\t1", "Donor A\t2/29/2020\t1"},
        {"Donor A\t12/25/20\t1", "Donor A\t12/25/5\t1", "Donor A\t1/1/0\t1", "Donor A\t1/1/12345\t1"},
        {"Donor A\t0001/0002/2020\t1", "Donor A\t00001/1/2020\t1", "Donor A\t1//2020\t1", "Donor A\t/1/2020\t1"},
        {"Donor A\t12/25/2020x\t5", "Donor A\t25-Dec-2020\t5", "Donor A\t2020-12-25\t5", "Donor A\t1/2/3/4\t5"},
        {"Donor A\t13/45/2021\t100", "Donor A\t12/25/2020 \t5", "Donor A\t\t3", "Donor A\t12/25/1899\t5"},
        // Second fields that are no date.
        {"Donor A\tGovernment\t5", "Donor B\tDate\tAmount", "Donor C\tWhen\t5", "Donor D\tgovernment"},
        // Names.
        {"Name with  two  spaces\t1/2/2020\t3", "Name!\t1/2/2020\t3", "\"Donor A\"\t1/2/2020\t3"},
        {" Donor A\t1/2/2020\t3", "Donor A \t1/2/2020\t3", "\xC3\x9cn\xC3\xAF Name\t1/2/2020\t3", "\t1/2/2020\t3"},
        // Around the 64 bytes: the value ends at byte 62, 63 or 64.
        {name60.substr(0, 50) + "\t1/2/2020\t3", name60.substr(0, 52) + "\t1/2/2020\t3",
         name60.substr(0, 53) + "\t1/2/2020\t3", name60 + "\t1/2/2020\t3"},
    };
    for (bool asListLines : {false, true}) {
        for (const auto& run : runs) {
            SCOPED_TRACE(testing::Message()
                         << (asListLines ? "list lines from " : "lines from ") << '"' << run[0] << '"');
            readingQuickPaths = false;
            Outcome full = classifyRun(run, asListLines);
            readingQuickPaths = true;
            EXPECT_EQ(classifyRun(run, asListLines), full);
        }
    }
}

TEST_F(ClassifierTest, AddsUpTheLinesOfOneNameWhateverItsCase) {
    EXPECT_EQ(processLine("Donor A\t12/25/2020\t$1,250.00", 1, -1), LineIsFundingAmount);
    EXPECT_EQ(processLine("DONOR A\t25-Dec-20\t-250", 2, -1), LineIsFundingAmount);
    EXPECT_EQ(processLine("donor a\t1 January 2021\t7", 3, -1), LineIsFundingAmount);
    EXPECT_EQ(processLine("Donor A \t1/1/2021\t1", 4, -1), LineIsFundingAmount); // a trailing space: another name
    ASSERT_EQ(numberOfDonors, 2u);
    EXPECT_STREQ(allDonors[0].donorName, "Donor A");
    EXPECT_EQ(allDonors[0].totalDonations, 100700);
    EXPECT_EQ(allDonors[0].yearTotals[120], 100000);
    EXPECT_EQ(allDonors[0].yearTotals[121], 700);
    EXPECT_STREQ(allDonors[1].donorName, "Donor A ");
}

TEST_F(ClassifierTest, BindsEveryKeywordWithoutRegardToCase) {
    const struct {
        const char* keyword;
        FundingSource_t kind;
    } bindings[] = {
        {"Government", SourceGovernment}, {"CHARITY", SourceCharity},       {"daf", SourceDAF},
        {"DAFDONOR", SourceDAFsingleDonor}, {"Officer", SourceOfficer},     {"director", SourceDirector},
        {"Trustee", SourceTrustee},       {"Family", SourceFamily},         {"revenue", SourceRevenue},
        {"INVESTMENT", SourceInvestment}, {"Tax", SourceTax},               {"other_income", SourceOtherIncome},
        {"FREE_USE", SourceFreeUse},      {"UNRELATED", SourceUnrelatedBusiness},
        {"Not_Unrelated", SourceNotUnrelated}, {"OLD_BUSINESS", SourceOldBusiness},
        {"admissions", SourceAdmissions}, {"SALES", SourceSales},     {"Unusual", SourceUnusual},
    };
    long lineNumber = 0;
    for (const auto& b : bindings) {
        std::string line = std::string("Name ") + b.keyword + "\t" + b.keyword + "\tignored";
        EXPECT_EQ(processLine(line.c_str(), ++lineNumber, -1), LineIsSourceType) << line;
        int index = findOrCreateDonor((std::string("name ") + b.keyword).c_str(), 0, -1);
        EXPECT_EQ(allDonors[index].source, b.kind) << line;
    }
    EXPECT_EQ(numberOfDonors, sizeof bindings / sizeof bindings[0]);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
}

// Under a Turkish locale the C library lower-cases "I" to a dotless i, so a
// comparison that followed the locale would take "DIRECTOR" for no keyword
// and drop the director from Part III line 7a.
TEST_F(ClassifierTest, KeywordsMatchUnderATurkishLocale) {
    std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) GTEST_SKIP() << "no tr_TR.UTF-8 locale installed";
    const struct {
        const char* line;
        FundingSource_t kind;
    } bindings[] = {
        {"Dana\tDIRECTOR", SourceDirector},
        {"Ivy\tinvestment", SourceInvestment},
        {"Irma\tOTHER_INCOME", SourceOtherIncome},
        {"Iris\tcharity", SourceCharity},
    };
    for (const auto& b : bindings) {
        SCOPED_TRACE(b.line);
        EXPECT_EQ(processLine(b.line, 2, -1), LineIsSourceType);
        int index = findOrCreateDonor(std::string(b.line, std::strchr(b.line, '\t')).c_str(), 0, -1);
        EXPECT_EQ(allDonors[index].source, b.kind);
    }
    EXPECT_EQ(processLine("NAME\tDATE\tAMOUNT", 1, -1), LineIsIgnored);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kInfo, "Ignoring line which looks like names for the columns: "
                                                         "NAME\tDATE\tAMOUNT"}}));
}

TEST_F(ClassifierTest, BindsANameOnceAndRefusesASecondKind) {
    EXPECT_EQ(processLine("City Arts Council\tgovernment", 2, -1), LineIsSourceType);
    EXPECT_EQ(processLine("CITY ARTS COUNCIL\tGovernment", 3, -1), LineIsSourceType);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
    EXPECT_EQ(processLine("City Arts Council\tCharity", 4, -1), LineIsError);
    EXPECT_EQ(seenMessages(),
              (std::vector<Seen>{{kError, "Changing the source of funding for a name is not allowed on line 4"}}));
    EXPECT_EQ(testHooks.pieces[0].lineNumber, 4);
    EXPECT_EQ(allDonors[0].source, SourceGovernment);
    EXPECT_EQ(numberOfDonors, 1u);
}

// A keyword line for a name whose amounts so far do not add up to zero
// binds it all the same and says so; amounts that add up to exactly zero
// leave nothing to say.  A total below zero (refunds only) is not zero.
TEST_F(ClassifierTest, BindsANameThatHoldsAmountsButSaysSo) {
    const std::vector<Seen> saysSo = {
        {kError, "Name Pat Quill can only have one funding purpose."},
        {kError, "    Associate the purpose keyword with a name before reading any funding lines"}};
    const struct {
        std::vector<const char*> amounts; // of Pat Quill before the keyword line
        bool said;
    } cases[] = {
        {{}, false},
        {{"100"}, true},
        {{"0.01"}, true},           // just above zero
        {{"-0.01"}, true},          // just below: a refund alone
        {{"-100"}, true},           // refunds only
        {{"100", "-100"}, false},   // exactly zero
        {{"100", "-100.01"}, true}, // a cent below zero
    };
    for (const auto& c : cases) {
        std::string amounts = "amounts before the keyword:";
        for (const char* amount : c.amounts) amounts += std::string(" ") + amount;
        SCOPED_TRACE(amounts);
        analysisReset();
        messagesSetOutputFile(pReport);
        testHooks.pieces.clear();
        std::string before = reportText();
        long lineNumber = 1;
        for (const char* amount : c.amounts) {
            std::string line = std::string("Pat Quill\t3/3/2021\t") + amount;
            EXPECT_EQ(processLine(line.c_str(), ++lineNumber, -1), LineIsFundingAmount);
        }
        EXPECT_EQ(processLine("pat quill\tOfficer", ++lineNumber, -1), LineIsSourceType);
        EXPECT_EQ(seenMessages(), c.said ? saysSo : std::vector<Seen>{});
        EXPECT_EQ(allDonors[0].source, SourceOfficer);
        EXPECT_EQ(reportText().substr(before.size()),
                  c.said ? ":" + std::to_string(lineNumber) +
                               " Name Pat Quill can only have one funding purpose.\n"
                               "? ERROR:     Associate the purpose keyword with a name before reading any funding "
                               "lines\n"
                         : "");
    }
}

TEST_F(ClassifierTest, ReportsLookupsAndBindingsAtTheDebuggingLevelOnly) {
    messagesSetVerbosity(VerbosityTesting);
    processLine("Fund One\tDAF", 1, -1);
    processLine("Fund One\t1/2/2022\t10", 2, -1);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});

    analysisReset();
    messagesSetVerbosity(VerbosityDebugging);
    processLine("Fund One\tDAF", 1, -1);
    processLine("FUND ONE\tdaf", 2, -1);
    processLine("fund one\t1/2/2022\t10", 3, -1);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kComment, "  Create donor[0] 'Fund One'"},
                                                 {kComment, "Fund One associated with support type DAF"},
                                                 {kComment, "   FOUND donor[0] 'Fund One'"},
                                                 {kComment, "Fund One associated with support type daf"},
                                                 {kComment, "   FOUND donor[0] 'Fund One'"}}));
}

// The fields must be complete within the first 150 characters: a name,
// keyword or date closed by the tab or line end at index 149 at the latest,
// a value ending the line at index 149 at the latest.
TEST_F(ClassifierTest, LooksAtTheFirst150CharactersOnly) {
    const std::string limitError = "Expected fields not found in the first 150 characters of the input line.";
    const struct {
        size_t nameLength;
        const char* rest;
        LineProcessingType_t expected;
        const char* message; // null: none
    } cases[] = {
        {138, "\tGovernment", LineIsSourceType, nullptr},     // keyword ends at 148
        {139, "\tGovernment", LineIsError, limitError.c_str()}, // ... at 149
        {137, "\t12/25/2020\t5", LineIsFundingAmount, nullptr}, // value ends at 149
        {138, "\t12/25/2020\t5", LineIsError, limitError.c_str()},
        {136, "\t12/25/2020\t5\t", LineIsFundingAmount, nullptr}, // value closed by a tab at 149
        {137, "\t12/25/2020\t5\t", LineIsError, limitError.c_str()},
        {137, "\t12/25/2020", LineInvalidAmount, "Value field is empty"},
        {138, "\t12/25/2020", LineIsError, limitError.c_str()}, // date closed at 149: the value would be at 150
        {150, "", LineIsError, nullptr},                        // a lone name ending at 149
        {151, "", LineIsError, limitError.c_str()},
    };
    for (const auto& c : cases) {
        std::string line = std::string(c.nameLength, 'n') + c.rest;
        SCOPED_TRACE(testing::Message() << c.nameLength << " + \"" << c.rest << "\"");
        analysisReset();
        testHooks.pieces.clear();
        EXPECT_EQ(processLine(line.c_str(), 2, -1), c.expected);
        std::vector<Seen> seen = seenMessages();
        if (c.message) {
            EXPECT_EQ(seen, (std::vector<Seen>{{kError, c.message}}));
        } else if (c.nameLength == 150) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text.rfind("Name field nnn", 0), 0u);
        } else {
            EXPECT_EQ(seen, std::vector<Seen>{});
        }
    }
}

TEST_F(ClassifierTest, KeepsEachLongMessageWithinOnePiece) {
    std::string line = "Donor A\t12/25/2020\t12a\t" + std::string(480, 'x');
    EXPECT_EQ(processLine(line.c_str(), 2, -1), LineInvalidAmount);
    ASSERT_EQ(testHooks.pieces.size(), 1u) << "one message for the field";
    EXPECT_EQ(testHooks.pieces[0].text.size(), messagesBufferSize - 1);
    EXPECT_EQ(testHooks.pieces[0].text.rfind("Character a (0x61) in value '12' is not a number on line: Donor A", 0),
              0u);
}

TEST(LineHelpers, BlankStringsAndFieldEnds) {
    EXPECT_TRUE(isblankstring(""));
    EXPECT_TRUE(isblankstring(" \t "));
    EXPECT_TRUE(isblankstring("  \n x"));
    EXPECT_TRUE(isblankstring("\t\r x"));
    EXPECT_FALSE(isblankstring("  x"));
    EXPECT_FALSE(isblankstring("\x0b"));
    EXPECT_TRUE(endOfFieldOrLine("\tx", 0));
    EXPECT_TRUE(endOfFieldOrLine("", 0));
    EXPECT_TRUE(endOfFieldOrLine("\r", 0));
    EXPECT_TRUE(endOfFieldOrLine("\n", ','));
    EXPECT_TRUE(endOfFieldOrLine(",", ','));
    EXPECT_FALSE(endOfFieldOrLine("\t", ','));
    EXPECT_FALSE(endOfFieldOrLine(" ", 0));
    EXPECT_FALSE(endOfFieldOrLine(",", 0));
}

} // namespace

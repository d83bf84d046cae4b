// Link lines (SAME AS, RELATED, NOT SAME AS): how the readers take them, how
// the table joins spellings and groups relatives whatever the order, what
// is said about links that cannot be used, and the possible duplicates.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis.h"
#include "classifier.h"
#include "donortable.h"
#include "listreader.h"
#include "messages.h"
#include "persons.h"
#include "reader_support.h"
#include "scheduleb.h"
#include "test_hooks.h"

namespace {

class PersonsTest : public CoreTest {
protected:
    static void read(const std::vector<std::string>& lines) { readLines(lines); }
    static long total(const char* pName) {
        int donor = findDonor(pName);
        return donor < 0 ? -1 : allDonors[donor].totalDonations;
    }
    static long year(const char* pName, int calendarYear) {
        return allDonors[findDonor(pName)].yearTotals[calendarYear - 1900];
    }
    // The texts of the messages of one kind seen so far.
    static std::vector<std::string> texts(MessageType_t kind) {
        std::vector<std::string> found;
        for (const Seen& seen : seenMessages())
            if (seen.kind == kind) found.push_back(seen.text);
        return found;
    }
    static std::string allText() {
        std::string text;
        for (const Seen& seen : seenMessages()) text += seen.text + "\n";
        return text;
    }
};

TEST_F(PersonsTest, ClassifiesLinkLinesAsKeywordLinesWithoutMakingNames) {
    struct Case {
        const char* line;
        LineProcessingType_t expected;
        NameLink_t link;
        const char* name;
        const char* other;
    };
    const Case cases[] = {
        {"Smith, John\tSAME AS\tJohn Smith", LineIsLink, LinkSameAs, "Smith, John", "John Smith"},
        {"Mary Doe\tRELATED\tJohn Doe\r\n", LineIsLink, LinkRelated, "Mary Doe", "John Doe"},
        {"  \"J. Smith\"\tnot same as\t  \"John Smith\"\tmemo", LineIsLink, LinkNotSameAs, "J. Smith", "John Smith"},
        {"X\tRelated\t123", LineIsLink, LinkRelated, "X", "123"}, // a third field like an amount
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        analysisReset();
        testHooks = TestHooks();
        EXPECT_EQ(processLine(c.line, 4, -1), c.expected);
        ASSERT_EQ(donorTableLinks().size(), 1u);
        const NameLinkLine& link = donorTableLinks()[0];
        EXPECT_EQ(link.link, c.link);
        EXPECT_EQ(link.name, c.name);
        EXPECT_EQ(link.other, c.other);
        EXPECT_EQ(link.lineNumber, 4);
        EXPECT_EQ(numberOfDonors, 0u); // a link names, it makes no name
        EXPECT_TRUE(seenMessages().empty());
        EXPECT_EQ(lineMeaning(c.expected).mark, MarkBinding);
        EXPECT_EQ(lineMeaning(c.expected).tally, TallyLink);
        EXPECT_TRUE(classifierSecondFieldIsKeyword(c.line)); // chosen columns pass it as written
    }
}

TEST_F(PersonsTest, RefusesALinkWithoutItsOtherName) {
    for (const char* line : {"Smith, John\tSAME AS", "Smith, John\tSAME AS\t", "Smith, John\tSAME AS\t  \t10"}) {
        SCOPED_TRACE(line);
        analysisReset();
        testHooks = TestHooks();
        EXPECT_EQ(processLine(line, 2, -1), LineIsError);
        EXPECT_TRUE(donorTableLinks().empty());
        ASSERT_EQ(texts(kError).size(), 1u);
        EXPECT_EQ(texts(kError)[0],
                  std::string("The other name (third) field of a SAME AS line is blank: ") + line);
    }
    analysisReset();
    std::string longName(160, 'x');
    EXPECT_EQ(processLine(("A\tRELATED\t" + longName).c_str(), 2, -1), LineIsError);
    EXPECT_TRUE(donorTableLinks().empty());
    // The other name is read within the first 150 characters of the line,
    // as the name is: "A<TAB>RELATED<TAB>" and 140 characters, not 141.
    for (size_t length : {140, 141}) {
        SCOPED_TRACE(length);
        analysisReset();
        EXPECT_EQ(processLine(("A\tRELATED\t" + std::string(length, 'x')).c_str(), 2, -1),
                  length == 140 ? LineIsLink : LineIsError);
        EXPECT_EQ(donorTableLinks().size(), length == 140 ? 1u : 0u);
    }
}

// A spelling's amounts join its name's whichever comes first, within one
// list or across two, and the result is the same.
TEST_F(PersonsTest, JoinsASpellingWhateverTheOrderOfLinesAndLists) {
    const std::vector<std::string> amounts = {"John Smith\t3/1/2024\t100", "Smith, John\t4/1/2025\t250",
                                              "Mr. John Smith\t5/1/2025\t50"};
    const std::vector<std::string> links = {"Smith, John\tSAME AS\tJohn Smith",
                                            "Mr. John Smith\tSAME AS\tSmith, John"};
    const std::vector<std::vector<std::vector<std::string>>> orders = {
        {links, amounts}, // links first, in a list of their own
        {amounts, links}, // after the amounts
        {{amounts[1], links[1], amounts[0]}, {links[0], amounts[2]}},
    };
    for (const auto& lists : orders) {
        analysisReset();
        testHooks = TestHooks();
        for (const auto& list : lists) read(list);
        personsSettle();
        EXPECT_EQ(total("John Smith"), 40000);
        EXPECT_EQ(year("John Smith", 2024), 10000);
        EXPECT_EQ(year("John Smith", 2025), 30000);
        EXPECT_EQ(total("Smith, John"), 0);
        EXPECT_EQ(total("Mr. John Smith"), 0);
        EXPECT_EQ(personsNameOf(findDonor("Mr. John Smith")), findDonor("John Smith"));
        EXPECT_TRUE(personsIsSpelling(findDonor("Smith, John")));
        EXPECT_FALSE(personsIsSpelling(findDonor("John Smith")));
        EXPECT_TRUE(texts(kWarning).empty()) << allText();
        EXPECT_NE(allText().find("    John Smith: Smith, John; Mr. John Smith\n"), std::string::npos) << allText();
        // Settling again moves nothing twice.
        personsSettle();
        EXPECT_EQ(total("John Smith"), 40000);
    }
}

// Schedule B counts the gifts of $1,000 or more of a name with those of its
// joined spellings: $3,000 and $2,500 make one contributor of $5,500, the
// gift of $900 counting for neither, whichever comes first.
TEST_F(PersonsTest, JoinedSpellingsAreOneScheduleBContributor) {
    const std::vector<std::string> lines = {"Smith, John\t4/1/2025\t2500", "John Smith\t3/1/2025\t3000",
                                            "John Smith\t6/1/2025\t900", "Smith, John\tSAME AS\tJohn Smith"};
    for (bool joinedFirst : {true, false}) {
        SCOPED_TRACE(joinedFirst);
        analysisReset();
        testHooks = TestHooks();
        read(joinedFirst ? lines : std::vector<std::string>{lines[1], lines[2], lines[0], lines[3]});
        personsSettle();
        std::vector<long> totals = scheduleBTotals(2025);
        EXPECT_EQ(totals[static_cast<size_t>(findDonor("John Smith"))], 550000);
        EXPECT_EQ(totals[static_cast<size_t>(findDonor("Smith, John"))], 0);
    }
}

// The gifts of $1,000 or more follow the joins of every settling: those of
// a spelling read after its name was joined, and those of a set whose name
// changes when a later list closes a cycle (Bo, the name at first, joined
// into Al, the first of the cycle in letter order).
TEST_F(PersonsTest, ScheduleBFollowsTheJoinsOfEachSettling) {
    struct Case {
        std::vector<std::string> first, second;
        const char* name;
        const char* spelling;
    } cases[] = {
        {{"Al\tSAME AS\tBo", "Bo\t4/1/2025\t2000", "Al\t4/2/2025\t3000"}, {"Al\t5/1/2025\t1200"}, "Bo", "Al"},
        {{"Al\tSAME AS\tBo", "Bo\t4/1/2025\t2000", "Al\t4/2/2025\t3000"},
         {"Bo\tSAME AS\tAl", "Al\t5/1/2025\t1200"},
         "Al",
         "Bo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisReset();
        testHooks = TestHooks();
        read(c.first);
        personsSettle();
        read(c.second);
        personsSettle();
        std::vector<long> totals = scheduleBTotals(2025);
        EXPECT_EQ(totals[static_cast<size_t>(findDonor(c.name))], 620000);
        EXPECT_EQ(totals[static_cast<size_t>(findDonor(c.spelling))], 0);
        EXPECT_EQ(total(c.name), 620000);
    }
}

// The large gifts of a spelling join its name's in a month they share, and
// go to a name that has none of its own.
TEST_F(PersonsTest, ScheduleBTakesASpellingsLargeGiftsIntoAnyMonthOfItsName) {
    struct Case {
        const char* spelling; // Smith, John's gift of 2025
        const char* name;     // John Smith's
        long joined;          // John Smith's Schedule B total
    } cases[] = {
        {"3/20/2025\t2500", "3/1/2025\t3000", 550000}, // one month
        {"4/1/2025\t2500", "3/1/2025\t900", 250000},   // the name's gift is no large one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        analysisReset();
        testHooks = TestHooks();
        read({std::string("Smith, John\t") + c.spelling, std::string("John Smith\t") + c.name,
              "Smith, John\tSAME AS\tJohn Smith"});
        personsSettle();
        std::vector<long> totals = scheduleBTotals(2025);
        EXPECT_EQ(totals[static_cast<size_t>(findDonor("John Smith"))], c.joined);
        EXPECT_EQ(totals[static_cast<size_t>(findDonor("Smith, John"))], 0);
    }
}

// A chain of spellings joins into the one name that only ever stands
// second (Carl, though Bob sorts before it), and takes the kind bound to a
// name in its middle.
TEST_F(PersonsTest, AChainJoinsIntoItsLastNameWithTheKindOfAnyOfIt) {
    read({"Bob\tOFFICER", "Zed\t1/1/2025\t10", "Bob\t1/1/2025\t20", "Carl\t1/1/2025\t30", "Zed\tSAME AS\tBob",
          "Bob\tSAME AS\tCarl"});
    personsSettle();
    EXPECT_EQ(total("Carl"), 6000);
    EXPECT_EQ(total("Bob"), 0);
    EXPECT_EQ(allDonors[findDonor("Carl")].source, SourceOfficer);
}

TEST_F(PersonsTest, ASpellingTakesTheKindOfItsNameOrGivesItsOwn) {
    read({"Smith, John\tOFFICER", "Smith, John\t1/1/2025\t10", "John Smith\t1/1/2025\t5",
          "Smith, John\tSAME AS\tJohn Smith"});
    personsSettle();
    EXPECT_EQ(allDonors[findDonor("John Smith")].source, SourceOfficer);
    EXPECT_EQ(total("John Smith"), 1500);
}

TEST_F(PersonsTest, RefusesToJoinNamesBoundToDifferentKinds) {
    read({"Smith, John\tOFFICER", "John Smith\tDIRECTOR", "Smith, John\t1/1/2025\t10", "John Smith\t1/1/2025\t5",
          "Smith, John\tSAME AS\tJohn Smith"});
    personsSettle();
    EXPECT_EQ(total("John Smith"), 500);
    EXPECT_EQ(total("Smith, John"), 1000);
    EXPECT_EQ(texts(kError), std::vector<std::string>({"Spelling Smith, John (OFFICER) and name John Smith (DIRECTOR) "
                                                       "are bound to different kinds of source; they are not joined"}));
}

// A spelling already joined to a bound name brings that name's kind: the
// error names the kinds that conflict, not the spelling's own.
TEST_F(PersonsTest, RefusesAJoinThatWouldBringTwoKindsTogetherThroughAChain) {
    read({"Ann Lee\tOFFICER", "Lee, Ann\tDIRECTOR", "A. Lee\t1/1/2025\t1", "Ann Lee\t1/1/2025\t2",
          "Lee, Ann\t1/1/2025\t4", "A. Lee\tSAME AS\tAnn Lee", "A. Lee\tSAME AS\tLee, Ann"});
    personsSettle();
    EXPECT_EQ(total("Ann Lee"), 300);
    EXPECT_EQ(total("Lee, Ann"), 400);
    EXPECT_EQ(texts(kError), std::vector<std::string>({"Spelling A. Lee (OFFICER) and name Lee, Ann (DIRECTOR) are "
                                                       "bound to different kinds of source; they are not joined"}));
}

TEST_F(PersonsTest, LinksThatCannotBeUsedAreSaidAtTheirLine) {
    read({"John Doe\t1/1/2025\t10", "City\tGOVERNMENT", "City\t1/1/2025\t10", "Doe\tSAME AS\tdoe",
          "John Doe\tRELATED\tJane Roe", "john doe\tSAME AS\tJohn Doe", "City\tRELATED\tJohn Doe",
          "Arts Fund\tCHARITY", "Arts Fund\t1/1/2025\t10", "John Doe\tRELATED\tArts Fund",
          "Arts Fund\tRELATED\tJohn Doe"});
    personsSettle();
    std::vector<PanelPiece> atLines;
    for (const PanelPiece& piece : testHooks.pieces)
        if (piece.kind == kWarning || piece.kind == kError) atLines.push_back(piece);
    ASSERT_EQ(atLines.size(), 7u) << allText();
    EXPECT_EQ(atLines[0].text, "Name Doe of the line Doe SAME AS doe appears nowhere in the lists; the line is not used");
    EXPECT_EQ(atLines[0].lineNumber, 4);
    EXPECT_EQ(atLines[1].text, "Name doe of the line Doe SAME AS doe appears nowhere in the lists; the line is not used");
    EXPECT_EQ(atLines[2].text,
              "Name Jane Roe of the line John Doe RELATED Jane Roe appears nowhere in the lists; the line is not used");
    EXPECT_EQ(atLines[2].lineNumber, 5);
    EXPECT_EQ(atLines[3].text, "The line john doe SAME AS John Doe links a name to itself; the line is not used");
    EXPECT_EQ(atLines[3].kind, kError);
    EXPECT_EQ(atLines[4].text, "City (GOVERNMENT) and John Doe (DONOR) are not grouped: a governmental unit or a "
                               "public charity is no related person");
    EXPECT_EQ(atLines[4].lineNumber, 7);
    EXPECT_EQ(atLines[5].text, "John Doe (DONOR) and Arts Fund (CHARITY) are not grouped: a governmental unit or a "
                               "public charity is no related person");
    EXPECT_EQ(atLines[5].lineNumber, 10);
    EXPECT_EQ(atLines[6].text, "Arts Fund (CHARITY) and John Doe (DONOR) are not grouped: a governmental unit or a "
                               "public charity is no related person");
    EXPECT_EQ(atLines[6].lineNumber, 11);
    EXPECT_EQ(personsGroupCount(), 0u);
    EXPECT_EQ(total("John Doe"), 1000);
}

TEST_F(PersonsTest, RelatedLinksFormOneGroupThroughChainsAndCycles) {
    read({"A\t1/1/2025\t1", "B\t1/1/2025\t1", "C\t1/1/2025\t1", "D\t1/1/2025\t1", "E\t1/1/2025\t1",
          "B\tRELATED\tA", "C\tRELATED\tB", "A\tRELATED\tC", "E\tRELATED\tD", "Another D\tSAME AS\tD",
          "Another D\t1/1/2025\t1", "F\t1/1/2025\t1", "F\tRELATED\tAnother D", // F is related to D
          "G\t1/1/2025\t1", "Another G\t1/1/2025\t1", "Another G\tSAME AS\tG", "Another G\tRELATED\tG"}); // G alone
    personsSettle();
    ASSERT_EQ(personsGroupCount(), 2u);
    EXPECT_EQ(personsGroupMembers(0), (std::vector<int>{findDonor("A"), findDonor("B"), findDonor("C")}));
    EXPECT_EQ(personsGroupMembers(1), (std::vector<int>{findDonor("D"), findDonor("E"), findDonor("F")}));
    EXPECT_EQ(personsGroupOf(findDonor("G")), -1);
    EXPECT_EQ(personsGroupOf(findDonor("Another D")), -1); // a spelling: its name is in the group
    EXPECT_EQ(total("A"), 100);                             // each keeps its amounts
    EXPECT_EQ(total("D"), 200);
    EXPECT_TRUE(texts(kError).empty()) << allText();
}

// A long group is said in lines of whole names, each line taking names
// until it passes 300 characters: ten names of 39 characters (41 with
// "; ") make a line of eight and one of two.
TEST_F(PersonsTest, ListsALongGroupInLinesOfWholeNames) {
    std::vector<std::string> lines, names;
    char name[64];
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(name, sizeof name, "Ashgrove Family Charitable Trust No. %02d", n);
        names.push_back(name);
        lines.push_back(names.back() + "\t1/1/2025\t1");
        if (n > 1) lines.push_back(names.back() + "\tRELATED\t" + names[0]);
    }
    read(lines);
    personsSettle();
    std::string first = "    ", second = "        ";
    for (int n = 0; n < 10; ++n) {
        std::string& line = n < 8 ? first : second;
        line += (n == 0 || n == 8 ? "" : "; ") + names[static_cast<size_t>(n)];
    }
    EXPECT_NE(allText().find("Related persons (RELATED), each group one person for the limits:\n" + first + ";\n" +
                             second + "\n"),
              std::string::npos)
        << allText();
}

TEST_F(PersonsTest, FoldsNamesAsThePossibleDuplicatesAreFound) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Smith, John", "John Smith", true},
        {"Mr. John Smith", "john  SMITH", true},
        {"Smith & Co", "Smith and Co", true},
        {"Dr. Ann O'Neil", "Ann O Neil", true},
        {"Rev Miss Ann Lee", "Lee, Ann", true},
        {"Donor 001", "Donor 002", false},
        {"John Smith", "John Smyth", false},
        {"Mrs. Lee", "Lee", true},
        {"Mr", "Dr.", true}, // nothing left of either: no form (below)
        {"Ms. Ann Lee", "Ann Lee", true},
        {"Mary Smith & Dr. John Smith", "Mary Smith and John Smith", true}, // a title inside the name
        {"Smith&Co", "Smith and Co", true},
        {"S\u00f8ren Berg", "S\u00f6ren Berg", false}, // letters beyond ASCII are letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(personsFoldedName(c.a) == personsFoldedName(c.b), c.same);
    }
    EXPECT_EQ(personsFoldedName("Smith, John"), "john smith");
    EXPECT_EQ(personsFoldedName("Mr."), "");
}

TEST_F(PersonsTest, WarnsOfPossibleDuplicatesOncePerPairUnlessSaidApart) {
    read({"John Smith\t1/1/2025\t100", "Smith, John\t1/1/2025\t25", "Mr. John Smith\t1/1/2025\t5",
          "Smith & Co\t1/1/2025\t7", "Smith and Co\t1/1/2025\t8", "Lee, Ann\t1/1/2025\t1", "Ann Lee\t1/1/2025\t2",
          "Ann Lee\tNOT SAME AS\tLee, Ann", "Mary Roe\t1/1/2025\t1", "Roe, Mary\t1/1/2025\t1",
          "Roe, Mary\tRELATED\tMary Roe", "Bo Chen\t1/1/2025\t3", "Chen, Bo\t1/1/2025\t4", "B. Chen\t1/1/2025\t5",
          "B. Chen\tSAME AS\tChen, Bo", "B. Chen\tNOT SAME AS\tBo Chen", // said apart through a spelling
          // Three of one form, the later two said apart from the first: the two are a pair of their own.
          "Kim Park\t1/1/2025\t1", "Park, Kim\t1/1/2025\t2", "Dr. Kim Park\t1/1/2025\t3",
          "Park, Kim\tNOT SAME AS\tKim Park", "Dr. Kim Park\tNOT SAME AS\tKim Park"});
    personsSettle();
    std::vector<std::string> pairs;
    for (const std::string& text : texts(kWarning))
        if (text.compare(0, 6, "Names ") == 0) pairs.push_back(text);
    EXPECT_EQ(pairs, std::vector<std::string>({
                                   "Names John Smith ($100.00) and Smith, John ($25.00) may be one donor",
                                   "Names John Smith ($100.00) and Mr. John Smith ($5.00) may be one donor",
                                   "Names Smith & Co ($7.00) and Smith and Co ($8.00) may be one donor",
                                   "Names Park, Kim ($2.00) and Dr. Kim Park ($3.00) may be one donor",
                               }));
    EXPECT_NE(allText().find("    If they are, add the line: Smith, John<TAB>SAME AS<TAB>John Smith\n"),
              std::string::npos)
        << allText();
    EXPECT_NE(allText().find("    If not, add the line: Smith, John<TAB>NOT SAME AS<TAB>John Smith\n"),
              std::string::npos)
        << allText();
    EXPECT_EQ(messagesWarningCount, 4);
}

TEST_F(PersonsTest, NumberedNamesAreNoDuplicates) {
    std::vector<std::string> lines;
    char line[64];
    for (int n = 1; n <= 500; ++n) {
        std::snprintf(line, sizeof line, "Donor %03d\t1/1/2025\t%d", n, n);
        lines.push_back(line);
    }
    read(lines);
    personsSettle();
    EXPECT_EQ(messagesWarningCount, 0);
}

// The window takes a reading back: its links go with its names.
TEST_F(PersonsTest, TakingBackAReadingTakesBackItsLinks) {
    read({"John Smith\t1/1/2025\t10", "Smith, John\t1/1/2025\t5"});
    ASSERT_TRUE(donorTableJournalBegin());
    read({"Smith, John\tSAME AS\tJohn Smith", "Jane\tRELATED\tJohn Smith"});
    EXPECT_EQ(donorTableLinks().size(), 2u);
    donorTableJournalUndo();
    EXPECT_TRUE(donorTableLinks().empty());
    ASSERT_TRUE(donorTableJournalBegin());
    read({"Smith, John\tSAME AS\tJohn Smith"});
    donorTableJournalEnd();
    personsSettle();
    EXPECT_EQ(total("John Smith"), 1500);
}

TEST_F(PersonsTest, BothListReadersCountLinks) {
    for (bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "csv" : "tabs");
        analysisReset();
        testHooks = TestHooks();
        FILE* pFile = std::tmpfile();
        ASSERT_NE(pFile, nullptr);
        const char* pText = csv ? "\"Smith, John\",SAME AS,John Smith\nJohn Smith,1/1/2025,10\n"
                                  "\"Smith, John\",1/1/2025,5\n"
                                : "Smith, John\tSAME AS\tJohn Smith\nJohn Smith\t1/1/2025\t10\nSmith, John\t1/1/2025\t5\n";
        std::fputs(pText, pFile);
        std::rewind(pFile);
        EXPECT_TRUE(readDonationList(pFile, csv ? ListCsv : ListTabs));
        std::fclose(pFile);
        EXPECT_NE(allText().find("       1 name linked to another (SAME AS, RELATED, NOT SAME AS)\n"),
                  std::string::npos)
            << allText();
        personsSettle();
        EXPECT_EQ(total("John Smith"), 1500);
    }
}

} // namespace

// The Schedule A worksheet as text: its section of the report and its CSV
// file.
//
// The report section shows each Part as the form lays it out, one row per line
// with columns (a) to (e) headed by their years and (f), amounts with
// thousands separators ("1,234.56"), percentages to hundredths ("40.47%") and
// boxes as "[X]" or "[ ]", in columns 13 characters wide or, where the
// section holds a longer amount, one wider than it; fiscal years are named
// by their months once, under the heading; then the statements a treasurer keeps for lines 5,
// 7a and 7b, in plain words the box to check, and the Part's statements for
// Part VI, to copy onto the return: the unusual grants by year, amounts
// only; other income by source, each name with its amounts by year; for box
// 17a or 17b the facts-and-circumstances heading, the organization's
// percentage and the factors it must explain.  The unusual grants by name
// follow both Parts, as a record to keep.  The section closes with the headroom of each Part for one large gift,
// in one line each, and the table "Public support by final year": for each
// final year Part II line 14, the Part II box checked, Part III lines 15 and
// 17 and the Part III box.  The CSV file holds the grid: amounts as "1234.56",
// percentages as "40.47", a checked box as "X", records ended by CR LF (RFC
// 4180), its rows of years labelled "Fiscal year beginning in" when tax
// years do not begin in January.  A worksheet in whole dollars shows its amounts without cents
// ("1,235" in the report, "1235" in the CSV file), its statements of names
// in cents, and says so, and where the exact cents would check another box.
//
// The headroom lines read
//   "Part II: a single new gift of up to $123,456.78 in 2025 keeps line 16a"
//   "Part II: a single new gift of any amount in 2025 keeps line 16a (tried
//    up to $11,529,215,046,068,469.76)" when no gift up to the largest taken
//    loses the box, and
//   "Part II: none, line 16a is not checked in 2025 without a new gift";
// in whole dollars the first reads "Part II: a single new gift of up to
// $123,456 in 2025 keeps line 16a on the whole-dollar return; $123,456.79
// loses it";
// within the first five years each ends "(for information: box 13 is
// checked in the first five years)", and the trend's rows of such years
// mark their boxes "13*" and "14*".
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "donortable.h"
#include "messages.h"
#include "persons.h"
#include "worksheet.h"

namespace {

constexpr int columnF = worksheetColumnF;
constexpr size_t cellTextSize = 48;

// The two ways a cell is written.
enum Style {
    ForReport,
    ForCsv,
};

// What the report calls each Part.
struct PartText {
    const char* name;
    const char* heading;
    const char* partOneLines; // the lines of Part I that send an organization to this Part
    FormLine_t years;         // the row of column years
    FormLine_t firstYears;    // the first-five-years box
    FormLine_t otherIncome;   // the line of other income, explained in Part VI
    ScheduleParts_t alone;    // the setting that shows this Part alone
};

const PartText partTexts[WorksheetPartCount] = {
    {"II", "Support schedule for organizations described in section 170(b)(1)(A)(vi)", "Part I line 5, 7 or 8",
     FormLineIIyear, FormLineII13, FormLineII10, SchedulePartII},
    {"III", "Support schedule for organizations described in section 509(a)(2)", "Part I line 10", FormLineIIIyear,
     FormLineIII14, FormLineIII12, SchedulePartIII},
};

// The factors of the facts-and-circumstances test (Treas. Reg.
// 1.170A-9(f)(3)) that Part VI explains, after the organization's
// percentage of public support.
const char* const factsAndCircumstances[] = {
    "Sources of support",                           // how many and how varied
    "A governing body that represents the public",  // who sits on it
    "Facilities or programs that serve the public", // what the public gets
    "A continuous program to solicit public support",
};

// Report text built piece by piece, cut at the report's line limit.
struct TextLine {
    char text[messagesBufferSize] = "";
    size_t used = 0;
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (used + 1 >= sizeof text) return;
        va_list arguments;
        va_start(arguments, fmt);
        int length = std::vsnprintf(text + used, sizeof text - used, fmt, arguments);
        va_end(arguments);
        if (length > 0) used = std::min(sizeof text - 1, used + static_cast<size_t>(length));
    }
};

// Whether the Parts chosen show the Part.
bool shows(ScheduleParts_t parts, WorksheetPart_t part) {
    return parts == ScheduleBothParts || parts == partTexts[part].alone;
}

// How the report words a box that is to be checked.
enum VerdictKind {
    FirstYears,     // the first five years: stop there
    OnFigures,      // a support test met, on the percentages named
    DoesNotQualify, // no test of the Part met
};

struct Verdict {
    FormLine_t box;
    VerdictKind kind;
    FormLine_t figures[2];      // the percentages the box was decided on; FormLineCount: none
    bool factsAndCircumstances; // the facts-and-circumstances test must also be met
};

const Verdict verdicts[] = {
    {FormLineII13, FirstYears, {FormLineCount, FormLineCount}, false},      // first five years
    {FormLineII16a, OnFigures, {FormLineII14, FormLineCount}, false},       // 33 1/3% this year
    {FormLineII16b, OnFigures, {FormLineII15, FormLineCount}, false},       // 33 1/3% last year
    {FormLineII17a, OnFigures, {FormLineII14, FormLineCount}, true},        // 10% this year
    {FormLineII17b, OnFigures, {FormLineII15, FormLineCount}, true},        // 10% last year
    {FormLineII18, DoesNotQualify, {FormLineCount, FormLineCount}, false},  // private foundation
    {FormLineIII14, FirstYears, {FormLineCount, FormLineCount}, false},     // first five years
    {FormLineIII19a, OnFigures, {FormLineIII15, FormLineIII17}, false},     // support tests this year
    {FormLineIII19b, OnFigures, {FormLineIII16, FormLineIII18}, false},     // support tests last year
    {FormLineIII20, DoesNotQualify, {FormLineCount, FormLineCount}, false}, // private foundation
};

// Cents as dollars with two decimals, or rounded to whole dollars without
// them, a leading minus when negative, with thousands separators when
// grouped ("-1,234.56", "-1,235") or without ("-1234.56", "-1235").
void dollarsText(char* pOut, size_t size, long cents, bool grouped, bool whole) {
    if (whole) cents = worksheetWholeDollars(cents);
    unsigned long magnitude = cents < 0 ? 0UL - static_cast<unsigned long>(cents) : static_cast<unsigned long>(cents);
    char digits[24];
    int length = std::snprintf(digits, sizeof digits, "%lu", magnitude / 100);
    char dollars[32];
    int w = 0;
    for (int i = 0; i < length; ++i) {
        if (grouped && i > 0 && (length - i) % 3 == 0) dollars[w++] = ',';
        dollars[w++] = digits[i];
    }
    dollars[w] = '\0';
    if (whole)
        std::snprintf(pOut, size, "%s%s", cents < 0 ? "-" : "", dollars);
    else
        std::snprintf(pOut, size, "%s%s.%02lu", cents < 0 ? "-" : "", dollars, magnitude % 100);
}

// The text of a cell, an amount in whole dollars when whole; an empty cell
// and an unchecked box in the CSV file are empty texts.
const char* cellText(char* pOut, size_t size, const WorksheetCell_t& cell, Style style, bool whole = false) {
    unsigned long magnitude =
        cell.value < 0 ? 0UL - static_cast<unsigned long>(cell.value) : static_cast<unsigned long>(cell.value);
    switch (cell.kind) {
    case CellEmpty: pOut[0] = '\0'; break;
    case CellYear: std::snprintf(pOut, size, "%ld", cell.value); break;
    case CellAmount: dollarsText(pOut, size, cell.value, style == ForReport, whole); break;
    case CellPercent:
        std::snprintf(pOut, size, "%s%lu.%02lu%s", cell.value < 0 ? "-" : "", magnitude / 100, magnitude % 100,
                      style == ForReport ? "%" : "");
        break;
    case CellBox:
        if (style == ForReport)
            std::snprintf(pOut, size, "%s", cell.value ? "[X]" : "[ ]");
        else
            std::snprintf(pOut, size, "%s", cell.value ? "X" : "");
        break;
    }
    return pOut;
}

const char* moneyText(char* pOut, long cents, bool whole = false) {
    dollarsText(pOut, cellTextSize, cents, true, whole);
    return pOut;
}

// An amount with its dollar sign, after a minus when negative: "$1,234.56",
// "-$12.50", in whole dollars when whole, written into pOut of size bytes.
const char* signedMoneyText(char* pOut, size_t size, long cents, bool whole) {
    char magnitude[cellTextSize];
    std::snprintf(pOut, size, "%s$%s", cents < 0 ? "-" : "", moneyText(magnitude, cents < 0 ? -cents : cents, whole));
    return pOut;
}

// Whether the sheet's cells are in whole dollars.
bool inWholeDollars(const Worksheet_t& sheet) { return sheet.unit == WorksheetWholeDollars; }

const char* nameOf(int donor) {
    return donor == worksheetNewDonor ? "(the new gift under test)" : allDonors[donor].donorName;
}

// The width of the section's amount columns: 13, or one more than its
// longest amount or percentage, so that a space always parts two columns.
int columnWidth(const Worksheet_t& sheet) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    size_t longest = 0;
    char text[cellTextSize];
    auto take = [&longest](const char* pText) { longest = std::max(longest, std::strlen(pText)); };
    auto takeMoney = [&](long cents) { take(moneyText(text, cents)); };
    for (unsigned line = 0; line < FormLineCount; ++line)
        for (const WorksheetCell_t& cell : figures.lines[line])
            take(cellText(text, sizeof text, cell, ForReport, inWholeDollars(sheet)));
    for (const WorksheetExcess_t& entry : figures.overTwoPercent)
        for (long cents : {entry.gifts, entry.limit, entry.excess}) takeMoney(cents);
    for (const WorksheetDisqualified_t& entry : figures.disqualified)
        for (long cents : entry.amounts) takeMoney(cents);
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts)
        for (long cents : {entry.amount, entry.onePercent, entry.limit, entry.excess}) takeMoney(cents);
    for (const WorksheetNamedAmounts_t& entry : figures.unusualGrants)
        for (long cents : entry.amounts) takeMoney(cents);
    return static_cast<int>(std::max<size_t>(13, longest + 1));
}

// One row of the grid: the line number, the six cells in columns of width
// (amounts in whole dollars when whole), the caption.
void printCells(int width, const char* number, const WorksheetCell_t* cells, const char* caption, bool whole) {
    messagesSendToReport(messagesFormat("! %5s", number));
    char text[cellTextSize];
    for (int c = 0; c < worksheetColumns; ++c)
        messagesSendToReport(messagesFormat("%*s", width, cellText(text, sizeof text, cells[c], ForReport, whole)));
    messagesSendToReport(messagesFormat("%s%s\n", caption[0] ? "  " : "", caption));
}

// A statement's row of amounts in cents, (a) to (f), under the grid's
// columns.
void printAmounts(int width, const long* amounts) {
    WorksheetCell_t cells[worksheetColumns];
    for (int c = 0; c < worksheetColumns; ++c) cells[c] = {CellAmount, amounts[c]};
    printCells(width, "", cells, "", false);
}

void printGrid(int width, const Worksheet_t& sheet, WorksheetPart_t partShown) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    const PartText& part = partTexts[partShown];
    messagesSendToReport(messagesFormat("! Part %s  %s\n", part.name, part.heading));
    messagesSendToReport(messagesFormat("! %5s", "Line"));
    char heading[cellTextSize];
    for (int c = 0; c < windowYears; ++c) {
        std::snprintf(heading, sizeof heading, "(%c) %ld", 'a' + c, figures.lines[part.years][c].value);
        messagesSendToReport(messagesFormat("%*s", width, heading));
    }
    messagesSendToReport(messagesFormat("%*s\n", width, "(f) Total"));
    for (unsigned line = part.years + 1; line < FormLineCount; ++line) {
        const FormLineText_t& text = worksheetLineText(static_cast<FormLine_t>(line));
        if (text.part != partShown) break;
        printCells(width, text.number, figures.lines[line], text.caption, inWholeDollars(sheet));
    }
}

// The other names of a related group under the row of its first, with what
// the row's figures are.
void printGroupNames(int group, int first) {
    std::string names;
    for (int member : personsGroupMembers(group))
        if (member != first) names += std::string(names.empty() ? "" : "; ") + nameOf(member);
    messagesSendToReport(messagesFormat("!     and related: %s\n", names.c_str()));
    messagesSendToReport("!     (one person: the gifts of all of them, one limit)\n");
}

void printOverTwoPercent(int width, const Worksheet_t& sheet) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    messagesSendToReport("!\n! Line 5: gifts of each name over 2% of line 11, column (f)\n");
    messagesSendToReport(
        messagesFormat("!   %-40s%*s%*s%*s\n", "Name", width + 2, "Gifts (a)-(e)", width, "2% limit", width, "Excess"));
    char gifts[cellTextSize], limit[cellTextSize], excess[cellTextSize];
    for (const WorksheetExcess_t& entry : figures.overTwoPercent) {
        messagesSendToReport(messagesFormat("!   %-40s%*s%*s%*s\n", nameOf(entry.donor), width + 2,
                                            moneyText(gifts, entry.gifts), width, moneyText(limit, entry.limit), width,
                                            moneyText(excess, entry.excess)));
        if (entry.group >= 0) printGroupNames(entry.group, entry.donor);
    }
    if (figures.overTwoPercent.empty()) messagesSendToReport("!   none\n");
    messagesSendToReport(
        messagesFormat("!   %-40s%*s\n", "Line 5", 3 * width + 2,
                       moneyText(excess, figures.lines[FormLineII5][columnF].value, inWholeDollars(sheet))));
}

void printContributors(const WorksheetFigures_t& figures) {
    messagesSendToReport("!\n! Substantial contributors: more than $5,000 and more than 2% of all gifts to the year\n");
    for (const WorksheetContributor_t& entry : figures.contributors)
        messagesSendToReport(messagesFormat("!   %s, since %ld\n", nameOf(entry.donor), entry.sinceYear));
    if (figures.contributors.empty()) messagesSendToReport("!   none\n");
}

void printDisqualified(int width, const Worksheet_t& sheet) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    messagesSendToReport("!\n! Line 7a: amounts from disqualified persons\n");
    for (const WorksheetDisqualified_t& entry : figures.disqualified) {
        if (entry.relatedTo >= 0 && entry.relatedSince == firstTableYear)
            messagesSendToReport(messagesFormat("!   %s, related to %s\n", nameOf(entry.donor), nameOf(entry.relatedTo)));
        else if (entry.relatedTo >= 0)
            messagesSendToReport(messagesFormat("!   %s, related to %s, disqualified since %ld\n", nameOf(entry.donor),
                                                nameOf(entry.relatedTo), entry.relatedSince));
        else if (entry.role)
            messagesSendToReport(messagesFormat("!   %s, %s\n", nameOf(entry.donor), entry.role));
        else
            messagesSendToReport(
                messagesFormat("!   %s, substantial contributor since %ld\n", nameOf(entry.donor), entry.sinceYear));
        printAmounts(width, entry.amounts);
    }
    if (figures.disqualified.empty()) messagesSendToReport("!   none\n");
    printCells(width, "7a", figures.lines[FormLineIII7a], "Line 7a", inWholeDollars(sheet));
}

void printLargeReceipts(int width, const Worksheet_t& sheet) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    messagesSendToReport("!\n! Line 7b: receipts of each payer over the larger of $5,000 and 1% of line 13\n");
    messagesSendToReport(messagesFormat("!   %-4s  %-34s%*s%*s%*s%*s\n", "Year", "Name", width, "Amount", width + 2,
                                        "1% of line 13", width, "Limit", width, "Excess"));
    char amount[cellTextSize], onePercent[cellTextSize], limit[cellTextSize], excess[cellTextSize];
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts)
        messagesSendToReport(messagesFormat("!   %4ld  %-34s%*s%*s%*s%*s\n", entry.year, nameOf(entry.donor), width,
                                            moneyText(amount, entry.amount), width + 2,
                                            moneyText(onePercent, entry.onePercent), width,
                                            moneyText(limit, entry.limit), width, moneyText(excess, entry.excess)));
    if (figures.largeReceipts.empty()) messagesSendToReport("!   none\n");
    printCells(width, "7b", figures.lines[FormLineIII7b], "Line 7b", inWholeDollars(sheet));
}

void printUnusualGrants(int width, const WorksheetFigures_t& figures) {
    if (figures.unusualGrants.empty()) return;
    messagesSendToReport("!\n! Unusual grants, left out of both Parts: a record to keep, not to file (Part VI, open "
                         "to public inspection, gives the amounts only)\n");
    for (const WorksheetNamedAmounts_t& entry : figures.unusualGrants) {
        messagesSendToReport(messagesFormat("!   %s\n", nameOf(entry.donor)));
        printAmounts(width, entry.amounts);
    }
}

// The verdict on the box of the Part that the figures check; null when
// none is checked.
const Verdict* verdictOf(const WorksheetFigures_t& figures, WorksheetPart_t part) {
    FormLine_t box = worksheetCheckedBox(figures, part);
    for (const Verdict& verdict : verdicts)
        if (verdict.box == box) return &verdict;
    return nullptr;
}

// The verdict in words, after the Part it is of: "check box 16a (33 1/3%
// support test - this year) on line 14, 41.41%.", written into pOut of
// size bytes.
const char* verdictWords(char* pOut, size_t size, const Worksheet_t& sheet, const Verdict& verdict) {
    const PartText& part = partTexts[worksheetLineText(verdict.box).part];
    const FormLineText_t& box = worksheetLineText(verdict.box);
    const WorksheetFigures_t& figures = sheet.thisYear;
    switch (verdict.kind) {
    case FirstYears:
        std::snprintf(pOut, size,
                      "check box %s (%s) and stop here: the organization qualifies in its first five years (the "
                      "first year is %ld).",
                      box.number, box.caption, sheet.firstYear);
        break;
    case OnFigures: {
        char figure[2][cellTextSize] = {};
        for (int k = 0; k < 2 && verdict.figures[k] != FormLineCount; ++k) {
            char text[cellTextSize];
            std::snprintf(figure[k], sizeof figure[k], "%s line %s, %s", k == 0 ? " on" : " and",
                          worksheetLineText(verdict.figures[k]).number,
                          cellText(text, sizeof text, figures.lines[verdict.figures[k]][columnF], ForReport));
        }
        std::snprintf(pOut, size, "check box %s (%s)%s%s.", box.number, box.caption, figure[0], figure[1]);
        break;
    }
    case DoesNotQualify:
        std::snprintf(pOut, size,
                      "the organization does not qualify under Part %s: check box %s (%s) and see the "
                      "instructions.",
                      part.name, box.number, box.caption);
        break;
    }
    return pOut;
}

// What last year's return decided for the Part: the box the figures
// recomputed from the lists would check instead, and the boxes decided on
// last year's box because the filed percentage sits where the test's bound
// rounds.
void printFiledVerdict(const Worksheet_t& sheet, WorksheetPart_t partShown) {
    const WorksheetFiledUse_t& filed = sheet.filed;
    if (!filed.used || !filed.hasPart[partShown]) return;
    const PartText& part = partTexts[partShown];
    for (FormLine_t box : sheet.thisYear.decidedOnFiledBox) {
        const FormLineText_t& text = worksheetLineText(box);
        if (text.part != partShown) continue;
        messagesSendToReport(messagesFormat("! Box %s: last year's filed percentage is one that the bound of its "
                                            "test rounds to, so the box follows last year's own box of the test, "
                                            "as its return has it.\n",
                                            text.number));
    }
    FormLine_t recomputed = filed.recomputedBox[partShown];
    if (recomputed != FormLineCount)
        messagesSendToReport(messagesFormat("! On last year's figures recomputed from the lists, Part %s would "
                                            "check box %s instead.\n",
                                            part.name, worksheetLineText(recomputed).number));
}

// The box of the Part that is to be checked, in plain words: with both
// Parts shown, after the Part I line it applies to; with one Part that does
// not qualify, then the verdict of the other Part.
void printVerdict(const Worksheet_t& sheet, WorksheetPart_t partShown) {
    const PartText& part = partTexts[partShown];
    char words[messagesBufferSize];
    messagesSendToReport("!\n");
    const Verdict* pVerdict = verdictOf(sheet.thisYear, partShown);
    if (pVerdict == nullptr) return;
    const char* partOne = sheet.parts == ScheduleBothParts ? part.partOneLines : "";
    messagesSendToReport(messagesFormat("! %s%sPart %s: %s\n", partOne, partOne[0] ? ", " : "", part.name,
                                        verdictWords(words, sizeof words, sheet, *pVerdict)));
    if (pVerdict->factsAndCircumstances)
        messagesSendToReport("!   The organization must also meet the facts-and-circumstances test and explain "
                             "in Part VI how it does.\n");
    printFiledVerdict(sheet, partShown);
    FormLine_t exactBox = sheet.exactCentsBox[partShown];
    if (inWholeDollars(sheet) && exactBox != pVerdict->box && exactBox != FormLineCount)
        messagesSendToReport(messagesFormat("! In whole dollars Part %s checks box %s, where the exact cents check "
                                            "box %s.\n",
                                            part.name, worksheetLineText(pVerdict->box).number,
                                            worksheetLineText(exactBox).number));
    if (sheet.parts == ScheduleBothParts || pVerdict->kind != DoesNotQualify) return;
    WorksheetPart_t otherPart = partShown == WorksheetPartII ? WorksheetPartIII : WorksheetPartII;
    const PartText& other = partTexts[otherPart];
    const Verdict* pOther = verdictOf(sheet.thisYear, otherPart);
    if (pOther == nullptr) return;
    messagesSendToReport(messagesFormat("! The organization may instead qualify under Part %s (%s); Part %s's "
                                        "verdict: %s\n",
                                        other.name, other.partOneLines, other.name,
                                        verdictWords(words, sizeof words, sheet, *pOther)));
}

// The Part VI statements of the Part, ready to copy: its unusual grants by
// year without their grantors, the nature and source of its other income,
// and for box 17a or 17b the facts-and-circumstances test with the
// organization's percentage, each factor for the organization to explain.
void printPartVI(const Worksheet_t& sheet, WorksheetPart_t partShown) {
    const PartText& part = partTexts[partShown];
    const WorksheetFigures_t& figures = sheet.thisYear;
    bool whole = inWholeDollars(sheet);
    char money[cellTextSize + 2];
    messagesSendToReport(messagesFormat("!\n! Part VI for Part %s, to copy:\n", part.name));
    if (!figures.unusualGrants.empty()) {
        messagesSendToReport(messagesFormat(
            "!   Part %s: Unusual grants, excluded from public support and total support, by year:\n", part.name));
        for (int c = 0; c < windowYears; ++c) {
            TextLine line;
            line.add("!     %ld:", figures.lines[part.years][c].value);
            bool any = false;
            for (const WorksheetNamedAmounts_t& entry : figures.unusualGrants) {
                if (entry.amounts[c] == 0) continue;
                line.add("%s%s", any ? ", " : " ", signedMoneyText(money, sizeof money, entry.amounts[c], whole));
                any = true;
            }
            if (any) messagesSendToReport(messagesFormat("%s\n", line.text));
        }
    }
    if (!figures.otherIncome.empty()) {
        messagesSendToReport(messagesFormat("!   Part %s, line %s: Other income, its nature and source:\n", part.name,
                                            worksheetLineText(part.otherIncome).number));
        for (const WorksheetNamedAmounts_t& entry : figures.otherIncome) {
            TextLine line;
            line.add("!     %s:", nameOf(entry.donor));
            bool any = false;
            for (int c = 0; c < windowYears; ++c) {
                if (entry.amounts[c] == 0) continue;
                line.add("%s%ld %s", any ? "; " : " ", figures.lines[part.years][c].value,
                         signedMoneyText(money, sizeof money, entry.amounts[c], whole));
                any = true;
            }
            messagesSendToReport(messagesFormat("%s\n", line.text));
        }
    }
    const Verdict* pVerdict = verdictOf(figures, partShown);
    if (pVerdict != nullptr && pVerdict->factsAndCircumstances) {
        const FormLineText_t& box = worksheetLineText(pVerdict->box);
        char percent[cellTextSize];
        messagesSendToReport(
            messagesFormat("!   Part %s, line %s: Facts-and-circumstances test.\n", part.name, box.number));
        messagesSendToReport(
            messagesFormat("!     Public support: %s of total support (Part %s, line %s), at least 10%%.\n",
                           cellText(percent, sizeof percent, figures.lines[pVerdict->figures[0]][columnF], ForReport),
                           part.name, worksheetLineText(pVerdict->figures[0]).number));
        for (const char* factor : factsAndCircumstances)
            messagesSendToReport(messagesFormat("!     %s: [the organization's explanation]\n", factor));
    }
    if (figures.unusualGrants.empty() && figures.otherIncome.empty() &&
        (pVerdict == nullptr || !pVerdict->factsAndCircumstances))
        messagesSendToReport("!   nothing to explain\n");
}

// The months of each tax year, when they are not calendar years: those of
// column (e).
void printFiscalYear(const Worksheet_t& sheet) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (sheet.fiscalStart < 2 || sheet.fiscalStart > 12) return;
    long year = sheet.thisYear.finalYear;
    messagesSendToReport(messagesFormat("! Tax years begin in %s, each named by the year it begins in: column (e) is "
                                        "%s %ld to %s %ld.\n",
                                        months[sheet.fiscalStart - 1], months[sheet.fiscalStart - 1], year,
                                        months[sheet.fiscalStart - 2], year + 1));
}

// The notes on the first year: not given, or before the lists begin.
void printFirstYearNotes(const Worksheet_t& sheet) {
    if (sheet.firstYear == -1 && sheet.parts == ScheduleBothParts)
        messagesSendToReport("! The first year as a section 501(c)(3) organization is not given: boxes 13 and 14 "
                             "are left unchecked.\n");
    else if (sheet.firstYear == -1)
        messagesSendToReport(messagesFormat(
            "! The first year as a section 501(c)(3) organization is not given: box %s is left unchecked.\n",
            worksheetLineText(partTexts[sheet.parts == SchedulePartIII ? 1 : 0].firstYears).number));
    else if (sheet.earliestYear > sheet.firstYear)
        messagesSendToReport(messagesFormat("! The lists begin in %ld, after the first year %ld: substantial "
                                            "contributors of the years before may be missed.\n",
                                            sheet.earliestYear, sheet.firstYear));
}

// One row of the table of public support by final year: the columns of the
// Parts shown.
void printTrendRow(ScheduleParts_t parts, const char* year, const char* partII14, const char* partIIbox,
                   const char* partIII15, const char* partIII17, const char* partIIIbox) {
    messagesSendToReport(messagesFormat("!   %10s", year));
    if (shows(parts, WorksheetPartII)) messagesSendToReport(messagesFormat("%17s%5s", partII14, partIIbox));
    if (shows(parts, WorksheetPartIII))
        messagesSendToReport(messagesFormat("%18s%9s%5s", partIII15, partIII17, partIIIbox));
    messagesSendToReport("\n");
}

} // namespace

void worksheetPrint(const Worksheet_t& sheet, void (*printBeforeParts)(const Worksheet_t&)) {
    messagesSendToReport(messagesFormat("! SCHEDULE A WORKSHEET: %s by the rules of the IRS instructions\n",
                                        sheet.parts == SchedulePartII    ? "Part II"
                                        : sheet.parts == SchedulePartIII ? "Part III"
                                                                         : "Part II and Part III"));
    if (!sheet.computed) {
        messagesSendToReport(messagesFormat("!   no worksheet for the final year %ld\n", sheet.thisYear.finalYear));
        return;
    }
    if (inWholeDollars(sheet))
        messagesSendToReport("! In whole dollars, as the return is filed: each amount of the lists summed to the "
                             "cent, then rounded to the dollar (50 cents and more away from zero); every total the "
                             "sum of the figures shown.  The statements give each name's amounts in cents; their "
                             "line rounds the sum.\n");
    printFiscalYear(sheet);
    printFirstYearNotes(sheet);
    if (printBeforeParts != nullptr) printBeforeParts(sheet);
    const WorksheetFigures_t& figures = sheet.thisYear;
    int width = columnWidth(sheet);

    if (shows(sheet.parts, WorksheetPartII)) {
        messagesSendToReport("!\n");
        printGrid(width, sheet, WorksheetPartII);
        printOverTwoPercent(width, sheet);
        printVerdict(sheet, WorksheetPartII);
        printPartVI(sheet, WorksheetPartII);
    }

    if (shows(sheet.parts, WorksheetPartIII)) {
        messagesSendToReport("!\n");
        printGrid(width, sheet, WorksheetPartIII);
        printContributors(figures);
        printDisqualified(width, sheet);
        printLargeReceipts(width, sheet);
        printVerdict(sheet, WorksheetPartIII);
        printPartVI(sheet, WorksheetPartIII);
    }

    printUnusualGrants(width, figures);
}

bool worksheetWriteCsv(FILE* pFile, const Worksheet_t& sheet) {
    const char* const header[] = {"part", "line", "label", "a", "b", "c", "d", "e", "f"};
    bool ok = true;
    for (size_t k = 0; ok && k < sizeof header / sizeof header[0]; ++k)
        ok = worksheetWriteCsvField(pFile, header[k], k + 1 == sizeof header / sizeof header[0]);
    char text[cellTextSize];
    for (unsigned line = 0; ok && line < FormLineCount; ++line) {
        const FormLineText_t& label = worksheetLineText(static_cast<FormLine_t>(line));
        if (!shows(sheet.parts, label.part)) continue;
        // The row of column years names fiscal years as the form does.
        bool fiscal = line == partTexts[label.part].years && sheet.fiscalStart != 1;
        ok = worksheetWriteCsvField(pFile, partTexts[label.part].name, false) && worksheetWriteCsvField(pFile, label.number, false) &&
             worksheetWriteCsvField(pFile, fiscal ? "Fiscal year beginning in" : label.caption, false);
        for (int c = 0; ok && c < worksheetColumns; ++c)
            ok = worksheetWriteCsvField(pFile,
                            cellText(text, sizeof text, sheet.thisYear.lines[line][c], ForCsv, inWholeDollars(sheet)),
                            c == columnF);
    }
    return ok && std::fflush(pFile) == 0 && !std::ferror(pFile);
}

bool worksheetShowsPart(ScheduleParts_t parts, WorksheetPart_t part) {
    return part < WorksheetPartCount && shows(parts, part);
}

const char* worksheetPartName(WorksheetPart_t part) {
    return partTexts[part < WorksheetPartCount ? part : WorksheetPartII].name;
}

const char* worksheetPartHeading(WorksheetPart_t part) {
    return partTexts[part < WorksheetPartCount ? part : WorksheetPartII].heading;
}

bool worksheetWriteCsvField(FILE* pFile, const char* pText, bool last) {
    bool ok = true;
    if (std::strpbrk(pText, ",\"\r\n") == nullptr) {
        ok = std::fputs(pText, pFile) >= 0;
    } else {
        ok = std::fputc('"', pFile) != EOF;
        for (const char* p = pText; ok && *p; ++p) {
            if (*p == '"') ok = std::fputc('"', pFile) != EOF;
            ok = ok && std::fputc(*p, pFile) != EOF;
        }
        ok = ok && std::fputc('"', pFile) != EOF;
    }
    return ok && std::fputs(last ? "\r\n" : ",", pFile) >= 0;
}

const char* worksheetMoneyText(char* pOut, size_t size, long cents, bool grouped, bool whole) {
    dollarsText(pOut, size, cents, grouped, whole);
    return pOut;
}

const char* worksheetCellText(char* pOut, size_t size, const WorksheetCell_t& cell) {
    return cellText(pOut, size, cell, ForReport);
}

const char* worksheetHeadroomText(char* pOut, size_t size, const WorksheetHeadroom_t& headroom) {
    const PartText& partText = partTexts[headroom.part < WorksheetPartCount ? headroom.part : WorksheetPartII];
    const char* part = partText.name;
    const char* box = worksheetLineText(headroom.box).number;
    bool whole = headroom.unit == WorksheetWholeDollars;
    char money[cellTextSize], loss[cellTextSize];
    switch (headroom.kind) {
    case HeadroomBoxNotChecked:
        std::snprintf(pOut, size, "Part %s: none, line %s is not checked in %ld without a new gift", part, box,
                      headroom.finalYear);
        break;
    case HeadroomUpTo:
        if (whole)
            std::snprintf(pOut, size,
                          "Part %s: a single new gift of up to $%s in %ld keeps line %s on the whole-dollar return; "
                          "$%s loses it",
                          part, moneyText(money, headroom.largestGift, true), headroom.finalYear, box,
                          moneyText(loss, headroom.firstLoss));
        else
            std::snprintf(pOut, size, "Part %s: a single new gift of up to $%s in %ld keeps line %s", part,
                          moneyText(money, headroom.largestGift), headroom.finalYear, box);
        break;
    case HeadroomAnyGift:
        std::snprintf(pOut, size, "Part %s: a single new gift of any amount in %ld keeps line %s (tried up to $%s)",
                      part, headroom.finalYear, box, moneyText(money, headroom.largestGift, whole));
        break;
    }
    if (headroom.firstFiveYears) {
        size_t used = std::strlen(pOut);
        std::snprintf(pOut + used, size - used, " (for information: box %s is checked in the first five years)",
                      worksheetLineText(partText.firstYears).number);
    }
    return pOut;
}

void worksheetPrintTrend(const WorksheetTrend_t& trend, ScheduleParts_t parts) {
    char text[messagesBufferSize];
    messagesSendToReport(messagesFormat("!\n! Headroom: the largest single gift of a new private donor in %ld that "
                                        "keeps this year's support test\n",
                                        trend.finalYear));
    for (const WorksheetHeadroom_t& headroom : trend.headroom)
        if (shows(parts, headroom.part))
            messagesSendToReport(messagesFormat("! %s\n", worksheetHeadroomText(text, sizeof text, headroom)));

    messagesSendToReport("!\n! Public support by final year\n");
    printTrendRow(parts, "Final year", "Part II line 14", "Box", "Part III line 15", "Line 17", "Box");
    char year[cellTextSize], partII14[cellTextSize], partIII15[cellTextSize], partIII17[cellTextSize];
    char partIIbox[cellTextSize], partIIIbox[cellTextSize];
    bool stoppedYears = false;
    for (const WorksheetTrendPoint_t& point : trend.points) {
        // A year where the form stops at box 13 (14): its percentages are
        // for information.
        const char* mark = point.partIIbox == FormLineII13 ? "*" : "";
        stoppedYears = stoppedYears || mark[0];
        std::snprintf(year, sizeof year, "%ld", point.finalYear);
        std::snprintf(partIIbox, sizeof partIIbox, "%s%s", worksheetLineText(point.partIIbox).number, mark);
        std::snprintf(partIIIbox, sizeof partIIIbox, "%s%s", worksheetLineText(point.partIIIbox).number, mark);
        printTrendRow(parts, year, worksheetCellText(partII14, sizeof partII14, point.partII14), partIIbox,
                      worksheetCellText(partIII15, sizeof partIII15, point.partIII15),
                      worksheetCellText(partIII17, sizeof partIII17, point.partIII17), partIIIbox);
    }
    if (trend.points.empty()) messagesSendToReport("!   none\n");
    if (stoppedYears)
        messagesSendToReport("!   * the first five years: the form stops at the first-five-years box; the "
                             "percentages are for information only\n");
}

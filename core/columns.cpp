// The columns of a donation list (columns.h).
//
// Captions are compared without regard to ASCII letter case and without
// the spaces and double quotes around them; among the captions of one kind
// the table below gives the order of preference, and among columns with the
// same caption the leftmost is taken.  A field ends at a tab, a record at a
// carriage return, a line feed or its end; a record holds at most 510
// characters, so the arranged one fits its fixed buffer.  A list's own
// choice (the window's) is found by the name of the list being read.
#include "columns.h"

#include <cstdio>
#include <cstring>

#include "classifier.h"
#include "messages.h"
#include "records.h"

namespace {

enum Role { RoleName = 0, RoleDate = 1, RoleAmount = 2, RoleCount = 3 };

const char* const roleWords[RoleCount] = {"name", "date", "amount"};

struct Caption {
    const char* text;
    Role role;
};

// Captions that name a column, in order of preference within each role.
const Caption captions[] = {
    {"name", RoleName},              // most spreadsheets
    {"donor", RoleName},             //
    {"donor name", RoleName},        // donor databases
    {"full name", RoleName},         //
    {"payer", RoleName},             // payment services
    {"contact", RoleName},           // contact managers
    {"date", RoleDate},              // most spreadsheets
    {"gift date", RoleDate},         // donor databases
    {"date received", RoleDate},     //
    {"received", RoleDate},          //
    {"transaction date", RoleDate},  // bank and payment exports
    {"payment date", RoleDate},      //
    {"amount", RoleAmount},          // most spreadsheets
    {"gift amount", RoleAmount},     // donor databases
    {"donation amount", RoleAmount}, //
    {"total", RoleAmount},           // payment services
    {"gross", RoleAmount},           // payment services, before their fees
};

// A record holds at most 510 characters, so at most 511 fields.
constexpr size_t maxFields = recordTextLimit + 1;
constexpr size_t itemSize = 256; // bytes of the value of --columns that are kept

// One column of --columns: a 1-based number, or a caption.
struct ChosenColumn {
    long number = 0; // 0: a caption
    char caption[itemSize] = {};
};

struct Choice {
    bool active = false;
    ChosenColumn columns[RoleCount];
};
Choice choice;
// The lists' own choices, by list name.
std::vector<std::pair<std::string, Choice>> listChoices;
std::vector<ColumnsUnknownCaptions> unknownLists;

// The choice for the list being read: its own, else that of --columns.
const Choice& choiceNow() {
    const char* pName = messagesInputFileName();
    for (const auto& own : listChoices)
        if (own.first == pName) return own.second;
    return choice;
}

struct Span {
    const char* p;
    size_t n;
};

bool endsRecord(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// The pieces of a text between separators, up to a carriage return, a line
// feed or its end, at most most of them; returns how many it has (more than
// most are counted but not kept).
size_t piecesOf(const char* pText, char separator, Span* pieces, size_t most) {
    size_t count = 0;
    const char* p = pText;
    for (;;) {
        const char* q = p;
        while (*q != separator && !endsRecord(*q)) ++q;
        if (count < most) pieces[count] = {p, static_cast<size_t>(q - p)};
        ++count;
        if (*q != separator) return count;
        p = q + 1;
    }
}

// The fields of a record.
size_t fieldsOf(const char* pRecord, Span* fields, size_t most) { return piecesOf(pRecord, '\t', fields, most); }

// The span without the spaces and double quotes around it.
Span trimmed(Span s) {
    auto around = [](char c) { return messagesAsciiSpace(c) || c == '"'; };
    while (s.n > 0 && around(s.p[0])) ++s.p, --s.n;
    while (s.n > 0 && around(s.p[s.n - 1])) --s.n;
    return s;
}

bool sameCaption(Span cell, const char* pCaption) {
    Span t = trimmed(cell);
    Span c = trimmed({pCaption, std::strlen(pCaption)});
    return t.n == c.n && t.n > 0 && messagesAsciiCompare(t.p, c.p, t.n) == 0;
}

// 0-based column whose caption is pCaption, -1 for none.
int columnCaptioned(const Span* cells, size_t count, const char* pCaption) {
    for (size_t i = 0; i < count; ++i)
        if (sameCaption(cells[i], pCaption)) return static_cast<int>(i);
    return -1;
}

bool isBlankOrComment(const char* pRecord) {
    if (isblankstring(pRecord)) return true;
    while (*pRecord == ' ') ++pRecord;
    return *pRecord == '!';
}

// Reads one item of --columns into column: a number when it is digits after
// an optional sign.  False, with an arguments error, for a number below 1
// or too large to be a column.
bool readItem(Span item, const char* pValue, ChosenColumn& column) {
    Span t = trimmed(item);
    size_t digitsFrom = (t.n > 0 && (t.p[0] == '-' || t.p[0] == '+')) ? 1 : 0;
    bool number = t.n > digitsFrom;
    for (size_t i = digitsFrom; i < t.n && number; ++i) number = t.p[i] >= '0' && t.p[i] <= '9';
    std::snprintf(column.caption, sizeof column.caption, "%.*s", static_cast<int>(t.n), t.p);
    if (!number) return true;
    long value = 0;
    for (size_t i = digitsFrom; i < t.n && value <= 1000000; ++i) value = value * 10 + (t.p[i] - '0');
    if (t.p[0] == '-' || value < 1 || value > 1000000) {
        messagesSay(MessageTypeArgumentRead, 0, -1,
                    "Column %s of --columns is out of range: columns are numbered from 1 (in %s)", column.caption,
                    pValue);
        return false;
    }
    column.number = value;
    return true;
}

// Writes the message that says which columns were taken from the record on
// lineNumber, with their captions when the record names them.
void sayColumnsTaken(const int* taken, const Span* cells, bool captioned, long lineNumber, long position) {
    char parts[RoleCount][itemSize];
    for (int r = 0; r < RoleCount; ++r) {
        Span caption = trimmed(cells[taken[r]]);
        if (captioned)
            std::snprintf(parts[r], sizeof parts[r], "the %s from column %d (%.*s)", roleWords[r], taken[r] + 1,
                          static_cast<int>(caption.n), caption.p);
        else
            std::snprintf(parts[r], sizeof parts[r], "the %s from column %d", roleWords[r], taken[r] + 1);
    }
    messagesSay(MessageTypeInfo, lineNumber, position, "Taking %s, %s and %s; other columns are ignored", parts[0],
                parts[1], parts[2]);
}

} // namespace

namespace {

// Reads a value of --columns into chosen; false, with an arguments error,
// when it names no three columns.
bool parseChoice(const char* pValue, Choice& chosen) {
    Span items[RoleCount];
    size_t count = piecesOf(pValue, ',', items, RoleCount);
    bool named = count == RoleCount && std::strpbrk(pValue, "\r\n") == nullptr;
    for (size_t i = 0; named && i < count; ++i) named = trimmed(items[i]).n > 0;
    if (!named) {
        messagesSay(MessageTypeArgumentRead, 0, -1,
                    "--columns needs the name, date and amount columns, by caption or by number: %s", pValue);
        return false;
    }
    for (int r = 0; r < RoleCount; ++r)
        if (!readItem(items[r], pValue, chosen.columns[r])) return false;
    chosen.active = true;
    return true;
}

// Whether a record looks like the captions of columns: three fields or
// more, and no digit in any.
bool looksLikeCaptions(const char* pRecord) {
    Span fields[RoleCount];
    if (fieldsOf(pRecord, fields, RoleCount) < RoleCount) return false;
    for (const char* p = pRecord; !endsRecord(*p); ++p)
        if (*p >= '0' && *p <= '9') return false;
    return true;
}

// Whether a record reads as a funding line as written: a date in its
// second field and an amount (digits among dollar signs, commas, points,
// blanks, quotes and a minus sign) in its third.
bool readsAsFundingLine(const char* pRecord) {
    Span fields[RoleCount];
    if (fieldsOf(pRecord, fields, RoleCount) < RoleCount) return false;
    Span date = trimmed(fields[1]);
    char text[recordTextLimit + 1];
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(date.n), date.p);
    if (date.n == 0 || convertDateToUnixTime(text, 0, -1) == 0) return false;
    bool digit = false;
    for (size_t i = 0; i < fields[2].n; ++i) {
        char c = fields[2].p[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::strchr("$,. \"-", c) == nullptr)
            return false;
    }
    return digit;
}

} // namespace

bool columnsChoose(const char* pValue) {
    choice = Choice();
    if (pValue == nullptr) {
        listChoices.clear();
        unknownLists.clear();
        return true;
    }
    Choice chosen;
    if (!parseChoice(pValue, chosen)) return false;
    choice = chosen;
    return true;
}

bool columnsChooseForList(const char* pListName, const char* pValue) {
    std::string name = pListName ? pListName : "";
    for (size_t i = 0; i < listChoices.size(); ++i)
        if (listChoices[i].first == name) listChoices.erase(listChoices.begin() + static_cast<long>(i));
    if (pValue == nullptr) return true;
    Choice chosen;
    if (!parseChoice(pValue, chosen)) return false;
    listChoices.emplace_back(name, chosen);
    return true;
}

std::vector<ColumnsUnknownCaptions> columnsTakeUnknownCaptions() {
    std::vector<ColumnsUnknownCaptions> taken;
    taken.swap(unknownLists);
    return taken;
}

ColumnsOutcome_t ColumnsList::arrange(const char* pRecord, long lineNumber, long position, char* pArranged) {
    if (state == Refused) return ColumnsRefused;
    if (state == AsWritten || isBlankOrComment(pRecord)) return ColumnsAsWritten;
    if (state == CaptionsUnknown) return afterUnknownCaptions(pRecord);
    if (state == Undecided) {
        ColumnsOutcome_t outcome = decide(pRecord, lineNumber, position);
        if (outcome != ColumnsArranged) return outcome;
    }
    if (classifierSecondFieldIsKeyword(pRecord)) return ColumnsAsWritten;
    Span all[maxFields];
    size_t count = fieldsOf(pRecord, all, maxFields);
    Span fields[RoleCount];
    for (int r = 0; r < RoleCount; ++r) fields[r] = static_cast<size_t>(taken[r]) < count ? all[taken[r]] : Span{"", 0};
    std::snprintf(pArranged, columnsArrangedSize, "%.*s\t%.*s\t%.*s", static_cast<int>(fields[0].n), fields[0].p,
                  static_cast<int>(fields[1].n), fields[1].p, static_cast<int>(fields[2].n), fields[2].p);
    return ColumnsArranged;
}

// The first record that is neither blank nor a comment: the columns of
// --columns are looked up in it, or its captions are looked for.  Returns
// ColumnsArranged when the record itself is to be read with the columns
// taken (--columns gave numbers only).
ColumnsOutcome_t ColumnsList::decide(const char* pRecord, long lineNumber, long position) {
    Span cells[maxFields];
    size_t count = fieldsOf(pRecord, cells, maxFields);
    if (count > maxFields) count = maxFields;
    const Choice& choice = choiceNow();
    bool header = !choice.active;
    for (int r = 0; r < RoleCount; ++r) {
        if (!choice.active) {
            taken[r] = -1;
            for (const Caption& caption : captions)
                if (caption.role == r && taken[r] < 0) taken[r] = columnCaptioned(cells, count, caption.text);
            if (taken[r] >= 0) continue;
            state = AsWritten;
            if (looksLikeCaptions(pRecord) && !classifierSecondFieldIsKeyword(pRecord)) {
                // Read as written only if the next record reads so.
                state = CaptionsUnknown;
                for (size_t i = 0; i < count; ++i) {
                    Span caption = trimmed(cells[i]);
                    unknownCaptions.emplace_back(caption.p, caption.n);
                }
                captionsLine = lineNumber, captionsPosition = position;
            }
            return ColumnsAsWritten;
        }
        const ChosenColumn& column = choice.columns[r];
        header = header || column.number == 0;
        if (column.number == 0)
            taken[r] = columnCaptioned(cells, count, column.caption);
        else
            taken[r] = static_cast<size_t>(column.number) <= count ? static_cast<int>(column.number - 1) : -1;
        if (taken[r] >= 0) continue;
        if (column.number == 0)
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "Column %s of --columns is not among the column captions of %s; the list is not read",
                        column.caption, messagesInputFileName());
        else
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "Column %s of --columns is out of range: %s has %zu columns; the list is not read",
                        column.caption, messagesInputFileName(), count);
        state = Refused;
        return ColumnsRefused;
    }
    if (!choice.active && taken[0] == 0 && taken[1] == 1 && taken[2] == 2) {
        state = AsWritten; // the columns the classifier takes anyway
        return ColumnsAsWritten;
    }
    sayColumnsTaken(taken, cells, header, lineNumber, position);
    state = Arranged;
    return header ? ColumnsHeader : ColumnsArranged;
}

// The record after captions that give no columns: a keyword line is read as
// written; a funding line as written makes the whole list read as written;
// anything else refuses the list with one error at the captions' line.
ColumnsOutcome_t ColumnsList::afterUnknownCaptions(const char* pRecord) {
    if (classifierSecondFieldIsKeyword(pRecord)) return ColumnsAsWritten;
    if (readsAsFundingLine(pRecord)) {
        state = AsWritten;
        unknownCaptions.clear();
        return ColumnsAsWritten;
    }
    std::string names;
    for (const std::string& caption : unknownCaptions) names += (names.empty() ? "" : ", ") + caption;
    messagesSay(MessageTypeError, captionsLine, captionsPosition,
                "The column captions %s name no name, date and amount columns that this program knows; choose them "
                "with --columns=NAME,DATE,AMOUNT, by caption or by number (the window asks for them); the list is "
                "not read",
                names.c_str());
    unknownLists.push_back({messagesInputFileName(), unknownCaptions});
    unknownCaptions.clear();
    state = Refused;
    return ColumnsRefused;
}

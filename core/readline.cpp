// Donation list reading: the line classifier and the batch reader.
//
// Exports processLine, which understands one line of a tab-separated
// donation list and feeds the donor table, its helpers isblankstring and
// endOfFieldOrLine, and readDonationList, which runs a whole open file
// through processLine and closes with a summary.
//
// A line is one of: blank; a comment ("!" as its first character after
// spaces); name, tab, keyword (binds the name to a kind of funding source);
// name, tab, "date" (a row of column titles); name, tab, date, tab, amount
// (a funding line, any further fields ignored).  Dates are read by
// convertDateToUnixTime ("12/25/2020", "25-Dec-2020", ...).  Amounts are
// dollars with an optional point and cents, "$", "," and blanks ignored and
// an optional leading minus sign: "$1,250.00" is 125000 cents; the number
// after the point is taken as written, so "12.5" is 1205 cents.  The name,
// second field and value must be complete within the first 150 characters.
#include "readline.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "form990data.h"
#include "messages.h"

namespace {

constexpr int maxLine = 150;          // characters of a line that are looked at
constexpr int maxAmountDigits = 15;   // digits of the dollars, and of the cents
constexpr size_t readPieceSize = 512; // one read of the batch reader: 511 characters

struct Keyword {
    const char* word;
    FundingSource_t kind;
};

// The words of the second field that bind a name, tried in this order and
// compared without regard to letter case.
const Keyword keywords[] = {
    {"Government", SourceGovernment},         // governmental unit
    {"Charity", SourceCharity},               // publicly supported charity
    {"DAF", SourceDAF},                       // donor-advised fund
    {"DAFDONOR", SourceDAFsingleDonor},       // fund grant advised by one donor
    {"Officer", SourceOfficer},               // disqualified persons ...
    {"Director", SourceDirector},             //
    {"Trustee", SourceTrustee},               //
    {"Family", SourceFamily},                 // ... and their families
    {"Revenue", SourceRevenue},               // other related revenue
    {"Investment", SourceInvestment},         // interest, dividends, rents
    {"TAX", SourceTax},                       // taxes levied for the organization
    {"OTHER_INCOME", SourceOtherIncome},      // other income
    {"FREE_USE", SourceFreeUse},              // services furnished by a government
    {"UNRELATED", SourceUnrelatedBusiness},   // unrelated business income
    {"NOT_UNRELATED", SourceNotUnrelated},    // activities not an unrelated business
    {"OLD_BUSINESS", SourceOldBusiness},      // other unrelated business income
    {"ADMISSIONS", SourceAdmissions},         // admissions
    {"SALES", SourceSales},                   // sales of merchandise or services
    {"UNUSUAL", SourceUnusual},               // unusual grants, left out of support
};

const char columnHeaderWord[] = "date";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Compared without regard to letter case.  Every keyword and the column
// header word begin with a letter, so a field that does not (a date, as a
// rule) is none of them without a comparison.
bool isWord(const char* pText, const char* pWord) { return isLetter(pText[0]) && strcasecmp(pText, pWord) == 0; }

const Keyword* findKeyword(const char* pText) {
    if (!isLetter(pText[0])) return nullptr;
    for (const Keyword& keyword : keywords)
        if (strcasecmp(pText, keyword.word) == 0) return &keyword;
    return nullptr;
}

// The text of one field; the scan limit keeps it within maxLine characters.
// Only the used part of the buffer is ever written.
struct Field {
    char buffer[maxLine + 1];
    int length = 0;
    bool empty() const { return length == 0; }
    const char* text() {
        buffer[length] = '\0';
        return buffer;
    }
};

// Reads an amount that holds only digits and points after an optional
// leading minus sign, the way sscanf reads it with " %ld.%ld" and, failing
// that, " %ld": whole dollars, then the number after the first point added as
// cents (so "12.5" is 1205), anything after a second point ignored, a leading
// minus sign making the whole amount negative.  False when there is no digit
// before the first point, or when the dollars or the cents have more than 15
// digits (which keeps the amount far inside a long).
bool parseAmount(const char* p, long& cents) {
    bool negative = *p == '-';
    if (negative) ++p;
    long dollars = 0, fraction = 0;
    int digits = 0;
    for (; isDigit(*p); ++p) {
        if (++digits > maxAmountDigits) return false;
        dollars = dollars * 10 + (*p - '0');
    }
    if (digits == 0) return false;
    if (*p == '.') {
        digits = 0;
        for (++p; isDigit(*p); ++p) {
            if (++digits > maxAmountDigits) return false;
            fraction = fraction * 10 + (*p - '0');
        }
    }
    cents = dollars * 100 + fraction;
    if (negative) cents = -cents;
    return true;
}

// The working state of one call of processLine.
struct LineScan {
    const char* pLine;
    long lineNumber;
    long position;
    Field donorName, dateString, valueString;
    bool leadingQuoteSeen = false;
    bool trailingQuoteSeen = false;
    int numberOfQuotesInName = 0;
    time_t unixDate = 0;

    LineScan(const char* pText, long line, long pos) : pLine(pText), lineNumber(line), position(pos) {}
    LineProcessingType_t scan();
    LineProcessingType_t beyondScanLimit();
    bool secondFieldDecides(LineProcessingType_t& result);
    LineProcessingType_t bindName(const Keyword& keyword);
    LineProcessingType_t fundingLine();
};

// Whether c ends a field: the separator, a carriage return, a line feed or
// the end of the text.
bool endsField(char c, char separator) { return c == separator || c == '\0' || c == '\r' || c == '\n'; }

// Walks the line field by field, index by index from 0.  A line end closes
// the field under way and leaves every later field empty; a field still
// under way at index 150 refuses the line.
LineProcessingType_t LineScan::scan() {
    // Each field is collected through a local count, set into the field
    // whenever its text is needed; a field holds at most one character per
    // index, so it never outgrows its buffer.
    int i = 0, n = 0;
    char* pOut = donorName.buffer;
    for (;; ++i) { // the name, up to its tab; never past the line end
        if (i >= maxLine) return beyondScanLimit();
        char c = pLine[i];
        if (static_cast<unsigned char>(c) > '"' && pLine[i + 1] != '\0') { // an ordinary character
            pOut[n++] = c;
            continue;
        }
        if (c == ' ' && n == 0) continue; // leading spaces
        if (c != '\0' && pLine[i + 1] == '\0') {
            pOut[n++] = c;
            donorName.length = n;
            messagesSay(MessageTypeError, lineNumber, position, "Name field %s with no other fields on line: %s",
                        donorName.text(), pLine);
            return LineIsError;
        }
        if (endsField(c, '\t')) break;
        if (c == '"') {
            ++numberOfQuotesInName;
            if (i == 0) leadingQuoteSeen = true;
            if (pLine[i + 1] == '\t') trailingQuoteSeen = true;
            continue;
        }
        pOut[n++] = c;
    }
    donorName.length = n;
    if (isblankstring(donorName.text())) {
        messagesSay(MessageTypeError, lineNumber, position, "The Name (first) field can not be blank: %s", pLine);
    }
    bool ended = pLine[i] == '\0';

    n = 0;
    pOut = dateString.buffer;
    for (++i;; ++i) { // the second field
        if (i >= maxLine) return beyondScanLimit();
        char c = ended ? '\0' : pLine[i];
        if (static_cast<unsigned char>(c) > '"') {
            pOut[n++] = c;
            continue;
        }
        if (c == ' ' && n == 0) continue;
        if (c == '"') {
            if (pLine[i + 1] == '\0') break; // a closing quote ends the line
            continue;
        }
        if (endsField(c, '\t')) {
            ended = c == '\0';
            break;
        }
        pOut[n++] = c;
    }
    dateString.length = n;
    LineProcessingType_t result;
    if (secondFieldDecides(result)) return result;

    n = 0;
    pOut = valueString.buffer;
    for (++i;; ++i) { // the value
        if (i >= maxLine) return beyondScanLimit();
        char c = ended ? '\0' : pLine[i];
        bool last = c != '\0' && pLine[i + 1] == '\0';
        if (isDigit(c) || c == '.') {
            pOut[n++] = c;
            if (last) break;
            continue;
        }
        if (c == '"' || c == ',' || c == '$' || c == ' ') { // dropped
            if (last) break;
            continue;
        }
        if (endsField(c, '\t')) break;
        if (c != '-') {
            valueString.length = n;
            messagesSay(
                MessageTypeError, lineNumber, position, "Character %c (0x%x) in value '%s' is not a number on line: %s",
                c, static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c))), valueString.text(), pLine);
        }
        pOut[n++] = c;
        if (last) break;
    }
    valueString.length = n;
    if (valueString.empty()) {
        messagesSay(MessageTypeError, lineNumber, position, "Value field is empty");
        return LineInvalidAmount;
    }
    return fundingLine();
}

LineProcessingType_t LineScan::beyondScanLimit() {
    messagesSay(MessageTypeError, lineNumber, position,
                "Expected fields not found in the first %d characters of the input line.", maxLine);
    return LineIsError;
}

// The second field is complete: true, with the line's classification, when
// it decides the line (blank, keyword, column header, not a date); false when
// it holds a date, now in unixDate.
bool LineScan::secondFieldDecides(LineProcessingType_t& result) {
    if (isblankstring(dateString.text())) {
        messagesSay(MessageTypeError, lineNumber, position, "The date (second) field is blank: %s", pLine);
        result = LineEmptyField2;
        return true;
    }
    if (const Keyword* pKeyword = findKeyword(dateString.text())) {
        result = bindName(*pKeyword);
        return true;
    }
    if (isWord(dateString.text(), columnHeaderWord)) {
        messagesSay(MessageTypeInfo, lineNumber, position, "Ignoring line which looks like names for the columns: %s",
                    pLine);
        result = LineIsIgnored;
        return true;
    }
    unixDate = convertDateToUnixTime(dateString.text(), lineNumber, position);
    if (unixDate != 0) return false;
    if (lineNumber <= 1) {
        messagesSay(MessageTypeInfo, lineNumber, position, "Date field on first line '%s' is probably a header",
                    dateString.text());
    } else {
        messagesSay(MessageTypeError, lineNumber, position, "Date has improper format: '%s'", dateString.text());
    }
    result = LineIsIgnored;
    return true;
}

LineProcessingType_t LineScan::bindName(const Keyword& keyword) {
    int index = findOrCreateDonor(donorName.text(), lineNumber, position);
    if (index < 0) return LineIsSourceType;
    if (!setFundingSource(index, lineNumber, position, keyword.kind)) return LineIsError;
    const DonorData_t& donor = allDonors[index];
    if (donor.totalDonations != 0) {
        messagesSay(MessageTypeError, lineNumber, position, "Name %s can only have one funding purpose.",
                    donor.donorName);
        messagesSayLine("    Associate the purpose keyword with a name before reading any funding lines");
    }
    if (messagesVerbosity > VerbosityTesting) {
        messagesSay(MessageTypeComment, 0, -1, "%s associated with support type %s", donor.donorName,
                    dateString.text());
    }
    return LineIsSourceType;
}

// All three fields are complete.
LineProcessingType_t LineScan::fundingLine() {
    if (numberOfQuotesInName != 0) {
        if (numberOfQuotesInName == 2 && leadingQuoteSeen && trailingQuoteSeen) {
            messagesSay(MessageTypeWarning, lineNumber, position,
                        "Ignoring quotation marks around the name field: '%s'", donorName.text());
        } else {
            messagesSay(MessageTypeError, lineNumber, position,
                        "Name field has an ignored quotation mark BUT not a quote at both ends: '%s'",
                        donorName.text());
        }
    }
    const char* pValue = valueString.text();
    for (int i = 0; i < valueString.length; ++i) {
        char c = pValue[i];
        if (isDigit(c) || c == '.' || (c == '-' && i == 0)) continue;
        messagesSay(MessageTypeError, lineNumber, position,
                    "Amount '%s' contains or is followed by a non-numeric character", valueString.text());
        return LineInvalidAmount;
    }
    long amount = 0;
    if (!parseAmount(valueString.text(), amount)) {
        messagesSay(MessageTypeError, lineNumber, position, "Amount '%s' is not a valid number on line %ld: %s",
                    valueString.text(), lineNumber, pLine);
        return LineIsError;
    }
    if (amount == 0) {
        messagesSay(MessageTypeWarning, lineNumber, position,
                    "An amount of exactly zero is unexpected for a source of revenue.");
        return LineZeroAmount;
    }
    processFundingAmount(donorName.text(), unixDate, amount, lineNumber, position);
    return LineIsFundingAmount;
}

// Hands out the lines of a file as a line read of at most 511 characters
// would, each without its line feed: a line of up to 510 characters whole,
// a longer one in pieces of 511.  A carriage return that no line feed
// follows ends a line too.  The file is read in large blocks, since a
// call of the system every few thousand bytes costs more than the reading.
class PieceReader {
public:
    explicit PieceReader(FILE* pFile) : pFile(pFile) {}
    // The next piece, NUL-terminated, or null at the end of the file or at a
    // read error.
    char* next() {
        if (end - start < pieceLength && !atEnd) refill();
        if (start == end) return nullptr;
        char* pPiece = block + start;
        size_t available = std::min(end - start, pieceLength);
        if (char* pEnd = lineEnd(pPiece, available)) {
            *pEnd = '\0';
            start += static_cast<size_t>(pEnd - pPiece) + 1;
            return pPiece;
        }
        std::memcpy(piece, pPiece, available); // a long line, or a last line without a line feed
        piece[available] = '\0';
        start += available;
        return piece;
    }

private:
    static constexpr size_t pieceLength = readPieceSize - 1;
    static constexpr size_t blockSize = 64 * 1024;
    static char block[blockSize];
    static char piece[readPieceSize];
    FILE* pFile;
    size_t start = 0, end = 0;
    bool atEnd = false;

    // Where the line that begins at pPiece ends within its first available
    // characters: at a line feed, or at a carriage return that no line feed
    // follows (a list saved with carriage returns alone is not one long line
    // whose records after the first would be lost); null when neither comes.
    // A carriage return before a line feed stays in the line.
    char* lineEnd(char* pPiece, size_t available) {
        char* pFeed = static_cast<char*>(std::memchr(pPiece, '\n', available));
        char* pStop = pFeed ? pFeed : pPiece + available;
        for (char* p = pPiece; (p = static_cast<char*>(std::memchr(p, '\r', pStop - p))) != nullptr; ++p)
            if (p + 1 < block + end && p[1] != '\n') return p;
        return pFeed;
    }

    void refill() {
        std::memmove(block, block + start, end - start);
        end -= start;
        start = 0;
        size_t wanted = blockSize - end;
        size_t got = std::fread(block + end, 1, wanted, pFile);
        end += got;
        if (got < wanted) atEnd = true;
    }
};
char PieceReader::block[blockSize];
char PieceReader::piece[readPieceSize];

} // namespace

bool isblankstring(const char* pString) {
    if (pString == nullptr) return true;
    while (*pString == ' ' || *pString == '\t') ++pString;
    return *pString == '\0' || *pString == '\n' || *pString == '\r';
}

bool endOfFieldOrLine(const char* pString, char special) {
    return pString == nullptr || endsField(*pString, special == 0 ? '\t' : special);
}

LineProcessingType_t processLine(const char* pLine, long lineNumber, long position) {
    if (isblankstring(pLine)) return LineIsBlank;
    const char* p = pLine;
    while (*p == ' ') ++p;
    if (*p == '!') return LineIsComment;
    if (*p == '\t') return LineWithoutFields;
    return LineScan(pLine, lineNumber, position).scan();
}

void readDonationList(FILE* pFile) {
    if (pFile == nullptr) {
        messagesSay(MessageTypeError, 0, -1, "No file of income sources to read");
        return;
    }
    PieceReader reader(pFile);
    long lineNumber = 0;
    int donationsSeen = 0, sourcesDefined = 0, lineUnexpectedFormat = 0;
    while (char* pText = reader.next()) {
        ++lineNumber;
        // A byte-order mark that some spreadsheets put at the head of the file
        // is not part of the first line.
        if (lineNumber == 1 && std::strncmp(pText, "\xEF\xBB\xBF", 3) == 0) pText += 3;
        switch (processLine(pText, lineNumber, -1)) {
        case LineIsSourceType:
            ++sourcesDefined;
            break;
        case LineIsFundingAmount:
            ++donationsSeen;
            break;
        case LineIsIgnored:
        case LineWithoutFields:
        case LineEmptyField2:
        case LineZeroAmount:
            ++lineUnexpectedFormat;
            break;
        default: // blank lines, comments; refused lines are counted as errors
            break;
        }
    }

    if (sourcesDefined != 0) {
        messagesSay(MessageTypeComment, 0, -1,
                    "       %d funding source names associated with a keyword (type of source)", sourcesDefined);
    }
    if (donationsSeen != 0) {
        messagesSay(MessageTypeComment, 0, -1, "       %d funding amounts seen", donationsSeen);
    }
    if (lineUnexpectedFormat != 0) {
        messagesSay(MessageTypeComment, 0, -1, "       %d line%s with unexpected format", lineUnexpectedFormat,
                    lineUnexpectedFormat == 1 ? "" : "s");
    }
    messagesSay(MessageTypeComment, 0, -1, "       %ld lines read", lineNumber);
}

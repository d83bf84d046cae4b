// Donation list reading: the line classifier and the batch reader.
//
// Exports processLine, which understands one line of a tab-separated
// donation list and feeds the donor table, its helpers isblankstring,
// endOfFieldOrLine and readlineSecondFieldIsKeyword, and readDonationList,
// which runs a whole open file through the classifier and closes with a
// summary.  ReadlineReader is the one place that splits the bytes of a list
// into lines (the batch reader's and the viewer's), with the sources it
// reads from; ReadlineTextSource turns a list in UTF-16 into UTF-8 (with
// iconv) before anything is split; ReadlineList reads a list, tab-separated
// or comma-separated (csvlist.h), record by record through the columns
// chosen for it (columns.h), for the batch reader and the viewer alike.
// readlineProcess hands a record to the classifier after refusing one that
// holds a NUL byte or that the end of the input cuts, and warns of a record
// longer than the 510 characters that are classified.
//
// Nearly every line of a list is short and has the common shape of a
// funding line.  The splitter finds such a line's end, and the classifier
// its three fields, the numbers of its date and its amount, from one look
// at its first 64 bytes (ByteWindow); anything else takes the full reading,
// which gives the same in every case (readlineQuickPaths turns the quick
// paths off, for the tests that compare).  The batch reader tells the donor
// table the name of each line some lines ahead (lookAhead), so that the
// memory its lookup reads is on its way by the time the line is read.
//
// A line is one of: blank; a comment ("!" as its first character after
// spaces); name, tab, keyword (binds the name to a kind of funding source);
// name, tab, "date" (a row of column titles); name, tab, date, tab, amount
// (a funding line, any further fields ignored).  Dates are read by
// convertDateToUnixTime ("12/25/2020", "25-Dec-2020", "2020-12-25", ...).
// Amounts are decimal numbers of dollars, "$", "," and blanks ignored and an
// optional leading minus sign: "$1,250.00" is 125000 cents, "12.5" is 1250,
// and digits past the cents round to the nearest cent.  The name, second
// field and value must be complete within the first 150 characters.
#include "readline.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "bytewindow.h"
#include "csvlist.h"
#include "form990data.h"
#include "messages.h"

bool readlineQuickPaths = true;

namespace {

constexpr int maxLine = 150;          // characters of a line that are looked at
constexpr int maxAmountDigits = 15;   // digits of the dollars, and of the fraction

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
bool isWord(const char* pText, const char* pWord) {
    return isLetter(pText[0]) && messagesAsciiCompare(pText, pWord, SIZE_MAX) == 0;
}

// The keyword that pText is, or null; the letter test spares a date the
// walk through the table.
const Keyword* findKeyword(const char* pText) {
    if (!isLetter(pText[0])) return nullptr;
    for (const Keyword& keyword : keywords)
        if (messagesAsciiCompare(pText, keyword.word, SIZE_MAX) == 0) return &keyword;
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
// leading minus sign as a decimal number of dollars: whole dollars, then the
// digits after the point as a fraction of a dollar, rounded to the nearest
// cent with halves away from zero ("12.5" is 1250 cents, "12.345" is 1235);
// a leading minus sign makes the whole amount negative.  False when there is
// no digit before the point, when a second point follows, or when the
// dollars or the fraction have more than 15 digits (which keeps the amount
// far inside a long).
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
            if (digits <= 2) fraction = fraction * 10 + (*p - '0');
            if (digits == 3 && *p >= '5') ++fraction; // half a cent or more
        }
        if (digits == 1) fraction *= 10;
        if (*p == '.') return false;
    }
    cents = dollars * 100 + fraction;
    if (negative) cents = -cents;
    return true;
}

// The working state of one call of processLine: the line it reads, and the
// text its messages quote (the line itself, or the record whose chosen
// columns the line holds).
struct LineScan {
    const char* pLine;
    const char* pQuote;
    long lineNumber;
    long position;
    bool padded; // the 64 bytes from pLine can be read
    Field donorName, dateString, valueString;
    bool leadingQuoteSeen = false;
    bool trailingQuoteSeen = false;
    int numberOfQuotesInName = 0;
    time_t unixDate = 0;
    // Found by quickFields: the numbers of a month/day/year date, and the
    // amount in cents, when the value reads as one.
    bool dateKnown = false, amountKnown = false;
    int month = 0, day = 0, year = 0;
    long amount = 0;

    LineScan(const char* pText, const char* pQuoted, long line, long pos, bool padded)
        : pLine(pText), pQuote(pQuoted), lineNumber(line), position(pos), padded(padded) {}
    LineProcessingType_t scan();
    bool quickFields();
    void quickDate(const char* pBytes, uint64_t date, uint64_t digits, uint64_t slashes);
    void quickValue(const char* pBytes, unsigned from, unsigned to, uint64_t digits, uint64_t points, uint64_t money);
    LineProcessingType_t beyondScanLimit();
    bool secondFieldDecides(LineProcessingType_t& result);
    bool notADate(LineProcessingType_t& result);
    LineProcessingType_t bindName(const Keyword& keyword);
    LineProcessingType_t fundingLine();
    LineProcessingType_t credit(long cents);
};

// Whether c ends a field: the separator, a carriage return, a line feed or
// the end of the text.
bool endsField(char c, char separator) { return c == separator || c == '\0' || c == '\r' || c == '\n'; }

// Walks the line field by field, index by index from 0.  A line end closes
// the field under way and leaves every later field empty; a field still
// under way at index 150 refuses the line.
LineProcessingType_t LineScan::scan() {
    LineProcessingType_t result;
    if (readlineQuickPaths && quickFields()) {
        if (secondFieldDecides(result)) return result;
        return amountKnown ? credit(amount) : fundingLine();
    }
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
                        donorName.text(), pQuote);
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
        messagesSay(MessageTypeError, lineNumber, position, "The Name (first) field can not be blank: %s", pQuote);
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
                c, static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c))), valueString.text(), pQuote);
        }
        pOut[n++] = c;
        if (last) break;
    }
    valueString.length = n;
    return fundingLine();
}

// The three fields of a line in the shape that nearly every funding line
// has, taken without the full scan: a name of characters above '"' and
// spaces that begins with one of the former, a tab, a second field of
// characters above '"', a tab, and a value of digits, points, dollar signs
// and commas that a tab, a carriage return, a line feed or the end of the
// text ends, all within the first 64 bytes.  From such a line the full scan
// takes the same three fields, with no message on the way (nothing in it is
// dropped or reported but the dollar signs and commas) and well within its
// limit, so the line is classified from them as it would be.  False, with
// nothing taken, for a line of any other shape.  The fields are found from
// masks of the first 64 bytes (the text, then zeros or anything past its
// end: every span below ends before the text's NUL, which no mask of a
// field's characters holds).
bool LineScan::quickFields() {
    char copy[readlineSlack]; // the line when the bytes after it cannot be read
    const char* p = pLine;
    if (!padded) {
        std::memset(copy, 0, sizeof copy);
        p = static_cast<const char*>(std::memcpy(copy, pLine, strnlen(pLine, ByteWindow::size)));
    }
    ByteWindow window(p);
    uint64_t tabs = window.equal('\t');
    uint64_t plain = window.between('"' + 1, 0xFF);
    uint64_t afterName = ByteWindow::withoutLowest(tabs); // the tabs after the first
    if ((plain & 1) == 0 || afterName == 0) return false;
    unsigned nameEnd = ByteWindow::lowest(tabs), dateEnd = ByteWindow::lowest(afterName);
    uint64_t name = ByteWindow::first(nameEnd);
    uint64_t date = ByteWindow::first(dateEnd) & ~ByteWindow::first(nameEnd + 1);
    if ((name & ~(plain | window.equal(' '))) != 0 || date == 0 || (date & ~plain) != 0) return false;

    uint64_t digits = window.between('0', '9'), points = window.equal('.'), money = window.equal('$', ',');
    uint64_t stops = ~(digits | points | money) & ~ByteWindow::first(dateEnd + 1);
    if (stops == 0) return false;
    unsigned valueEnd = ByteWindow::lowest(stops);
    if (p[valueEnd] != '\t' && p[valueEnd] != '\0' && p[valueEnd] != '\r' && p[valueEnd] != '\n') return false;

    std::memcpy(donorName.buffer, p, ByteWindow::size);
    donorName.length = static_cast<int>(nameEnd);
    std::memcpy(dateString.buffer, p + nameEnd + 1, ByteWindow::size);
    dateString.length = static_cast<int>(dateEnd - nameEnd - 1);
    quickDate(p, date, digits, window.equal('/'));
    quickValue(p, dateEnd + 1, valueEnd, digits, points, money);
    return true;
}

// The number that count digits (1 to 4) at p write; p[0] to p[3] can be
// read, whatever they hold past the digits.  Months and days of one or two
// digits come in no order that a branch predictor could learn, so the
// digits are read as one word with no branch on their count: the bytes
// past the digits are shifted out (with any borrow that their subtraction
// made), which leaves the number with leading zeros, and two steps add up
// pairs of digits, then the pairs.
int fourDigits(const char* p, unsigned count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t word; // p[0], the first digit, in the lowest byte
    std::memcpy(&word, p, sizeof word);
    word = (word - 0x30303030u) << (8 * (4 - count));
    word = (word * 10 + (word >> 8)) & 0x00FF00FFu; // tens and units of each pair
    return static_cast<int>((word * 100 + (word >> 16)) & 0xFFFFu);
#else
    int value = 0;
    for (unsigned i = 0; i < count; ++i) value = value * 10 + (p[i] - '0');
    return value;
#endif
}

// A second field of one to four digits, a slash, one to four digits, a
// slash and one to four digits ("12/25/2020") is read as those numbers, as
// the date conversion reads such a text: dateKnown.
void LineScan::quickDate(const char* pBytes, uint64_t date, uint64_t digits, uint64_t slashes) {
    slashes &= date;
    uint64_t afterFirst = ByteWindow::withoutLowest(slashes);
    if ((date & ~(digits | slashes)) != 0 || afterFirst == 0 || ByteWindow::withoutLowest(afterFirst) != 0) return;
    unsigned from = ByteWindow::lowest(date), to = from + static_cast<unsigned>(dateString.length);
    unsigned first = ByteWindow::lowest(slashes), second = ByteWindow::lowest(afterFirst);
    unsigned monthDigits = first - from, dayDigits = second - first - 1, yearDigits = to - second - 1;
    if (monthDigits - 1 > 3 || dayDigits - 1 > 3 || yearDigits - 1 > 3) return; // 0 wraps around
    month = fourDigits(pBytes + from, monthDigits);
    day = fourDigits(pBytes + first + 1, dayDigits);
    year = fourDigits(pBytes + second + 1, yearDigits);
    dateKnown = true;
}

// The value at bytes from to to: whole dollars (at most 15 digits, dollar
// signs and commas, a digit among them) and perhaps a point and at most 15
// digits right after it are read as parseAmount reads the value's digits
// and point: amountKnown.  For any other value, its kept characters (digits
// and points) go to valueString for fundingLine.
void LineScan::quickValue(const char* pBytes, unsigned from, unsigned to, uint64_t digits, uint64_t points,
                          uint64_t money) {
    uint64_t value = ByteWindow::first(to) & ~ByteWindow::first(from);
    digits &= value;
    points &= value;
    unsigned pointAt = points != 0 ? ByteWindow::lowest(points) : to;
    uint64_t whole = ByteWindow::first(pointAt) & value;
    if (ByteWindow::withoutLowest(points) == 0 && (money & value & ~whole) == 0 && (digits & whole) != 0 &&
        pointAt - from <= maxAmountDigits && to - pointAt <= maxAmountDigits + 1) {
        long dollars = 0;
        for (uint64_t rest = digits & whole; rest != 0; rest = ByteWindow::withoutLowest(rest))
            dollars = dollars * 10 + (pBytes[ByteWindow::lowest(rest)] - '0');
        unsigned fractionDigits = pointAt < to ? to - pointAt - 1 : 0;
        const char* pFraction = pBytes + pointAt + 1;
        long cents = fractionDigits >= 1 ? (pFraction[0] - '0') * 10 : 0;
        if (fractionDigits >= 2) cents += pFraction[1] - '0';
        if (fractionDigits >= 3 && pFraction[2] >= '5') ++cents; // half a cent or more
        amount = dollars * 100 + cents;
        amountKnown = true;
        return;
    }
    int n = 0;
    for (uint64_t rest = digits | points; rest != 0; rest = ByteWindow::withoutLowest(rest))
        valueString.buffer[n++] = pBytes[ByteWindow::lowest(rest)];
    valueString.length = n;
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
    // Digits and slashes are neither blank, nor a keyword or the header's
    // word, which begin with a letter: only the date itself can decide.
    if (dateKnown) {
        unixDate = convertDayToUnixTime(year, month, day, lineNumber, position);
        if (unixDate != 0) return false;
        return notADate(result);
    }
    if (isblankstring(dateString.text())) {
        messagesSay(MessageTypeError, lineNumber, position, "The date (second) field is blank: %s", pQuote);
        result = LineEmptyField2;
        return true;
    }
    if (const Keyword* pKeyword = findKeyword(dateString.text())) {
        result = bindName(*pKeyword);
        return true;
    }
    if (isWord(dateString.text(), columnHeaderWord)) {
        messagesSay(MessageTypeInfo, lineNumber, position, "Ignoring line which looks like names for the columns: %s",
                    pQuote);
        result = LineIsIgnored;
        return true;
    }
    unixDate = convertDateToUnixTime(dateString.text(), lineNumber, position);
    if (unixDate != 0) return false;
    return notADate(result);
}

// The second field is no date: true, with the line ignored, after the
// message that says so.
bool LineScan::notADate(LineProcessingType_t& result) {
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
    if (valueString.empty()) {
        messagesSay(MessageTypeError, lineNumber, position, "Value field is empty");
        return LineInvalidAmount;
    }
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
    long cents = 0;
    if (!parseAmount(valueString.text(), cents)) {
        messagesSay(MessageTypeError, lineNumber, position, "Amount '%s' is not a valid number on line %ld: %s",
                    valueString.text(), lineNumber, pQuote);
        return LineIsError;
    }
    return credit(cents);
}

// The amount of a funding line whose fields are all in order.
LineProcessingType_t LineScan::credit(long cents) {
    if (cents == 0) {
        messagesSay(MessageTypeWarning, lineNumber, position,
                    "An amount of exactly zero is unexpected for a source of revenue.");
        return LineZeroAmount;
    }
    processFundingAmount(donorName.text(), static_cast<size_t>(donorName.length), sizeof donorName.buffer, unixDate,
                         cents, lineNumber, position);
    return LineIsFundingAmount;
}

// processLine, with the messages quoting pQuote.
// padded: the 64 bytes from pLine can be read.
LineProcessingType_t classify(const char* pLine, const char* pQuote, long lineNumber, long position, bool padded) {
    if (isblankstring(pLine)) return LineIsBlank;
    const char* p = pLine;
    while (*p == ' ') ++p;
    if (*p == '!') return LineIsComment;
    if (*p == '\t') return LineWithoutFields;
    return LineScan(pLine, pQuote, lineNumber, position, padded).scan();
}

// The end of the line that begins at p: the first line feed in [p, pStop),
// or a carriage return before it that a byte other than a line feed
// follows; null when neither comes.  A carriage return whose next byte would
// lie at pDataEnd or beyond ends no line: it is the last byte of the input,
// or the caller has yet to read what follows it.
char* lineBreak(char* p, char* pStop, const char* pDataEnd) {
    char* pFeed = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(pStop - p)));
    char* pLimit = pFeed ? pFeed : pStop;
    for (char* q = p; (q = static_cast<char*>(std::memchr(q, '\r', static_cast<size_t>(pLimit - q)))) != nullptr; ++q)
        if (q + 1 < pDataEnd && q[1] != '\n') return q;
    return pFeed;
}

// 1-based place of the first NUL byte among n bytes at p, 0 for none.
size_t firstNul(const char* p, size_t n) {
    const char* pNul = static_cast<const char*>(std::memchr(p, '\0', n));
    return pNul ? static_cast<size_t>(pNul - p) + 1 : 0;
}

const char byteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

long ReadlineFileSource::read(char* pBuffer, size_t size) {
    int descriptor = fileno(pFile);
    if (descriptor < 0) { // a memory stream: stdio, which keeps the error
        size_t got = std::fread(pBuffer, 1, size, pFile);
        if (got == 0 && std::ferror(pFile)) return -1;
        return static_cast<long>(got);
    }
    for (;;) {
        ssize_t got = ::read(descriptor, pBuffer, size);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

int readlineReadAll(ReadlineSource& source, std::string& bytes) {
    char block[64 * 1024];
    long got;
    while ((got = source.read(block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(got));
    return got < 0 ? (errno != 0 ? errno : EIO) : 0;
}

long ReadlineMemorySource::read(char* pBuffer, size_t size) {
    if (left == 0 && error != 0) {
        errno = error;
        return -1;
    }
    size_t n = std::min(size, left);
    std::memcpy(pBuffer, pNext, n);
    pNext += n;
    left -= n;
    return static_cast<long>(n);
}

ReadlineTextSource::~ReadlineTextSource() {
    if (converter != nullptr) iconv_close(static_cast<iconv_t>(converter));
}

// The first bytes tell the mode: a byte-order mark of UTF-16 starts the
// conversion from its byte order.
void ReadlineTextSource::decide() {
    fill(2);
    mode = Unchanged;
    if (end - start < 2) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(block + start);
    const char* from = nullptr;
    if (p[0] == 0xFF && p[1] == 0xFE) from = "UTF-16LE";
    if (p[0] == 0xFE && p[1] == 0xFF) from = "UTF-16BE";
    if (from == nullptr) return;
    iconv_t descriptor = iconv_open("UTF-8", from);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return;
    converter = descriptor;
    mode = Converted;
    start += 2;
}

// Converts unread bytes into text, as many as fit; a code unit that is no
// character, and an odd byte at the end of the input, become U+FFFD.
void ReadlineTextSource::convert() {
    static const char replacement[] = "\xEF\xBF\xBD";
    textStart = textEnd = 0;
    while (textEnd == 0) {
        if (end - start < 4 && !atEnd) fill(4);
        if (start == end) return;
        char* pIn = block + start;
        size_t inLeft = end - start;
        char* pOut = text;
        size_t outLeft = textSize;
        size_t result = iconv(static_cast<iconv_t>(converter), &pIn, &inLeft, &pOut, &outLeft);
        int problem = result == static_cast<size_t>(-1) ? errno : 0;
        start = static_cast<size_t>(pIn - block);
        textEnd = static_cast<size_t>(pOut - text);
        bool cut = problem == EINVAL && atEnd; // an incomplete character ends the input
        if ((problem == EILSEQ || cut) && outLeft >= 3) {
            std::memcpy(text + textEnd, replacement, 3);
            textEnd += 3;
            start = cut ? end : std::min(start + 2, end);
        }
        if (problem == EINVAL && !atEnd) fill(end - start + 1);
    }
}

long ReadlineTextSource::read(char* pBuffer, size_t size) {
    if (mode == Undecided) decide();
    if (mode == Unchanged && start == end && !atEnd) return source.read(pBuffer, size);
    if (mode == Converted && textStart == textEnd) convert();
    const char* pFrom = mode == Converted ? text + textStart : block + start;
    size_t left = mode == Converted ? textEnd - textStart : end - start;
    if (left == 0) {
        if (error == 0) return 0;
        errno = error;
        return -1;
    }
    size_t n = std::min(size, left);
    std::memcpy(pBuffer, pFrom, n);
    if (mode == Converted)
        textStart += n;
    else
        start += n;
    return static_cast<long>(n);
}

void ReadlineAhead::fill(size_t wanted) {
    std::memmove(block, block + start, end - start);
    consumed += start;
    end -= start;
    start = 0;
    while (!atEnd && end < wanted && end < blockSize) {
        long got = source.read(block + end, blockSize - end);
        if (got > 0) {
            end += static_cast<size_t>(got);
            continue;
        }
        if (got < 0) error = errno != 0 ? errno : EIO;
        atEnd = true;
    }
}

const ReadlineLine* ReadlineReader::next() {
    const ReadlineLine* pLine = split();
    if (pAhead != nullptr && pLine != nullptr && (pAheadWanted == nullptr || pAheadWanted())) announce();
    return pLine;
}

// Tells the hook the first field of each line after the one just handed
// over, up to linesAhead lines on, as far as the bytes read reach: the text
// up to the line's first tab, or its line feed.
void ReadlineReader::announce() {
    if (lead > 0) --lead;
    if (aheadAt < consumed + start) {
        aheadAt = consumed + start;
        lead = 0;
    }
    while (lead < linesAhead && aheadAt < consumed + end) {
        char* p = block + (aheadAt - consumed);
        size_t left = consumed + end - aheadAt;
        ByteWindow bytes(p);
        uint64_t feeds = bytes.equal('\n') & ByteWindow::first(left);
        char* pFeed = feeds != 0 ? p + ByteWindow::lowest(feeds) : static_cast<char*>(std::memchr(p, '\n', left));
        if (pFeed == nullptr) return;
        size_t size = static_cast<size_t>(pFeed - p);
        uint64_t tabs = bytes.equal('\t') & ByteWindow::first(size);
        pAhead(p, tabs != 0 ? ByteWindow::lowest(tabs) : size, readlineSlack); // the block's slack follows its data
        aheadAt += size + 1;
        ++lead;
    }
}

const ReadlineLine* ReadlineReader::split() {
    if (finished) return nullptr;
    if (end - start < window && !atEnd) fill(window);
    if (lines == 0 && end - start >= 3 && std::memcmp(block + start, byteOrderMark, 3) == 0) start += 3;
    if (start == end) return finish();
    if (readlineQuickPaths) {
        if (const ReadlineLine* pShort = shortLine()) return pShort;
    }
    char* p = block + start;
    size_t available = end - start;
    char* pBreak = lineBreak(p, p + std::min(available, window - 1), block + end);
    // Without a break in the window, the line goes on past it, or ends the
    // input (when it ends at a read error, it is incomplete).
    if (pBreak == nullptr && available >= window) return longLine();
    if (pBreak == nullptr && error != 0) return finish();
    size_t size = pBreak ? static_cast<size_t>(pBreak - p) : available;
    size_t length = (size > 0 && p[size - 1] == '\r') ? size - 1 : size;
    if (length > readlineLineLimit) return longLine();
    p[size] = '\0'; // over the line break, or just past the input
    start += size + (pBreak ? 1 : 0);
    ++lines;
    line = {lines, lines, p, length, consumed + static_cast<size_t>(p - block), size, firstNul(p, size)};
    return &line;
}

// The line at start when a line feed ends it within the window's first 64
// bytes and no carriage return but one just before the feed comes first,
// as nearly every line does: found from one look at those bytes, with the
// break, length and first NUL that lineBreak and firstNul would give.  Null
// for any other line.
const ReadlineLine* ReadlineReader::shortLine() {
    char* p = block + start;
    ByteWindow bytes(p);
    uint64_t feeds = bytes.equal('\n') & ByteWindow::first(end - start);
    if (feeds == 0) return nullptr;
    unsigned size = ByteWindow::lowest(feeds); // bytes before the feed
    uint64_t before = ByteWindow::first(size);
    uint64_t lastBefore = before & ~(before >> 1);
    uint64_t returns = 0, nuls = 0;
    if (uint64_t unusual = bytes.equal('\r', '\0') & before) { // seldom: one look serves both otherwise
        returns = bytes.equal('\r') & before;
        if ((returns & ~lastBefore) != 0) return nullptr;
        nuls = unusual & ~returns;
    }
    size_t nulAt = nuls != 0 ? ByteWindow::lowest(nuls) + 1 : 0;
    p[size] = '\0';
    start += size + 1;
    ++lines;
    line = {lines, lines, p, size - (returns != 0), consumed + static_cast<size_t>(p - block), size, nulAt};
    return &line;
}

// The line at start is longer than the limit: its first 510 characters are
// kept, the rest is read past up to its line break.
const ReadlineLine* ReadlineReader::longLine() {
    char* p = block + start;
    std::memcpy(head, p, readlineLineLimit);
    head[readlineLineLimit] = '\0';
    size_t lineStart = consumed + start;
    size_t size = readlineLineLimit;
    size_t nulAt = firstNul(p, size);
    bool lastWasReturn = p[size - 1] == '\r';
    start += size;
    for (;;) {
        if (end - start < 2 && !atEnd) fill(window);
        if (start == end) {
            if (error != 0) return finish();
            break;
        }
        p = block + start;
        char* pDataEnd = block + end;
        // Short of the end of the input, the last byte waits for the next
        // read: a carriage return there needs the byte after it.
        char* pStop = atEnd ? pDataEnd : pDataEnd - 1;
        char* pBreak = lineBreak(p, pStop, pDataEnd);
        char* pScanned = pBreak ? pBreak : pStop;
        size_t n = static_cast<size_t>(pScanned - p);
        if (nulAt == 0 && firstNul(p, n) != 0) nulAt = size + firstNul(p, n);
        if (n > 0) lastWasReturn = pScanned[-1] == '\r';
        size += n;
        start += n;
        if (pBreak) {
            ++start;
            break;
        }
    }
    ++lines;
    line = {lines, lines, head, lastWasReturn ? size - 1 : size, lineStart, size, nulAt};
    return &line;
}

const ReadlineLine* ReadlineReader::finish() {
    finished = true;
    return nullptr;
}

void ReadlineRecords::reportReadError() const {
    if (readError() == 0) return;
    messagesSay(MessageTypeError, 0, -1, "Reading %s failed at line %ld: %s", messagesInputFileName(), lineCount() + 1,
                std::strerror(readError()));
}

namespace {

// A record that is not classified: an error saying why.
LineProcessingType_t refused(const ReadlineLine& line, long position) {
    if (line.defect == ReadlineUnclosedQuote) {
        messagesSay(MessageTypeError, line.number, position,
                    "Quoted field still open at the end of the file; the record from line %ld on is not read",
                    line.number);
    } else if (line.defect == ReadlineOverlongField) {
        messagesSay(MessageTypeError, line.number, position,
                    "Field longer than %zu bytes in the record from line %ld on; the rest of the file is not read",
                    csvlistFieldLimit, line.number);
    } else {
        messagesSay(MessageTypeError, line.number, position,
                    "Line holds a NUL byte at character %zu; the line is not read", line.nulAt);
    }
    return LineIsError;
}

} // namespace

LineProcessingType_t readlineProcess(const ReadlineLine& line, long position, const char* pArranged) {
    if (line.nulAt != 0 || line.defect != ReadlineWhole) return refused(line, position);
    LineProcessingType_t result = classify(pArranged ? pArranged : line.pText, line.pText, line.number, position, true);
    if (line.length > readlineLineLimit) {
        messagesSay(MessageTypeWarning, line.number, position,
                    "Line is longer than %zu characters; the rest of it is ignored", readlineLineLimit);
    }
    return result;
}

bool isblankstring(const char* pString) {
    if (pString == nullptr) return true;
    while (*pString == ' ' || *pString == '\t') ++pString;
    return *pString == '\0' || *pString == '\n' || *pString == '\r';
}

bool endOfFieldOrLine(const char* pString, char special) {
    return pString == nullptr || endsField(*pString, special == 0 ? '\t' : special);
}

LineProcessingType_t processLine(const char* pLine, long lineNumber, long position) {
    return classify(pLine, pLine, lineNumber, position, false);
}

bool readlineSecondFieldIsKeyword(const char* pLine) {
    const char* p = pLine;
    while (!endsField(*p, '\t')) ++p;
    if (*p != '\t') return false;
    Field second;
    for (++p; !endsField(*p, '\t') && second.length < maxLine; ++p) {
        if (*p == '"' || (*p == ' ' && second.empty())) continue;
        second.buffer[second.length++] = *p;
    }
    return findKeyword(second.text()) != nullptr;
}

ReadlineFormat_t readlineFormatOf(const char* pName) {
    size_t length = pName ? std::strlen(pName) : 0;
    return length >= 4 && messagesAsciiCompare(pName + length - 4, ".csv", 4) == 0 ? ReadlineCsv : ReadlineTabs;
}

ReadlineList::ReadlineList(ReadlineSource& source, ReadlineFormat_t format) : text(source) {
    if (format == ReadlineCsv)
        pRecords.reset(new CsvlistReader(text));
    else
        pRecords.reset(new ReadlineReader(text));
}

// A record of a list whose columns are yet to be decided, or chosen.
LineProcessingType_t ReadlineList::arrangedProcess(const ReadlineLine& record, long position) {
    if (record.defect != ReadlineWhole || record.nulAt != 0) return readlineProcess(record, position);
    char arranged[columnsArrangedSize + readlineSlack];
    switch (columns.arrange(record.pText, record.number, position, arranged)) {
    case ColumnsArranged: return readlineProcess(record, position, arranged);
    case ColumnsHeader: return LineIsIgnored;
    case ColumnsRefused: return LineIsError;
    case ColumnsAsWritten:
    default: return readlineProcess(record, position);
    }
}

bool readDonationList(FILE* pFile, ReadlineFormat_t format) {
    if (pFile == nullptr) {
        messagesSay(MessageTypeError, 0, -1, "No file of income sources to read");
        return true;
    }
    ReadlineFileSource source(pFile);
    ReadlineList list(source, format);
    list.lookAhead(donorTableAhead, donorTableAheadWanted);
    int donationsSeen = 0, sourcesDefined = 0, lineUnexpectedFormat = 0;
    while (const ReadlineLine* pLine = list.next()) {
        switch (list.process(*pLine, -1)) {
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
    if (list.refused()) return false;
    list.reportReadError();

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
    messagesSay(MessageTypeComment, 0, -1, "       %ld lines read", list.lineCount());
    return true;
}

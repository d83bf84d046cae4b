// The line classifier (classifier.h).
//
// A line is walked field by field, index by index, at most 150 characters
// far.  Nearly every line of a list is short and has the common shape of a
// funding line: the classifier takes its three fields, the numbers of its
// date and its amount, from one look at its first 64 bytes (ByteWindow);
// anything else takes the full scan, which gives the same in every case
// (readingQuickPaths turns the quick path off, for the tests that compare).
// The meaning of each classification for the summary counts and the
// viewer's colours is one table, at the end.
#include "classifier.h"

#include <cstdint>
#include <cstring>
#include <ctime>

#include "bytewindow.h"
#include "donortable.h"
#include "donortable_internal.h"
#include "fundingsource.h"
#include "messages.h"
#include "readahead.h"

bool readingQuickPaths = true;

namespace {

constexpr int maxLine = 150;          // characters of a line that are looked at
constexpr int maxAmountDigits = 15;   // digits of the dollars, and of the fraction

const char columnHeaderWord[] = "date";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The keywords of the lines that link two names, in the order of NameLink_t.
const char* const linkWords[] = {"SAME AS", "RELATED", "NOT SAME AS"};

// The link whose keyword pWord is, compared without regard to letter case.
bool linkOfKeyword(const char* pWord, NameLink_t& link) {
    if (!isLetter(pWord[0])) return false;
    for (unsigned k = 0; k < sizeof linkWords / sizeof linkWords[0]; ++k) {
        if (messagesAsciiCompare(pWord, linkWords[k], SIZE_MAX) == 0) {
            link = static_cast<NameLink_t>(k);
            return true;
        }
    }
    return false;
}

// Compared without regard to letter case.  The column header word begins
// with a letter, so a field that does not (a date, as a rule) is not it
// without a comparison.
bool isWord(const char* pText, const char* pWord) {
    return isLetter(pText[0]) && messagesAsciiCompare(pText, pWord, SIZE_MAX) == 0;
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

// Whether the length bytes at p are nothing but digits and points after an
// optional leading minus sign.
bool amountCharacters(const char* p, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (!isDigit(p[i]) && p[i] != '.' && !(p[i] == '-' && i == 0)) return false;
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
    bool valueFaultSaid = false; // the value's first character that is no number is reported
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
    LineProcessingType_t bindName(FundingSource_t kind);
    LineProcessingType_t linkNames(NameLink_t link);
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
    if (readingQuickPaths && quickFields()) {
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
        if (c != '-' && !valueFaultSaid) { // one message for the field, at its first fault
            valueFaultSaid = true;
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
    char copy[recordSlack]; // the line when the bytes after it cannot be read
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
    FundingSource_t kind;
    if (fundingSourceOfKeyword(dateString.text(), kind)) {
        result = bindName(kind);
        return true;
    }
    NameLink_t link;
    if (linkOfKeyword(dateString.text(), link)) {
        result = linkNames(link);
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

LineProcessingType_t LineScan::bindName(FundingSource_t kind) {
    int index = findOrCreateDonor(donorName.text(), lineNumber, position);
    if (index < 0) return LineIsSourceType;
    if (!setFundingSource(index, lineNumber, position, kind)) return LineIsError;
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

// A link line: the other name is the third field, read as the name field is
// (leading spaces and double quotes dropped), within the scan limit.
LineProcessingType_t LineScan::linkNames(NameLink_t link) {
    if (isblankstring(donorName.text())) return LineIsError; // said by the scan
    int i = 0;
    for (int tabs = 0; tabs < 2; ++i) {
        if (pLine[i] == '\t') ++tabs;
        if (pLine[i] == '\0' || pLine[i] == '\r' || pLine[i] == '\n') break;
    }
    Field other;
    for (; !endsField(pLine[i], '\t'); ++i) {
        if (i >= maxLine) return beyondScanLimit();
        if (pLine[i] == '"' || (pLine[i] == ' ' && other.empty())) continue;
        other.buffer[other.length++] = pLine[i];
    }
    if (isblankstring(other.text())) {
        messagesSay(MessageTypeError, lineNumber, position, "The other name (third) field of a %s line is blank: %s",
                    linkWords[link], pQuote);
        return LineIsError;
    }
    if (!donorTableAddLink(donorName.text(), other.text(), link, lineNumber, position)) return LineIsError;
    return LineIsLink;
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
    if (!amountCharacters(valueString.text(), static_cast<size_t>(valueString.length))) {
        if (!valueFaultSaid)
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

// A line whose name field is empty (it begins with a tab): a warning that
// quotes it, with the amount of its third field when it holds one, which
// no total takes.
LineProcessingType_t withoutName(const char* pLine, const char* pQuote, long lineNumber, long position) {
    const char* p = pLine;
    for (int field = 0; field < 2 && *p != '\0'; ++p)
        if (*p == '\t') ++field; // past the empty name and the second field
    Field value;
    bool plain = true;
    for (; !endsField(*p, '\t') && value.length < maxLine; ++p) {
        if (isDigit(*p) || *p == '.' || (*p == '-' && value.empty()))
            value.buffer[value.length++] = *p;
        else if (*p != '$' && *p != ',' && *p != ' ' && *p != '"')
            plain = false;
    }
    long cents = 0;
    if (plain && !value.empty() && parseAmount(value.text(), cents)) {
        messagesSay(MessageTypeWarning, lineNumber, position,
                    "Line without a name: its amount %s is in no total: %s", moneyToString(cents, 0), pQuote);
    } else {
        messagesSay(MessageTypeWarning, lineNumber, position, "Line without a name (first) field is ignored: %s",
                    pQuote);
    }
    return LineWithoutFields;
}

// processLine, with the messages quoting pQuote.
// padded: the 64 bytes from pLine can be read.
LineProcessingType_t classify(const char* pLine, const char* pQuote, long lineNumber, long position, bool padded) {
    if (isblankstring(pLine)) return LineIsBlank;
    const char* p = pLine;
    while (*p == ' ') ++p;
    if (*p == '!') return LineIsComment;
    if (*p == '\t') return withoutName(pLine, pQuote, lineNumber, position);
    return LineScan(pLine, pQuote, lineNumber, position, padded).scan();
}

} // namespace


namespace {

// A record that is not classified: an error saying why.
LineProcessingType_t refused(const ListRecord& line, long position) {
    if (line.defect == RecordUnclosedQuote) {
        messagesSay(MessageTypeError, line.number, position,
                    "Quoted field still open at the end of the file; the record from line %ld on is not read",
                    line.number);
    } else if (line.defect == RecordOverlongField) {
        messagesSay(MessageTypeError, line.number, position,
                    "Field longer than %zu bytes in the record from line %ld on; the rest of the file is not read",
                    recordFieldLimit, line.number);
    } else {
        messagesSay(MessageTypeError, line.number, position,
                    "Line holds a NUL byte at character %zu; the line is not read", line.nulAt);
    }
    return LineIsError;
}

} // namespace

LineProcessingType_t classifyRecord(const ListRecord& line, long position, const char* pArranged) {
    if (line.nulAt != 0 || line.defect != RecordWhole) return refused(line, position);
    LineProcessingType_t result = classify(pArranged ? pArranged : line.pText, line.pText, line.number, position, true);
    if (line.length > recordTextLimit) {
        messagesSay(MessageTypeWarning, line.number, position,
                    "Line is longer than %zu characters; the rest of it is ignored", recordTextLimit);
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

bool classifierSecondFieldIsKeyword(const char* pLine) {
    const char* p = pLine;
    while (!endsField(*p, '\t')) ++p;
    if (*p != '\t') return false;
    Field second;
    for (++p; !endsField(*p, '\t') && second.length < maxLine; ++p) {
        if (*p == '"' || (*p == ' ' && second.empty())) continue;
        second.buffer[second.length++] = *p;
    }
    FundingSource_t kind;
    NameLink_t link;
    return fundingSourceOfKeyword(second.text(), kind) || linkOfKeyword(second.text(), link);
}

namespace {

const LineMeaning_t lineMeanings[] = {
    {TallyNothing, MarkPlain},         // LineIsBlank
    {TallyNothing, MarkComment},       // LineIsComment
    {TallyUnexpected, MarkIgnored},    // LineIsIgnored
    {TallyUnexpected, MarkWarning},    // LineWithoutFields
    {TallyUnexpected, MarkError},      // LineEmptyField2
    {TallyBinding, MarkBinding},       // LineIsSourceType
    {TallyNothing, MarkError},         // LineInvalidAmount
    {TallyUnexpected, MarkWarning},    // LineZeroAmount
    {TallyAmount, MarkAmount},         // LineIsFundingAmount
    {TallyNothing, MarkError},         // LineIsError: counted among the errors
    {TallyLink, MarkBinding},          // LineIsLink
};
static_assert(sizeof lineMeanings / sizeof lineMeanings[0] == lineLastClassification + 1, "one row per classification");

} // namespace

const LineMeaning_t& lineMeaning(LineProcessingType_t type) {
    return lineMeanings[type <= lineLastClassification ? type : LineIsBlank];
}

bool classifierParseAmount(const char* pText, long& cents) {
    return pText != nullptr && amountCharacters(pText, std::strlen(pText)) && parseAmount(pText, cents);
}

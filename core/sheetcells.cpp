// Cell values and rows of a spreadsheet (sheetcells.h).  A number's text
// is taken apart into its digits and the place of its decimal point, the
// exponent moving the point, and written again from them; only a text of
// more than 15 significant digits goes through a binary double, to its
// shortest decimal text that reads back as the same double (std::to_chars),
// which is the number the spreadsheet holds, as it was typed.  Days are
// turned into dates by Howard Hinnant's civil-from-days arithmetic.  A row
// is written into a buffer of the record's size; what goes past it is only
// counted, with arithmetic that saturates rather than wraps.
#include "sheetcells.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "messages.h"

namespace {

constexpr int exactDigits = 15;         // significant digits a double always keeps
constexpr long lastSerialDay = 2958465; // 31 December 9999 in the 1900 system

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// A number's text taken apart: its digits, leading zeros dropped, and the
// place of the decimal point among them (negative: zeros before them).
struct Decimal {
    bool negative = false;
    std::string digits;
    long point = 0;
    int significant = 0; // digits without leading and trailing zeros
};

bool parseDecimal(const char* p, size_t size, Decimal& number) {
    const char* pEnd = p + size;
    if (p < pEnd && (*p == '-' || *p == '+')) number.negative = *p++ == '-';
    long integerDigits = 0;
    bool seenPoint = false;
    for (; p < pEnd && ((*p >= '0' && *p <= '9') || (*p == '.' && !seenPoint)); ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        if (number.digits.size() > 4096) return false;
        number.digits += *p;
        if (!seenPoint) ++integerDigits;
    }
    if (number.digits.empty()) return false;
    long exponent = 0;
    if (p < pEnd && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < pEnd && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
        if (p == pEnd) return false;
        for (; p < pEnd && *p >= '0' && *p <= '9'; ++p) {
            exponent = exponent * 10 + (*p - '0');
            if (exponent > 100000) return false;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (p != pEnd) return false;
    number.point = integerDigits + exponent;
    size_t zeros = 0;
    while (zeros + 1 < number.digits.size() && number.digits[zeros] == '0') ++zeros;
    number.digits.erase(0, zeros);
    number.point -= static_cast<long>(zeros);
    size_t first = number.digits.find_first_not_of('0'), last = number.digits.find_last_not_of('0');
    number.significant = first == std::string::npos ? 0 : static_cast<int>(last - first + 1);
    return true;
}

// The plain decimal text of a number taken apart, its length; 0 when it
// would not fit.
size_t writeDecimal(const Decimal& number, char* pOut) {
    std::string text = number.negative ? "-" : "";
    long count = static_cast<long>(number.digits.size());
    if (number.point <= 0) {
        if (-number.point > static_cast<long>(sheetNumberSize)) return 0;
        text += "0.";
        text.append(static_cast<size_t>(-number.point), '0');
        text += number.digits;
    } else if (number.point >= count) {
        if (number.point > static_cast<long>(sheetNumberSize)) return 0;
        text += number.digits;
        text.append(static_cast<size_t>(number.point - count), '0');
    } else {
        text.append(number.digits, 0, static_cast<size_t>(number.point));
        text += '.';
        text.append(number.digits, static_cast<size_t>(number.point), std::string::npos);
    }
    if (text.size() >= sheetNumberSize) return 0;
    std::memcpy(pOut, text.c_str(), text.size() + 1);
    return text.size();
}

// Days since 1 January 1970 as year, month and day.
void civilFromDays(long days, long& year, int& month, int& day) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long dayOfEra = days - era * 146097;
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

// Built-in number formats that show dates or times (the rest show plain
// numbers, money, percentages, fractions or text).
struct FormatRange {
    long first, last;
};
const FormatRange builtinDateFormats[] = {
    {14, 22}, // dates, times and both, in the workbook's locale
    {27, 36}, // East Asian dates
    {45, 47}, // minutes and seconds, elapsed hours
    {50, 58}, // East Asian dates
};

// "M/D/YYYY" into pOut, of sheetDateSize bytes (a date is written for
// every date cell, so without the cost of a format); its length.
size_t writeDate(long year, int month, int day, char* pOut) {
    char* p = pOut;
    if (month >= 10) *p++ = '1';
    *p++ = static_cast<char>('0' + month % 10);
    *p++ = '/';
    if (day >= 10) *p++ = static_cast<char>('0' + day / 10);
    *p++ = static_cast<char>('0' + day % 10);
    *p++ = '/';
    *p++ = static_cast<char>('0' + year / 1000 % 10); // divisions by constants, no loop
    *p++ = static_cast<char>('0' + year / 100 % 10);
    *p++ = static_cast<char>('0' + year / 10 % 10);
    *p++ = static_cast<char>('0' + year % 10);
    *p = '\0';
    return static_cast<size_t>(p - pOut);
}

} // namespace

size_t sheetNumberText(const char* pValue, size_t size, char* pOut) {
    // The common case at once: digits with a point perhaps, few enough to
    // be exact, written as they stand.
    size_t digits = 0, points = 0, i = pValue[0] == '-' ? 1 : 0;
    for (; i < size; ++i) {
        char c = pValue[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            break;
        }
    }
    if (i == size && digits > 0 && digits <= exactDigits && points <= 1 && pValue[size - 1] != '.' &&
        pValue[pValue[0] == '-'] != '.') {
        std::memcpy(pOut, pValue, size);
        pOut[size] = '\0';
        return size;
    }
    Decimal number;
    if (!parseDecimal(pValue, size, number)) return 0;
    if (number.significant > exactDigits) {
        double value = 0;
        std::from_chars_result read = std::from_chars(pValue + (pValue[0] == '+'), pValue + size, value);
        char shortest[64];
        std::to_chars_result written = std::to_chars(shortest, shortest + sizeof shortest, value);
        Decimal rounded;
        if (read.ec == std::errc() && written.ec == std::errc() &&
            parseDecimal(shortest, static_cast<size_t>(written.ptr - shortest), rounded))
            number = rounded;
    }
    return writeDecimal(number, pOut);
}

namespace {

// The whole days of a date serial number (plain decimal text); -1 for a
// negative number or a day after 9999.
long serialDays(const char* pNumber) {
    if (pNumber[0] == '-') return -1;
    long serial = 0;
    for (const char* p = pNumber; *p >= '0' && *p <= '9'; ++p) {
        serial = serial * 10 + (*p - '0');
        if (serial > lastSerialDay) return -1;
    }
    return serial;
}

// The date of serial day (0 to lastSerialDay) into pOut, its length; 0 for
// a day after 9999.
size_t serialDayDate(long serial, bool date1904, char* pOut) {
    // 1899-12-30 is day -25569 from 1970; 1904-01-01 is day -24107.
    long year = 0;
    int month = 0, day = 0;
    if (date1904) {
        civilFromDays(serial - 24107, year, month, day);
    } else if (serial == 0 || serial == 60) { // days of no calendar
        year = 1900;
        month = serial == 0 ? 1 : 2;
        day = serial == 0 ? 0 : 29;
    } else {
        civilFromDays(serial - 25569 + (serial < 60 ? 1 : 0), year, month, day);
    }
    if (year > 9999) return 0;
    return writeDate(year, month, day, pOut);
}

} // namespace

size_t sheetSerialDate(const char* pNumber, bool date1904, char* pOut) {
    long serial = serialDays(pNumber);
    return serial < 0 ? 0 : serialDayDate(serial, date1904, pOut);
}

bool sheetIsoDate(const char* pValue, size_t size, char* pOut) {
    if (size < 10 || (size > 10 && pValue[10] != 'T')) return false;
    int digits[8];
    static const int places[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        char c = pValue[places[i]];
        if (c < '0' || c > '9') return false;
        digits[i] = c - '0';
    }
    if (pValue[4] != '-' || pValue[7] != '-') return false;
    long year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    if (year < 1900) return false;
    writeDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7], pOut);
    return true;
}

bool sheetBuiltinFormatIsDate(long formatId) {
    for (const FormatRange& range : builtinDateFormats)
        if (formatId >= range.first && formatId <= range.last) return true;
    return false;
}

bool sheetFormatIsDate(const char* pFormatCode) {
    for (const char* p = pFormatCode; *p != '\0'; ++p) {
        switch (*p) {
        case '"': // quoted text
            while (p[1] != '\0' && p[1] != '"') ++p;
            if (p[1] != '\0') ++p;
            break;
        case '\\': // an escaped character, a padding or a spacing one
        case '_':
        case '*':
            if (p[1] != '\0') ++p;
            break;
        case '[': { // a colour, a condition or a locale; [h], [mm], [ss] are elapsed times
            const char* pClose = std::strchr(p, ']');
            if (pClose == nullptr) return false;
            char inside = messagesAsciiLower(p[1]);
            if (inside == 'h' || inside == 'm' || inside == 's') return true;
            p = pClose;
            break;
        }
        default:
            switch (messagesAsciiLower(*p)) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's': return true;
            default: break;
            }
        }
    }
    return false;
}

void SheetRow::clear() {
    total = 0;
    lastColumn = 0;
    if (pWhole) pWhole->clear();
}

void SheetRow::put(char c, uint64_t count) {
    if (total < recordTextLimit) std::memset(buffer + total, c, std::min<uint64_t>(count, recordTextLimit - total));
    if (pWhole && pWhole->size() < wholeLimit)
        pWhole->append(static_cast<size_t>(std::min<uint64_t>(count, wholeLimit - pWhole->size())), c);
    total = static_cast<size_t>(std::min<uint64_t>(saturatingAdd(total, count), SIZE_MAX));
}

void sheetPlainText(char* pText, size_t size) {
    for (char* p = pText; p < pText + size; ++p)
        if (*p == '\t' || *p == '\r' || *p == '\n') *p = ' ';
}

void SheetRow::putText(const char* pText, size_t size, bool plain) {
    size_t from = total;
    if (total < recordTextLimit) {
        size_t n = std::min(size, recordTextLimit - total);
        std::memcpy(buffer + total, pText, n);
        if (!plain) sheetPlainText(buffer + total, n);
    }
    if (pWhole && pWhole->size() < wholeLimit) {
        size_t at = pWhole->size();
        pWhole->append(pText, std::min(size, wholeLimit - at));
        if (!plain) sheetPlainText(&(*pWhole)[at], pWhole->size() - at);
    }
    total = from > SIZE_MAX - size ? SIZE_MAX : from + size;
}

uint64_t SheetRow::addCell(uint64_t column, uint64_t repeated, const char* pText, size_t size, bool plain) {
    column = std::max(column, lastColumn);
    if (size == 0 || repeated == 0) return saturatingAdd(column, repeated);
    uint64_t tabs = lastColumn == 0 ? column : column - lastColumn + 1;
    if (repeated == 1 && pWhole == nullptr && tabs < recordTextLimit && size < recordTextLimit &&
        total + tabs + size <= recordTextLimit) { // the common cell: written whole, as below, without the counting
        char* p = buffer + total;
        for (uint64_t i = 0; i < tabs; ++i) *p++ = '\t';
        std::memcpy(p, pText, size);
        if (!plain) sheetPlainText(p, size);
        total += static_cast<size_t>(tabs) + size;
        lastColumn = saturatingAdd(column, 1);
        return lastColumn;
    }
    for (uint64_t done = 0; done < repeated; ++done) {
        bool counting = total >= recordTextLimit && !(pWhole && pWhole->size() < wholeLimit);
        if (counting && done > 0) { // past every limit, each further one adds a tab and the text
            uint64_t rest = repeated - done, each = saturatingAdd(size, 1);
            uint64_t added = rest > UINT64_MAX / each ? UINT64_MAX : rest * each;
            total = static_cast<size_t>(std::min<uint64_t>(saturatingAdd(total, added), SIZE_MAX));
            break;
        }
        uint64_t at = saturatingAdd(column, done);
        put('\t', lastColumn == 0 ? at : at - lastColumn + 1);
        putText(pText, size, plain);
        lastColumn = saturatingAdd(at, 1);
    }
    lastColumn = std::max(lastColumn, saturatingAdd(column, repeated));
    return saturatingAdd(column, repeated);
}

const char* SheetRow::text() {
    buffer[std::min(total, recordTextLimit)] = '\0';
    return buffer;
}

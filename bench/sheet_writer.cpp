// The reading benchmark's workbook (bench/batch.sh): a tab-separated
// donation list of name, m/d/yyyy date and $d,ddd.cc amount lines, read
// from standard input, written with libxlsxwriter as the .xlsx workbook a
// spreadsheet would save: one sheet "Gifts", the names as shared strings,
// the dates as date serial numbers in a date format, the amounts as
// numbers in a money format.
//
//   sheet_writer OUTPUT.xlsx < list.tsv
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sheet_writer OUTPUT.xlsx < list.tsv\n");
        return 2;
    }
    lxw_workbook* pWorkbook = workbook_new(argv[1]);
    lxw_worksheet* pSheet = workbook_add_worksheet(pWorkbook, "Gifts");
    lxw_format* pDate = workbook_add_format(pWorkbook);
    format_set_num_format(pDate, "mm/dd/yyyy");
    lxw_format* pMoney = workbook_add_format(pWorkbook);
    format_set_num_format(pMoney, "$#,##0.00");
    char line[1024];
    lxw_row_t row = 0;
    while (std::fgets(line, sizeof line, stdin)) {
        char* pDateText = std::strchr(line, '\t');
        char* pAmount = pDateText ? std::strchr(pDateText + 1, '\t') : nullptr;
        if (!pAmount) continue;
        *pDateText++ = '\0';
        *pAmount++ = '\0';
        lxw_datetime date = {};
        if (std::sscanf(pDateText, "%d/%d/%d", &date.month, &date.day, &date.year) != 3) continue;
        std::string digits;
        for (const char* p = pAmount; *p; ++p)
            if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-') digits += *p;
        worksheet_write_string(pSheet, row, 0, line, nullptr);
        worksheet_write_datetime(pSheet, row, 1, &date, pDate);
        worksheet_write_number(pSheet, row, 2, std::strtod(digits.c_str(), nullptr), pMoney);
        ++row;
    }
    return workbook_close(pWorkbook) == LXW_NO_ERROR ? 0 : 1;
}

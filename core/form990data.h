// The donor table and the Form 990 Schedule A analysis.
//
// The donor table holds one record per name met in the donation lists: its
// kind of funding source, its total and its amounts per calendar year
// (1900 to 2155).  The reader creates, binds and credits records with
// findOrCreateDonor, setFundingSource and processFundingAmount.
// analyzeData turns the table into the report: yearly totals, the five-year
// window ending with the final Form 990 year, Schedule A Part II and Part III
// and the listings that let the user check them.  Money is in cents.
#ifndef QUINDLE_CORE_FORM990DATA_H
#define QUINDLE_CORE_FORM990DATA_H

#include <ctime>

enum FundingSource_t : unsigned {
    SourceDonor = 0,
    SourceFirst = SourceDonor,
    SourceGovernment = 1,
    SourceCharity = 2,
    SourceDAF = 3,
    SourceDAFsingleDonor = 4,
    SourceOfficer = 5,
    SourceDirector = 6,
    SourceTrustee = 7,
    SourceTax = 8,
    SourceFreeUse = 9,
    SourceUnrelatedBusiness = 10,
    SourceNotUnrelated = 11,
    SourceOldBusiness = 12,
    SourceOtherIncome = 13,
    SourceAdmissions = 14,
    SourceSales = 15,
    SourceFamily = 16,
    SourceRevenue = 17,
    SourceInvestment = 18,
    SourceCount = 19,
};

constexpr int donorTableSize = 512;
constexpr int yearsInTable = 256; // 1900 to 2155
constexpr int donorNameSize = 256;

typedef struct donor {
    char donorName[donorNameSize];
    long totalDonations;
    long yearTotals[yearsInTable];
    FundingSource_t source;
    long disqualified[yearsInTable];
    bool excludedGiver[yearsInTable];
    long fiveYearSum;
} DonorData_t;

extern DonorData_t allDonors[donorTableSize];

int findOrCreateDonor(const char* pName, long lineNumber, long position);
bool setFundingSource(int index, long lineNumber, long position, FundingSource_t newSource);
void processFundingAmount(const char* pDonor, time_t date, long value, long lineNumber, long position);

void analyzeData();
bool qdlopenReportFile(const char* pReportFileName);
void qdlcloseReportFile();
void form990setFinalYear(long newFinalYear);
long form990getFinalYear();

// Empties the donor table and every total, and forgets the final year.  For
// tests and fuzzing, which need a fresh process state per case, and for the
// window's Start Over.
void form990dataReset();

#endif

// The kinds of funding source: the kind of each name in the donation lists
// (a private donor unless a keyword line binds it to another), and the one
// word of each kind that a keyword line writes and the report prints.
//
// A new kind is a new member here and a row in fundingsource.cpp, then one
// row in the rule table of each engine that reads kinds (the classic
// analysis, the worksheet); each table's static_assert on its row count
// refuses to compile without it.
#ifndef QUINDLE_CORE_FUNDINGSOURCE_H
#define QUINDLE_CORE_FUNDINGSOURCE_H

enum FundingSource_t : unsigned {
    SourceDonor = 0, // a private donor: every name not bound to another kind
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
    SourceUnusual = 19,
    SourceCount = 20,
};

// The report name of a kind ("GOVERNMENT", "DAFDONOR", ...); "" for a value
// that is no kind.
const char* fundingSourceName(FundingSource_t kind);

// The kind whose keyword pWord is, compared without regard to ASCII letter
// case and up to its NUL; false for any other word.  Every kind but
// SourceDonor has a keyword, which is its report name.
bool fundingSourceOfKeyword(const char* pWord, FundingSource_t& kind);

#endif

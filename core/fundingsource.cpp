// The words of the kinds of funding source: one row per kind, in the order
// of FundingSource_t.  A keyword is compared without regard to ASCII letter
// case, the same in every locale, so "Government", "GOVERNMENT" and
// "government" bind a name alike.
#include "fundingsource.h"

#include <cstdint>

#include "messages.h"

namespace {

struct KindWords {
    const char* word; // the keyword and the report name
    bool keyword;     // a keyword line may bind a name to the kind
};

const KindWords kindWords[] = {
    {"DONOR", false},        // SourceDonor: every name not bound otherwise
    {"GOVERNMENT", true},    // SourceGovernment: governmental unit
    {"CHARITY", true},       // SourceCharity: publicly supported charity
    {"DAF", true},           // SourceDAF: donor-advised fund
    {"DAFDONOR", true},      // SourceDAFsingleDonor: fund grant advised by one donor
    {"OFFICER", true},       // SourceOfficer: disqualified persons ...
    {"DIRECTOR", true},      // SourceDirector
    {"TRUSTEE", true},       // SourceTrustee
    {"TAX", true},           // SourceTax: taxes levied for the organization
    {"FREE_USE", true},      // SourceFreeUse: services furnished by a government
    {"UNRELATED", true},     // SourceUnrelatedBusiness: unrelated business income
    {"NOT_UNRELATED", true}, // SourceNotUnrelated: activities not an unrelated business
    {"OLD_BUSINESS", true},  // SourceOldBusiness: other unrelated business income
    {"OTHER_INCOME", true},  // SourceOtherIncome: other income
    {"ADMISSIONS", true},    // SourceAdmissions: admissions
    {"SALES", true},         // SourceSales: sales of merchandise or services
    {"FAMILY", true},        // SourceFamily: ... and their families
    {"REVENUE", true},       // SourceRevenue: other related revenue
    {"INVESTMENT", true},    // SourceInvestment: interest, dividends, rents
    {"UNUSUAL", true},       // SourceUnusual: unusual grants, left out of support
};
static_assert(sizeof kindWords / sizeof kindWords[0] == SourceCount, "one row per kind of funding source");

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

const char* fundingSourceName(FundingSource_t kind) { return kind < SourceCount ? kindWords[kind].word : ""; }

bool fundingSourceOfKeyword(const char* pWord, FundingSource_t& kind) {
    // Every keyword begins with a letter: a date, as a rule, is none
    // without a walk through the table.
    if (!isLetter(pWord[0])) return false;
    for (unsigned k = SourceFirst; k < SourceCount; ++k) {
        if (kindWords[k].keyword && messagesAsciiCompare(pWord, kindWords[k].word, SIZE_MAX) == 0) {
            kind = static_cast<FundingSource_t>(k);
            return true;
        }
    }
    return false;
}

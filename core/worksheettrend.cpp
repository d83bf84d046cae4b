// Public support at a glance: the worksheet's percentages and boxes over
// every final year that the lists fill, and how large a single gift of a new
// private donor the organisation can take in the final year and still meet
// this year's support test.
//
// Exports worksheetTrendPoints, worksheetHeadroom and worksheetTrend
// (worksheet.h).  Both rest on worksheetCompute alone: a trend point is the
// worksheet of its year computed by itself, and the headroom search decides
// every gift it tries, in whole cents, with worksheetCompute.
//
// The search.  As a gift g grows, the sets the worksheet lists change in one
// direction only: in Part II a name over the 2% limit of line 5 falls under
// the rising limit and stays under it, and the new donor, once over it, stays
// over it; in Part III the new donor becomes a substantial contributor and
// stays one, a name that became one only in the final year loses that for
// good under the larger base of all gifts, a payer over the line 7b limit of
// the final year falls under it, and that limit, once 1% of line 13(e) is
// above $5,000, stays the 1%.  While these sets stay the same, the test's
// margin (3 x line 6 - line 11(f) in Part II, 3 x line 8 - line 13(f) in Part
// III) is a + b g + c floor((s + g) / q), where q is 50 and s line 11(f)
// without the gift (the 2% limit) or q is 100 and s line 13(e) (the 1%
// limit).  So within a block of q cents with one value of the floor the
// margin moves one way, and the blocks' lowest margins, block after block,
// move one way as well: over a stretch of gifts with the same sets, testing
// both ends of its first, second, second-to-last and last block shows
// whether any gift in it loses the box, and bisection over the blocks, then
// over the cents of one block, finds the first gift that does.  The
// stretches begin where the sheet without a gift says a set will change;
// since the sets are monotone, equal sets at both ends of a stretch mean
// equal sets throughout, and a stretch whose ends differ all the same is cut
// at the first gift whose sets differ, found by bisection.
#include <algorithm>
#include <map>
#include <vector>

#include "form990data.h"
#include "worksheet.h"

namespace {

constexpr int columnF = worksheetColumnF;
constexpr int columnE = 4;
constexpr long firstTableYear = 1900;

// The smallest x in [lo, hi] for which holds(x), when holds is false up to
// some x and true from there on, and holds(hi) is true.
template <class Holds> long firstWhere(long lo, long hi, Holds holds) {
    while (lo < hi) {
        long mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The mathematical floor of a / b, b above zero.
long floorDiv(long a, long b) { return a / b - (a % b < 0 ? 1 : 0); }

// Where a gift from the sheet without one would first move a set, unless
// that is at or before one cent or beyond the largest gift.
void addHint(std::vector<long>& hints, __int128 gift) {
    if (gift > 1 && gift <= worksheetLargestGift) hints.push_back(static_cast<long>(gift));
}

// Part II: each name over the 2% limit falls under it once line 11(f) / 50
// reaches its gifts; the new donor goes over it once its gift is above it.
void partIIhints(const Worksheet_t& sheet, std::vector<long>& hints) {
    long support = sheet.thisYear.lines[FormLineII11][columnF].value;
    for (const WorksheetExcess_t& entry : sheet.thisYear.overTwoPercent)
        addHint(hints, static_cast<__int128>(entry.gifts) * 50 - support);
    auto overLimit = [support](long gift) { return gift > (support + gift) / 50; };
    if (overLimit(worksheetLargestGift)) addHint(hints, firstWhere(1, worksheetLargestGift, overLimit));
}

// The gifts of a name in every year up to and including finalYear.
long giftsToYear(int donor, long finalYear) {
    long given = 0;
    for (long y = firstTableYear; y <= finalYear; ++y) given += allDonors[donor].yearTotals[y - firstTableYear];
    return given;
}

// Part III: the new donor becomes a substantial contributor, names that
// became one only in the final year stop being one, the line 7b limit of the
// final year turns from $5,000 to 1% of line 13(e), and each payer over it
// falls under it.
void partIIIhints(const Worksheet_t& sheet, std::vector<long>& hints) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    long base = figures.giftsToDate;
    auto substantial = [base](long gift) { return static_cast<__int128>(gift) * 50 > base + gift; };
    addHint(hints, worksheetContributorFloor + 1);
    if (substantial(worksheetLargestGift)) addHint(hints, firstWhere(1, worksheetLargestGift, substantial));
    for (const WorksheetContributor_t& entry : figures.contributors)
        if (entry.sinceYear == figures.finalYear && entry.donor != worksheetNewDonor)
            addHint(hints, static_cast<__int128>(giftsToYear(entry.donor, figures.finalYear)) * 50 - base);
    long support = figures.lines[FormLineIII13][columnE].value;
    addHint(hints, static_cast<__int128>(worksheetReceiptFloor) * 100 - support);
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts)
        if (entry.year == figures.finalYear) addHint(hints, static_cast<__int128>(entry.amount) * 100 - support);
}

// Part II: the names over the 2% limit, the new donor among them or not.
void partIIsets(const Worksheet_t& sheet, std::vector<long>& sets) {
    for (const WorksheetExcess_t& entry : sheet.thisYear.overTwoPercent) sets.push_back(entry.donor);
}

// Part III: the substantial contributors, then the payers over the line 7b
// limit of the final year, each with whether that limit is 1% of line 13(e).
void partIIIsets(const Worksheet_t& sheet, std::vector<long>& sets) {
    const WorksheetFigures_t& figures = sheet.thisYear;
    for (const WorksheetContributor_t& entry : figures.contributors) sets.push_back(entry.donor);
    sets.push_back(worksheetNewDonor - 1); // between the two lists
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts) {
        if (entry.year != figures.finalYear) continue;
        sets.push_back(entry.donor);
        sets.push_back(entry.onePercent == entry.limit);
    }
}

// What the headroom of each Part keeps and watches.
struct PartRule {
    FormLine_t box;     // this year's support test
    FormLine_t shareOf; // the line whose truncated share is the Part's limit that moves with the gift
    int shareColumn;    // its column
    long divisor;       // the share is the line / divisor
    void (*addHints)(const Worksheet_t& sheet, std::vector<long>& hints);
    void (*addSets)(const Worksheet_t& sheet, std::vector<long>& sets);
};

const PartRule partRules[WorksheetPartCount] = {
    {FormLineII16a, FormLineII11, columnF, 50, partIIhints, partIIsets},      // line 5: 2% of line 11(f)
    {FormLineIII19a, FormLineIII13, columnE, 100, partIIIhints, partIIIsets}, // line 7b: 1% of line 13(e)
};

// The search for the first gift that loses the box, each gift tried once.
class GiftSearch {
public:
    GiftSearch(const PartRule& rule, long finalYear, long firstYear)
        : rule(rule), finalYear(finalYear), firstYear(firstYear) {}

    // The first gift from one cent to worksheetLargestGift that loses the
    // box; -1 when none does.  The box is checked without a gift.
    long firstLoss(const Worksheet_t& sheet);

private:
    struct Probe {
        bool keeps;
        std::vector<long> sets;
    };
    const PartRule& rule;
    long finalYear, firstYear;
    long share = 0; // the share line without a gift: with gift g it is share + g
    std::map<long, Probe> probes;

    const Probe& probe(long gift);
    bool loses(long gift) { return !probe(gift).keeps; }
    long endOfStretch(long lo, long hi);
    long firstLossIn(long lo, long hi);
    long block(long gift) const { return floorDiv(share + gift, rule.divisor); }
    long blockFirst(long m, long lo) const { return std::max(lo, m * rule.divisor - share); }
    long blockLast(long m, long hi) const { return std::min(hi, m * rule.divisor + rule.divisor - 1 - share); }
};

const GiftSearch::Probe& GiftSearch::probe(long gift) {
    auto found = probes.find(gift);
    if (found != probes.end()) return found->second;
    Worksheet_t sheet = worksheetCompute(finalYear, firstYear, gift);
    Probe& made = probes[gift];
    made.keeps = sheet.thisYear.lines[rule.box][columnF].value == 1;
    rule.addSets(sheet, made.sets);
    return made;
}

// The last gift of [lo, hi] whose sets are those of lo.
long GiftSearch::endOfStretch(long lo, long hi) {
    const std::vector<long>& start = probe(lo).sets;
    auto moved = [&](long gift) { return probe(gift).sets != start; };
    return moved(hi) ? firstWhere(lo + 1, hi, moved) - 1 : hi;
}

// The first gift of [lo, hi], a stretch of the same sets, that loses the
// box; -1 when none does.
long GiftSearch::firstLossIn(long lo, long hi) {
    auto blockLoses = [&](long m) { return loses(blockFirst(m, lo)) || loses(blockLast(m, hi)); };
    auto firstLossInBlock = [&](long m) {
        long first = blockFirst(m, lo);
        return loses(first) ? first : firstWhere(first + 1, blockLast(m, hi), [&](long g) { return loses(g); });
    };
    long mLo = block(lo), mHi = block(hi);
    if (blockLoses(mLo)) return firstLossInBlock(mLo);
    if (mHi == mLo) return -1;
    if (mHi - mLo >= 2) {
        long first = mLo + 1, last = mHi - 1;
        if (blockLoses(first)) return firstLossInBlock(first);
        if (blockLoses(last)) return firstLossInBlock(firstWhere(first + 1, last, blockLoses));
    }
    return blockLoses(mHi) ? firstLossInBlock(mHi) : -1;
}

long GiftSearch::firstLoss(const Worksheet_t& sheet) {
    share = sheet.thisYear.lines[rule.shareOf][rule.shareColumn].value;
    std::vector<long> hints;
    rule.addHints(sheet, hints);
    std::sort(hints.begin(), hints.end());
    auto next = hints.begin();
    for (long lo = 1;;) {
        next = std::upper_bound(next, hints.end(), lo);
        long hi = endOfStretch(lo, next == hints.end() ? worksheetLargestGift : *next - 1);
        long loss = firstLossIn(lo, hi);
        if (loss != -1) return loss;
        if (hi == worksheetLargestGift) return -1;
        lo = hi + 1;
    }
}

// The box of the Part that the sheet checks.
FormLine_t checkedBox(const Worksheet_t& sheet, WorksheetPart_t part) {
    for (unsigned line = 0; line < FormLineCount; ++line) {
        const WorksheetCell_t& cell = sheet.thisYear.lines[line][columnF];
        if (worksheetLineText(static_cast<FormLine_t>(line)).part == part && cell.kind == CellBox && cell.value == 1)
            return static_cast<FormLine_t>(line);
    }
    return FormLineCount;
}

} // namespace

std::vector<WorksheetTrendPoint_t> worksheetTrendPoints(long firstYear) {
    // A final year outside the table computes nothing but the years of the
    // amounts.
    Worksheet_t years = worksheetCompute(-1, firstYear, 0);
    std::vector<WorksheetTrendPoint_t> points;
    if (years.earliestYear == -1) return points;
    long from = std::max(years.earliestYear, worksheetFirstFinalYear);
    long to = std::min(years.latestYear, worksheetLastFinalYear);
    for (long year = from; year <= to; ++year) {
        Worksheet_t sheet = worksheetCompute(year, firstYear, 0);
        const auto& lines = sheet.thisYear.lines;
        points.push_back({year, lines[FormLineII14][columnF], checkedBox(sheet, WorksheetPartII),
                          lines[FormLineIII15][columnF], lines[FormLineIII17][columnF],
                          checkedBox(sheet, WorksheetPartIII)});
    }
    return points;
}

WorksheetHeadroom_t worksheetHeadroom(WorksheetPart_t part, long finalYear, long firstYear) {
    const PartRule& rule = partRules[part < WorksheetPartCount ? part : WorksheetPartII];
    WorksheetHeadroom_t headroom = {part, rule.box, finalYear, HeadroomBoxNotChecked, 0};
    Worksheet_t sheet = worksheetCompute(finalYear, firstYear, 0);
    if (!sheet.computed || sheet.thisYear.lines[rule.box][columnF].value != 1) return headroom;
    long loss = GiftSearch(rule, finalYear, firstYear).firstLoss(sheet);
    headroom.kind = loss == -1 ? HeadroomAnyGift : HeadroomUpTo;
    headroom.largestGift = loss == -1 ? worksheetLargestGift : loss - 1;
    return headroom;
}

WorksheetTrend_t worksheetTrend(long finalYear, long firstYear) {
    WorksheetTrend_t trend = {finalYear, firstYear, worksheetTrendPoints(firstYear), {}};
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        trend.headroom[part] = worksheetHeadroom(static_cast<WorksheetPart_t>(part), finalYear, firstYear);
    return trend;
}

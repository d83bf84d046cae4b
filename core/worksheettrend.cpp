// Public support at a glance: the worksheet's percentages and boxes over
// every final year that the lists fill, and how large a single gift of a new
// private donor the organisation can take in the final year and still meet
// this year's support test.
//
// Both rest on worksheetCompute alone: a trend point is the worksheet of its
// year computed by itself, and the headroom search decides every gift it
// tries, in whole cents, with worksheetCompute (prepared once with
// worksheetPrepare, each gift then computed with worksheetComputeGift).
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
// whether any gift in it loses the box.  The first block that does, then
// its first cent that does, is where the margins of the sheets already
// computed, being linear, cross zero; each such prediction is confirmed (the
// gift loses the box, the one before keeps it) and bisection takes over
// where it is not.  The stretches begin where the sheet without a gift says
// a set will change; since the sets are monotone, equal sets at both ends
// of a stretch mean equal sets throughout, and a stretch whose ends differ
// all the same is cut at the first gift whose sets differ, found by
// bisection.  The gifts tried run from one cent to worksheetLargestGift.
#include <algorithm>
#include <map>
#include <vector>

#include "donortable.h"
#include "worksheet.h"

namespace {

constexpr int columnF = worksheetColumnF;
constexpr int columnE = 4;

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

// The first x in (x0, x1] at which a quantity linear in x, y0 at x0 and y1
// at x1, is below zero, when y0 is not and y1 is; x0 when they are not so.
long linearZero(long x0, __int128 y0, long x1, __int128 y1) {
    if (x1 <= x0 || y0 < 0 || y1 >= 0) return x0;
    return static_cast<long>(x0 + y0 * (x1 - x0) / (y0 - y1) + 1);
}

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
    for (const YearAmount& entry : allDonors[donor].yearTotals)
        if (entry.yearIndex <= finalYear - firstTableYear) given += entry.amount;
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
    FormLine_t box; // this year's support test
    // Its ratio test as a margin, below zero where the box is lost: 3 x the
    // support line's (f) - the total line's (f) - strict.
    FormLine_t support, total;
    long strict;        // 1: the support must be more than a third
    FormLine_t shareOf; // the line whose truncated share is the Part's limit that moves with the gift
    int shareColumn;    // its column
    long divisor;       // the share is the line / divisor
    void (*addHints)(const Worksheet_t& sheet, std::vector<long>& hints);
    void (*addSets)(const Worksheet_t& sheet, std::vector<long>& sets);
};

const PartRule partRules[WorksheetPartCount] = {
    // line 5: 2% of line 11(f)
    {FormLineII16a, FormLineII6, FormLineII11, 0, FormLineII11, columnF, 50, partIIhints, partIIsets},
    // line 7b: 1% of line 13(e)
    {FormLineIII19a, FormLineIII8, FormLineIII13, 1, FormLineIII13, columnE, 100, partIIIhints, partIIIsets},
};

// The search for the first gift that loses the box, each gift tried once.
class GiftSearch {
public:
    GiftSearch(const PartRule& rule, const WorksheetPreparation_t& prepared) : rule(rule), prepared(prepared) {}

    // The first gift from one cent to worksheetLargestGift that loses the
    // box; -1 when none does.  The box is checked without a gift.
    long firstLoss(const Worksheet_t& sheet);

private:
    struct Probe {
        bool keeps;
        __int128 margin; // of the box's ratio test
        std::vector<long> sets;
    };
    const PartRule& rule;
    const WorksheetPreparation_t& prepared;
    long share = 0; // the share line without a gift: with gift g it is share + g
    std::map<long, Probe> probes;

    const Probe& probe(long gift);
    bool loses(long gift) { return !probe(gift).keeps; }
    long endOfStretch(long lo, long hi);
    template <class At> long firstLosing(long a, long b, At at);
    long firstLosingBlock(long first, long last);
    long firstLossInBlock(long m, long lo, long hi);
    long firstLossIn(long lo, long hi);
    long block(long gift) const { return floorDiv(share + gift, rule.divisor); }
    long blockFirst(long m, long lo) const { return std::max(lo, m * rule.divisor - share); }
    long blockLast(long m, long hi) const { return std::min(hi, m * rule.divisor + rule.divisor - 1 - share); }
};

const GiftSearch::Probe& GiftSearch::probe(long gift) {
    auto found = probes.find(gift);
    if (found != probes.end()) return found->second;
    Worksheet_t sheet = worksheetComputeGift(prepared, gift);
    Probe& made = probes[gift];
    const auto& lines = sheet.thisYear.lines;
    made.keeps = lines[rule.box][columnF].value == 1;
    made.margin =
        static_cast<__int128>(lines[rule.support][columnF].value) * 3 - lines[rule.total][columnF].value - rule.strict;
    rule.addSets(sheet, made.sets);
    return made;
}

// The last gift of [lo, hi] whose sets are those of lo.
long GiftSearch::endOfStretch(long lo, long hi) {
    const std::vector<long>& start = probe(lo).sets;
    auto moved = [&](long gift) { return probe(gift).sets != start; };
    return moved(hi) ? firstWhere(lo + 1, hi, moved) - 1 : hi;
}

// The first i in (a, b] for which the gift at(i) loses the box, when that at
// a keeps it, that at b loses it, and the margin is linear in i: predicted
// from the margins at a and b and confirmed (the gift loses the box, the one
// before keeps it), else found by bisection.
template <class At> long GiftSearch::firstLosing(long a, long b, At at) {
    auto losesAt = [&](long i) { return loses(at(i)); };
    long guess = linearZero(a, probe(at(a)).margin, b, probe(at(b)).margin);
    if (guess > a && guess <= b && losesAt(guess) && !losesAt(guess - 1)) return guess;
    return firstWhere(a + 1, b, losesAt);
}

// The first of the whole blocks first to last of which the first or the last
// gift loses the box, when block first keeps it and block last does not:
// the blocks' first gifts, block after block, have a margin linear in the
// block, and so have their last gifts.
long GiftSearch::firstLosingBlock(long first, long last) {
    auto firstOf = [&](long m) { return m * rule.divisor - share; };
    auto lastOf = [&](long m) { return m * rule.divisor + rule.divisor - 1 - share; };
    long found = last;
    if (loses(firstOf(last))) found = firstLosing(first, last, firstOf);
    if (loses(lastOf(last))) found = std::min(found, firstLosing(first, last, lastOf));
    return found;
}

// The first gift of block m within [lo, hi] that loses the box, when one
// does: within a block the margin is linear in the gift.
long GiftSearch::firstLossInBlock(long m, long lo, long hi) {
    long first = blockFirst(m, lo);
    return loses(first) ? first : firstLosing(first, blockLast(m, hi), [](long gift) { return gift; });
}

// The first gift of [lo, hi], a stretch of the same sets, that loses the
// box; -1 when none does.
long GiftSearch::firstLossIn(long lo, long hi) {
    auto blockLoses = [&](long m) { return loses(blockFirst(m, lo)) || loses(blockLast(m, hi)); };
    long mLo = block(lo), mHi = block(hi);
    if (blockLoses(mLo)) return firstLossInBlock(mLo, lo, hi);
    if (mHi == mLo) return -1;
    if (mHi - mLo >= 2) {
        long first = mLo + 1, last = mHi - 1;
        if (blockLoses(first)) return firstLossInBlock(first, lo, hi);
        if (blockLoses(last)) return firstLossInBlock(firstLosingBlock(first, last), lo, hi);
    }
    return blockLoses(mHi) ? firstLossInBlock(mHi, lo, hi) : -1;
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
        // Where the form stops at box 13, the percentages it would have.
        Worksheet_t unstopped{};
        if (worksheetStopped(sheet.thisYear, WorksheetPartII)) unstopped = worksheetCompute(year, -1, 0);
        const auto& lines = (unstopped.computed ? unstopped : sheet).thisYear.lines;
        points.push_back({year, lines[FormLineII14][columnF], worksheetCheckedBox(sheet.thisYear, WorksheetPartII),
                          lines[FormLineIII15][columnF], lines[FormLineIII17][columnF],
                          worksheetCheckedBox(sheet.thisYear, WorksheetPartIII)});
    }
    return points;
}

namespace {

// What the searches of both Parts share: the preparation of the final
// year and the worksheet it gives without a gift.  In the first five years,
// where the form stops before the support tests, both are of the figures
// without the first year, and the headroom found is for information.
struct HeadroomBase {
    std::shared_ptr<const WorksheetPreparation_t> prepared;
    Worksheet_t sheet;
    bool firstFiveYears;
};

HeadroomBase headroomBase(long finalYear, long firstYear) {
    HeadroomBase base{worksheetPrepare(finalYear, firstYear), {}, false};
    base.sheet = worksheetComputeGift(*base.prepared, 0);
    if (worksheetStopped(base.sheet.thisYear, WorksheetPartII)) {
        base.prepared = worksheetPrepare(finalYear, -1);
        base.sheet = worksheetComputeGift(*base.prepared, 0);
        base.firstFiveYears = true;
    }
    return base;
}

WorksheetHeadroom_t headroomOf(WorksheetPart_t part, long finalYear, const HeadroomBase& base) {
    const PartRule& rule = partRules[part < WorksheetPartCount ? part : WorksheetPartII];
    WorksheetHeadroom_t headroom = {part, rule.box, finalYear, HeadroomBoxNotChecked, 0, base.firstFiveYears};
    const Worksheet_t& sheet = base.sheet;
    if (!sheet.computed || sheet.thisYear.lines[rule.box][columnF].value != 1) return headroom;
    long loss = GiftSearch(rule, *base.prepared).firstLoss(sheet);
    headroom.kind = loss == -1 ? HeadroomAnyGift : HeadroomUpTo;
    headroom.largestGift = loss == -1 ? worksheetLargestGift : loss - 1;
    return headroom;
}

} // namespace

WorksheetHeadroom_t worksheetHeadroom(WorksheetPart_t part, long finalYear, long firstYear) {
    return headroomOf(part, finalYear, headroomBase(finalYear, firstYear));
}

WorksheetTrend_t worksheetTrend(long finalYear, long firstYear) {
    WorksheetTrend_t trend = {finalYear, worksheetTrendPoints(firstYear), {}};
    HeadroomBase base = headroomBase(finalYear, firstYear);
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        trend.headroom[part] = headroomOf(static_cast<WorksheetPart_t>(part), finalYear, base);
    return trend;
}

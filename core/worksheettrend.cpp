// Public support at a glance: the worksheet's percentages and boxes over
// every final year that the lists fill, and how large a single gift of a new
// private donor the organisation can take in the final year and still meet
// this year's support test.
//
// Both rest on the worksheet's own figures: a trend point is the worksheet
// of its year, each from one source of the names (worksheet_internal.h),
// read once for every final year of the trend and the final year chosen;
// and the headroom search decides every gift it tries, in whole cents, with
// the worksheet of the final year prepared once (worksheetPrepare, each
// gift then computed with worksheetComputeGift).  From the table a gift
// costs no walk over the names.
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
//
// In whole dollars the blocks are the gifts that enter line 1(e) as the
// same number of dollars, and the sets also hold whether line 1(e) and the
// exact sum of line 7a(e) are below zero, and for Part II, instead of the
// new donor's own place over the limit (which a block's rise of the limit
// can undo for a cent), whether it is over the limit at the last gift of
// its block, which only the gift outgrows.  Within a block and a stretch
// the limits stand still and the sums that the gift moves only grow, so the
// margin does not rise: a block's last gift is its lowest, and its first
// loss is found by bisection.  Across the blocks, the margins of the last
// gifts differ from the same margins with the rounded-once cells (line 5;
// lines 7a(e) and 7b(e)) taken exact by at most 150 (Part II) or 300 (Part
// III) cents, and those exact margins are linear in the block, in whole
// cents a block.  The blocks tried one by one are only those whose exact
// margin lies within that slack of zero, up to the first that must lose
// the box; where the exact margin does not move, the roundings repeat
// every hundred blocks, and one round of them is tried.  The headroom is
// then the first gift that loses the box less one cent, cut to whole
// dollars.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "donortable.h"
#include "worksheet.h"
#include "worksheet_internal.h"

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
            addHint(hints, static_cast<__int128>(entry.given) * 50 - base);
    long support = figures.lines[FormLineIII13][columnE].value;
    addHint(hints, static_cast<__int128>(worksheetReceiptFloor) * 100 - support);
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts)
        if (entry.year == figures.finalYear) addHint(hints, static_cast<__int128>(entry.amount) * 100 - support);
}

// The sets are given by their sizes (WorksheetTally): within one final year
// each only grows or only shrinks as the gift grows.

// Part II: the names over the 2% limit, the new donor among them or not.
void partIIsets(const Worksheet_t&, const WorksheetTally& tally, std::vector<long>& sets) {
    sets.push_back(tally.overLimit);
    sets.push_back(tally.newDonorOverLimit);
}

// Part III: the substantial contributors, the new donor among them or not,
// then the payers over the line 7b limit of the final year, and when there
// are any whether that limit is 1% of line 13(e).
void partIIIsets(const Worksheet_t&, const WorksheetTally& tally, std::vector<long>& sets) {
    sets.push_back(tally.contributors);
    sets.push_back(tally.newDonorContributor);
    sets.push_back(tally.receiptsOverLimit);
    if (tally.receiptsOverLimit > 0) sets.push_back(tally.onePercentLimit);
}

// In whole dollars, where the gifts fall: a block is the gifts that enter
// line 1(e) as the same whole number n of dollars, that is, whose sum with
// e1, the exact cents of line 1(e) without a gift, rounds to n dollars.
struct Blocks {
    long e1;
    long of(long gift) const { return worksheetWholeDollars(e1 + gift) / 100; }
    long first(long n) const { return (n > 0 ? 100 * n - 50 : n == 0 ? -49 : 100 * n - 49) - e1; }
    long last(long n) const { return (n >= 0 ? 100 * n + 49 : 100 * n + 50) - e1; }
};

// In whole dollars, Part II: the names over the 2% limit but the new donor,
// whether the new donor is over it at the last gift of its block (within a
// block the limit stands still, and from block end to block end the gift
// outgrows it), and whether line 1(e) is below zero.
void partIIwholeDollarSets(const Worksheet_t& sheet, const WorksheetTally& tally, const Blocks& blocks,
                           std::vector<long>& sets) {
    const auto& lines = sheet.thisYear.lines;
    sets.push_back(tally.overLimit);
    long n = lines[FormLineII1][columnE].value / 100;
    sets.push_back(blocks.last(n) > lines[FormLineII11][columnF].value / 50);
    sets.push_back(n < 0);
}

// Part III: its sets in cents, and whether line 1(e) and the exact sum of
// line 7a(e) are below zero.
void partIIIwholeDollarSets(const Worksheet_t& sheet, const WorksheetTally& tally, const Blocks&,
                            std::vector<long>& sets) {
    partIIIsets(sheet, tally, sets);
    sets.push_back(sheet.thisYear.lines[FormLineIII1][columnE].value < 0);
    sets.push_back(sheet.thisYear.exactCents[FormLineIII7a][columnE] < 0);
}

// A cell of the grid.
struct CellAt {
    FormLine_t line;
    int column;
};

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
    void (*addSets)(const Worksheet_t& sheet, const WorksheetTally& tally, std::vector<long>& sets);
    // In whole dollars: the sets, and the cells that round a sum moving
    // with the gift, each counting -3 times in the margin.
    void (*addWholeDollarSets)(const Worksheet_t& sheet, const WorksheetTally& tally, const Blocks& blocks,
                               std::vector<long>& sets);
    CellAt roundedOnce[2]; // line FormLineCount: none
};

const PartRule partRules[WorksheetPartCount] = {
    // line 5: 2% of line 11(f)
    {FormLineII16a,
     FormLineII6,
     FormLineII11,
     0,
     FormLineII11,
     columnF,
     50,
     partIIhints,
     partIIsets,
     partIIwholeDollarSets,
     {{FormLineII5, columnF}, {FormLineCount, 0}}},
    // line 7b: 1% of line 13(e)
    {FormLineIII19a,
     FormLineIII8,
     FormLineIII13,
     1,
     FormLineIII13,
     columnE,
     100,
     partIIIhints,
     partIIIsets,
     partIIIwholeDollarSets,
     {{FormLineIII7a, columnE}, {FormLineIII7b, columnE}}},
};

// Where the margin of a Part in whole dollars may stray from the same margin
// with its rounded-once cells taken exact: each is rounded by at most 50
// cents and counts 3 times.
constexpr long roundingSlack(const PartRule& rule) {
    long slack = 0;
    for (const CellAt& cell : rule.roundedOnce)
        if (cell.line != FormLineCount) slack += 3 * 50;
    return slack;
}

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
        // In whole dollars, the margin with the rounded-once cells exact.
        __int128 exactMargin;
        std::vector<long> sets;
    };
    const PartRule& rule;
    const WorksheetPreparation_t& prepared;
    long share = 0; // the share line without a gift: with gift g it is share + g
    bool whole = false;
    Blocks blocks = {0};
    std::map<long, Probe> probes;

    const Probe& probe(long gift);
    bool loses(long gift) { return !probe(gift).keeps; }
    long endOfStretch(long lo, long hi);
    template <class At> long firstLosing(long a, long b, At at);
    long firstLosingBlock(long first, long last);
    long firstLossInBlock(long m, long lo, long hi);
    long firstLossIn(long lo, long hi);
    bool firstLosingWholeBlock(long first, long last, long& found);
    long firstLossInWholeDollars(long lo, long hi);
    long block(long gift) const { return floorDiv(share + gift, rule.divisor); }
    long blockFirst(long m, long lo) const { return std::max(lo, m * rule.divisor - share); }
    long blockLast(long m, long hi) const { return std::min(hi, m * rule.divisor + rule.divisor - 1 - share); }
};

const GiftSearch::Probe& GiftSearch::probe(long gift) {
    auto found = probes.find(gift);
    if (found != probes.end()) return found->second;
    WorksheetTally tally;
    Worksheet_t sheet = worksheetComputeGift(prepared, gift, false, &tally);
    Probe& made = probes[gift];
    const auto& lines = sheet.thisYear.lines;
    made.keeps = lines[rule.box][columnF].value == 1;
    made.margin =
        static_cast<__int128>(lines[rule.support][columnF].value) * 3 - lines[rule.total][columnF].value - rule.strict;
    made.exactMargin = made.margin;
    for (const CellAt& cell : rule.roundedOnce)
        if (cell.line != FormLineCount)
            made.exactMargin -= 3 * (static_cast<__int128>(sheet.thisYear.exactCents[cell.line][cell.column]) -
                                     lines[cell.line][cell.column].value);
    if (whole)
        rule.addWholeDollarSets(sheet, tally, blocks, made.sets);
    else
        rule.addSets(sheet, tally, made.sets);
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

// In whole dollars, the first block of first to last, whole blocks of a
// stretch of the same sets, whose last gift loses the box; false when none
// does.  Within a block the margin does not rise as the gift grows, so its
// last gift is its lowest.  From block to block the margins of the last
// gifts with their rounded-once cells taken exact are linear in the block,
// whole cents a block, and the margins themselves stray from them by at most
// the rounding slack: a margin below zero needs the exact one below the
// slack, and an exact one below minus the slack makes one.  So only the
// blocks where the exact margin lies within the slack are tried, and where
// it does not move, one round of the hundred blocks after which every
// rounding repeats.
bool GiftSearch::firstLosingWholeBlock(long first, long last, long& found) {
    auto lastLoses = [&](long n) { return loses(blocks.last(n)); };
    __int128 slack = roundingSlack(rule), at = probe(blocks.last(first)).exactMargin;
    if (first == last) {
        found = first;
        return lastLoses(first);
    }
    __int128 step = probe(blocks.last(first + 1)).exactMargin - at;
    // The blocks from..to are those where the exact margin lies below the
    // slack, up to the first where it lies below minus the slack.
    __int128 from = first, to = last;
    if (step < 0) {
        if (at >= slack) from = first + (at - slack) / -step + 1;
        to = std::min(to, from + 2 * slack / -step + 1);
    } else if (step > 0) {
        if (at >= slack) return false;
        to = std::min(to, first + (slack - 1 - at) / step);
    } else {
        if (at >= slack) return false;
        to = std::min(to, static_cast<__int128>(first) + 99);
    }
    for (__int128 n = from; n <= to; ++n) {
        if (!lastLoses(static_cast<long>(n))) continue;
        found = static_cast<long>(n);
        return true;
    }
    return false;
}

// In whole dollars, the first gift of [lo, hi], a stretch of the same sets,
// that loses the box; -1 when none does.  Within a block the margin does not
// rise, so the block's first loss is found by bisection once its last gift
// loses.
long GiftSearch::firstLossInWholeDollars(long lo, long hi) {
    auto losing = [&](long gift) { return loses(gift); };
    long nLo = blocks.of(lo), nHi = blocks.of(hi);
    long end = std::min(blocks.last(nLo), hi);
    if (loses(end)) return firstWhere(lo, end, losing);
    if (nHi == nLo) return -1;
    long n = 0;
    if (nHi - nLo >= 2 && firstLosingWholeBlock(nLo + 1, nHi - 1, n))
        return firstWhere(blocks.first(n), blocks.last(n), losing);
    return loses(hi) ? firstWhere(blocks.first(nHi), hi, losing) : -1;
}

long GiftSearch::firstLoss(const Worksheet_t& sheet) {
    share = sheet.thisYear.lines[rule.shareOf][rule.shareColumn].value;
    whole = sheet.unit == WorksheetWholeDollars;
    blocks.e1 = sheet.thisYear.exactCents[FormLineII1][columnE];
    std::vector<long> hints;
    rule.addHints(sheet, hints);
    std::sort(hints.begin(), hints.end());
    auto next = hints.begin();
    for (long lo = 1;;) {
        next = std::upper_bound(next, hints.end(), lo);
        long hi = endOfStretch(lo, next == hints.end() ? worksheetLargestGift : *next - 1);
        long loss = whole ? firstLossInWholeDollars(lo, hi) : firstLossIn(lo, hi);
        if (loss != -1) return loss;
        if (hi == worksheetLargestGift) return -1;
        lo = hi + 1;
    }
}

} // namespace

namespace {

// The final years of the trend: from the year of the earliest amount to that
// of the latest, within the years the worksheet is computed for; from > to
// when there are none.
void trendYears(const WorksheetSource& source, long& from, long& to) {
    from = 0;
    to = -1;
    if (source.earliestYear == -1) return;
    from = std::max(source.earliestYear, worksheetFirstFinalYear);
    to = std::min(source.latestYear, worksheetLastFinalYear);
}

bool worksheetYear(long finalYear) {
    return finalYear >= worksheetFirstFinalYear && finalYear <= worksheetLastFinalYear;
}

// The points of the final years from to to, from a source that covers them
// and the years before.
std::vector<WorksheetTrendPoint_t> trendPoints(const WorksheetSource& source, long from, long to, long firstYear,
                                               WorksheetUnit_t unit) {
    auto compute = [&](long year, long first) {
        return worksheetComputeGift(worksheetPrepare(source, year, first, unit, false), 0, false);
    };
    std::vector<WorksheetTrendPoint_t> points;
    for (long year = from; year <= to; ++year) {
        Worksheet_t sheet = compute(year, firstYear);
        // Where the form stops at box 13, the percentages it would have.
        Worksheet_t unstopped{};
        if (worksheetStopped(sheet.thisYear, WorksheetPartII)) unstopped = compute(year, -1);
        const auto& lines = (unstopped.computed ? unstopped : sheet).thisYear.lines;
        points.push_back({year, lines[FormLineII14][columnF], worksheetCheckedBox(sheet.thisYear, WorksheetPartII),
                          lines[FormLineIII15][columnF], lines[FormLineIII17][columnF],
                          worksheetCheckedBox(sheet.thisYear, WorksheetPartIII)});
    }
    return points;
}

// What the searches of both Parts share: the preparation of the final
// year and the worksheet it gives without a gift.  In the first five years,
// where the form stops before the support tests, both are of the figures
// without the first year, and the headroom found is for information.
struct HeadroomBase {
    WorksheetPreparation_t prepared;
    Worksheet_t sheet;
    bool firstFiveYears;
};

// From a source that covers the final year and the year before, with the
// statements of the final year.
HeadroomBase headroomBase(const WorksheetSource& source, long finalYear, long firstYear, WorksheetUnit_t unit) {
    HeadroomBase base{worksheetPrepare(source, finalYear, firstYear, unit, false), {}, false};
    base.sheet = worksheetComputeGift(base.prepared, 0, true);
    if (worksheetStopped(base.sheet.thisYear, WorksheetPartII)) {
        base.prepared = worksheetPrepare(source, finalYear, -1, unit, false);
        base.sheet = worksheetComputeGift(base.prepared, 0, true);
        base.firstFiveYears = true;
    }
    return base;
}

WorksheetHeadroom_t headroomOf(WorksheetPart_t part, long finalYear, const HeadroomBase& base) {
    const PartRule& rule = partRules[part < WorksheetPartCount ? part : WorksheetPartII];
    const Worksheet_t& sheet = base.sheet;
    WorksheetHeadroom_t headroom = {part,       rule.box, finalYear, HeadroomBoxNotChecked, 0, base.firstFiveYears,
                                    sheet.unit, 0};
    if (!sheet.computed || sheet.thisYear.lines[rule.box][columnF].value != 1) return headroom;
    long loss = GiftSearch(rule, base.prepared).firstLoss(sheet);
    headroom.kind = loss == -1 ? HeadroomAnyGift : HeadroomUpTo;
    headroom.largestGift = loss == -1 ? worksheetLargestGift : loss - 1;
    headroom.firstLoss = loss == -1 ? 0 : loss;
    // In whole dollars, the whole dollars of it.
    if (sheet.unit == WorksheetWholeDollars) headroom.largestGift -= headroom.largestGift % 100;
    return headroom;
}

} // namespace

std::vector<WorksheetTrendPoint_t> worksheetTrendPoints(long firstYear, WorksheetUnit_t unit) {
    return worksheetTrendPoints(firstYear, unit, WorksheetFromTable);
}

std::vector<WorksheetTrendPoint_t> worksheetTrendPoints(long firstYear, WorksheetUnit_t unit,
                                                        WorksheetMethod_t method) {
    std::unique_ptr<WorksheetSource> source = worksheetSource(method);
    long from, to;
    trendYears(*source, from, to);
    if (from > to) return {};
    source->cover(from - 1, to, -1);
    return trendPoints(*source, from, to, firstYear, unit);
}

WorksheetHeadroom_t worksheetHeadroom(WorksheetPart_t part, long finalYear, long firstYear, WorksheetUnit_t unit) {
    return worksheetHeadroom(part, finalYear, firstYear, unit, WorksheetFromTable);
}

WorksheetHeadroom_t worksheetHeadroom(WorksheetPart_t part, long finalYear, long firstYear, WorksheetUnit_t unit,
                                      WorksheetMethod_t method) {
    std::unique_ptr<WorksheetSource> source = worksheetSource(method);
    if (worksheetYear(finalYear)) source->cover(finalYear - 1, finalYear, finalYear);
    return headroomOf(part, finalYear, headroomBase(*source, finalYear, firstYear, unit));
}

WorksheetTrend_t worksheetTrend(long finalYear, long firstYear, WorksheetUnit_t unit) {
    return worksheetTrend(finalYear, firstYear, unit, WorksheetFromTable);
}

WorksheetTrend_t worksheetTrend(long finalYear, long firstYear, WorksheetUnit_t unit, WorksheetMethod_t method) {
    std::unique_ptr<WorksheetSource> source = worksheetSource(method);
    long from, to;
    trendYears(*source, from, to);
    // One reading for the trend's years and the final year chosen.
    long first = from, last = to;
    if (worksheetYear(finalYear)) {
        first = from <= to ? std::min(from, finalYear) : finalYear;
        last = from <= to ? std::max(to, finalYear) : finalYear;
    }
    if (first <= last) source->cover(first - 1, last, worksheetYear(finalYear) ? finalYear : -1);
    WorksheetTrend_t trend = {finalYear, trendPoints(*source, from, to, firstYear, unit), {}};
    HeadroomBase base = headroomBase(*source, finalYear, firstYear, unit);
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        trend.headroom[part] = headroomOf(static_cast<WorksheetPart_t>(part), finalYear, base);
    return trend;
}

// The cost of the worksheet section with its trend and headroom search,
// against the analysis without it, side by side in one run (bench/worksheet.sh).
//
//   worksheet_bench EXAMPLES_DIR [ROUNDS]
//
// Three donor tables: the example lists (roles.tsv, donations.tsv), then
// tables of 512 names with gifts of every kind in the seven years 2019 to
// 2025 and in every year 1970 to 2155 (the longest trend that lists can
// fill: their dates begin in 1970).  For each, the best of ROUNDS whole analyses without the
// worksheet, with it and with it in whole dollars (the report going nowhere), their ratios, and for the full tables the
// worksheet's cost per 1,000 names.  The worksheet reads the names a fixed number of times per run, whatever the final
// years and the gifts tried, but a table of 512 names stays in the processor's cache, which a much larger table would
// not: per name, a larger table costs more (the batch runs of bench/worksheet.sh time that). Aim: a run on the examples
// with the worksheet well under a second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "analysis.h"
#include "donortable_internal.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"

void reportVersionInfo() {}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int tableNames = 512; // names of the generated tables

// A fresh core; the report and the console go to /dev/null.
void freshCore() {
    messagesReset();
    analysisReset();
}

void readList(const std::string& path) {
    FILE* pList = std::fopen(path.c_str(), "r");
    if (pList == nullptr) {
        std::fprintf(stderr, "worksheet_bench: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    readDonationList(pList);
    std::fclose(pList);
}

// Every name of the table, of every kind in turn, with a gift in each year
// from firstYear to lastYear, read as the lines of a list would be.
void fillTable(int firstYear, int lastYear) {
    char line[128];
    long lineNumber = 0;
    for (int n = 0; n < tableNames; ++n) {
        FundingSource_t kind = static_cast<FundingSource_t>(n % SourceCount);
        if (kind != SourceDonor) {
            std::snprintf(line, sizeof line, "Name %d\t%s", n, fundingSourceName(kind));
            processLine(line, ++lineNumber, -1);
        }
        for (int year = firstYear; year <= lastYear; ++year) {
            long cents = 100000 + (n * 7919L + year * 104729L) % 2000000;
            std::snprintf(line, sizeof line, "Name %d\t6/15/%d\t%ld.%02ld", n, year, cents / 100, cents % 100);
            processLine(line, ++lineNumber, -1);
        }
    }
    if (messagesErrorCount != 0) {
        std::fprintf(stderr, "worksheet_bench: the generated lines were not all read\n");
        std::exit(2);
    }
}

// Seconds of the best of rounds whole analyses, with or without the
// worksheet, in cents or in whole dollars.
double bestAnalysis(bool worksheet, bool wholeDollars, int rounds) {
    settings.worksheet = worksheet;
    settings.wholeDollars = wholeDollars;
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        analysisRun(settings);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    return best;
}

void compare(FILE* pOut, const char* table, int rounds, bool perName) {
    double plain = bestAnalysis(false, false, rounds), withSheet = bestAnalysis(true, false, rounds);
    double whole = bestAnalysis(true, true, rounds);
    std::fprintf(pOut,
                 "%-34s analysis %8.2f ms, with the worksheet %8.2f ms, ratio %6.1f, in whole dollars %8.2f ms, "
                 "ratio %6.1f",
                 table, plain * 1e3, withSheet * 1e3, withSheet / plain, whole * 1e3, whole / plain);
    if (perName)
        std::fprintf(pOut, ", worksheet %.2f ms per 1,000 names", (withSheet - plain) * 1e3 * 1000 / tableNames);
    std::fprintf(pOut, "\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: worksheet_bench EXAMPLES_DIR [ROUNDS]\n");
        return 2;
    }
    std::string examples = argv[1];
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (rounds < 1) rounds = 1;
    FILE* pOut = fdopen(dup(1), "w");
    if (pOut == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return 2;

    freshCore();
    readList(examples + "/roles.tsv");
    readList(examples + "/donations.tsv");
    compare(pOut, "examples", rounds, false);

    freshCore();
    fillTable(2019, 2025);
    compare(pOut, "512 names, 2019 to 2025", rounds, true);

    freshCore();
    fillTable(1970, 2155);
    compare(pOut, "512 names, 1970 to 2155", rounds, true);
    std::fclose(pOut);
    return 0;
}

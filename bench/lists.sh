# The donation lists of the benchmarks, sourced by bench/batch.sh,
# bench/viewer.sh, bench/worksheet.sh and bench/links.sh so that they time
# the same list.
#
# generate LINES NAMES: name (tab) m/d/yyyy (tab) $d,ddd.cc, with NAMES names
# (at most 1,000,000) in three letter cases.
generate() {
    awk -v lines="$1" -v names="$2" 'BEGIN {
        srand(42)
        split("Alder Birch Cedar Dogwood Elm Fir Ginkgo Hazel Ivy Juniper", first, " ")
        split("Brook Field Glen Hill Marsh Meadow Ridge Stone Vale Wood", last, " ")
        for (i = 0; i < lines; i++) {
            n = int(rand() * names)
            name = first[n % 10 + 1] " " last[int(n / 10) % 10 + 1] " " int(n / 100)
            r = rand()
            if (r < 0.1) name = toupper(name); else if (r < 0.2) name = tolower(name)
            cents = int(rand() * 500000) + 1
            dollars = int(cents / 100)
            text = (dollars >= 1000) ? sprintf("%d,%03d", int(dollars / 1000), dollars % 1000) : dollars ""
            printf "%s\t%d/%d/%d\t$%s.%02d\n", name, int(rand() * 12) + 1, int(rand() * 28) + 1,
                   2016 + int(rand() * 10), text, cents % 100
        }
    }'
}


// One person, one name (persons.h).
#include "persons.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <set>
#include <utility>

#include "donortable.h"
#include "fundingsource.h"
#include "messages.h"

namespace {

const char* const linkWords[] = {"SAME AS", "RELATED", "NOT SAME AS"};

// What the last settling found, by record.
std::vector<int> nameOf;              // the record a spelling is joined into; itself otherwise
std::vector<int> groupOf;             // the group of a record; -1: none
std::vector<std::vector<int>> groups; // the records of each group, in table order
const std::vector<int> noMembers;

// Sets of records with a union by size.
class Sets {
public:
    explicit Sets(size_t count) : parent(count), size(count, 1) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) {
        while (parent[static_cast<size_t>(x)] != x) {
            int up = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
            parent[static_cast<size_t>(x)] = up;
            x = up;
        }
        return x;
    }
    // Joins the sets of a and b; returns the root of the joined set.
    int join(int a, int b) {
        a = find(a);
        b = find(b);
        if (a == b) return a;
        if (size[static_cast<size_t>(a)] < size[static_cast<size_t>(b)]) std::swap(a, b);
        parent[static_cast<size_t>(b)] = a;
        size[static_cast<size_t>(a)] += size[static_cast<size_t>(b)];
        return a;
    }

private:
    std::vector<int> parent;
    std::vector<int> size;
};

// Messages about a link line are said at its list and line.
class AtLink {
public:
    explicit AtLink(const NameLinkLine& line) : line(line) {
        messagesSetInputFileName(line.list.empty() ? nullptr : line.list.c_str(), line.fileID);
        if (!line.sheet.empty()) messagesSetInputSheet(line.sheet.c_str());
    }
    ~AtLink() { messagesSetInputFileName(nullptr, -1); }
    AtLink(const AtLink&) = delete;
    AtLink& operator=(const AtLink&) = delete;
    const NameLinkLine& line;
};

// A link whose names are both in the table: their records; -1 after the
// message that says why it is not used.
struct Resolved {
    int name = -1, other = -1;
};

Resolved resolve(const NameLinkLine& link) {
    Resolved found{findDonor(link.name.c_str()), findDonor(link.other.c_str())};
    const char* pWord = linkWords[link.link];
    if (found.name < 0 || found.other < 0) {
        AtLink at(link);
        for (const std::string* pMissing : {&link.name, &link.other}) {
            if (findDonor(pMissing->c_str()) >= 0) continue;
            messagesSay(MessageTypeWarning, link.lineNumber, link.position,
                        "Name %s of the line %s %s %s appears nowhere in the lists; the line is not used",
                        pMissing->c_str(), link.name.c_str(), pWord, link.other.c_str());
        }
        return Resolved{};
    }
    if (found.name == found.other) {
        AtLink at(link);
        messagesSay(MessageTypeError, link.lineNumber, link.position,
                    "The line %s %s %s links a name to itself; the line is not used", link.name.c_str(), pWord,
                    link.other.c_str());
        return Resolved{};
    }
    return found;
}

bool anyLink(const std::vector<NameLinkLine>& links, NameLink_t kind) {
    for (const NameLinkLine& link : links)
        if (link.link == kind) return true;
    return false;
}

FundingSource_t kindOf(int donor) { return allDonors[donor].source; }

// Whether a name sorts before another in letter order, without regard to
// letter case; the record index decides between equal names.
bool sortsBefore(int a, int b) {
    int order = messagesAsciiCompare(allDonors[a].donorName, allDonors[b].donorName, SIZE_MAX);
    return order != 0 ? order < 0 : a < b;
}

// The SAME AS links: the spellings joined, their amounts moved into the
// name of each set.
void joinSpellings(const std::vector<NameLinkLine>& links, const std::vector<Resolved>& resolved, unsigned names) {
    if (!anyLink(links, LinkSameAs)) return;
    nameOf.resize(names);
    std::iota(nameOf.begin(), nameOf.end(), 0);
    Sets spellings(names);
    std::vector<FundingSource_t> setKind(names);
    for (unsigned n = 0; n < names; ++n) setKind[n] = kindOf(static_cast<int>(n));
    std::vector<unsigned char> first(names, 0), second(names, 0); // stands first, second in a link used
    for (size_t i = 0; i < links.size(); ++i) {
        const Resolved& r = resolved[i];
        if (links[i].link != LinkSameAs || r.name < 0) continue;
        int a = spellings.find(r.name), b = spellings.find(r.other);
        FundingSource_t kindA = setKind[static_cast<size_t>(a)], kindB = setKind[static_cast<size_t>(b)];
        if (a != b && kindA != SourceDonor && kindB != SourceDonor && kindA != kindB) {
            AtLink at(links[i]);
            messagesSay(MessageTypeError, links[i].lineNumber, links[i].position,
                        "Spelling %s (%s) and name %s (%s) are bound to different kinds of source; they are not "
                        "joined",
                        links[i].name.c_str(), fundingSourceName(kindA), links[i].other.c_str(),
                        fundingSourceName(kindB));
            continue;
        }
        int root = spellings.join(a, b);
        setKind[static_cast<size_t>(root)] = kindA != SourceDonor ? kindA : kindB;
        first[static_cast<size_t>(r.name)] = 1;
        second[static_cast<size_t>(r.other)] = 1;
    }

    // The name of each set: among the names only ever second, the first in
    // letter order; among all its names, when every one stands first too.
    std::vector<int> chosen(names, -1), anyChosen(names, -1);
    for (unsigned n = 0; n < names; ++n) {
        if (first[n] == 0 && second[n] == 0) continue; // in no link used: alone
        int root = spellings.find(static_cast<int>(n));
        int& any = anyChosen[static_cast<size_t>(root)];
        if (any < 0 || sortsBefore(static_cast<int>(n), any)) any = static_cast<int>(n);
        int& only = chosen[static_cast<size_t>(root)];
        if (second[n] != 0 && first[n] == 0 && (only < 0 || sortsBefore(static_cast<int>(n), only)))
            only = static_cast<int>(n);
    }
    for (unsigned n = 0; n < names; ++n) {
        size_t root = static_cast<size_t>(spellings.find(static_cast<int>(n)));
        int name = chosen[root] >= 0 ? chosen[root] : anyChosen[root];
        if (name < 0 || name == static_cast<int>(n)) continue;
        if (!donorTableMoveAmounts(static_cast<int>(n), name)) continue;
        nameOf[n] = name;
        if (kindOf(name) == SourceDonor) allDonors[name].source = setKind[root];
    }
}

// The RELATED links: the groups of names as joined.
void formGroups(const std::vector<NameLinkLine>& links, const std::vector<Resolved>& resolved, unsigned names) {
    if (!anyLink(links, LinkRelated)) return;
    groupOf.assign(names, -1);
    Sets related(names);
    std::vector<unsigned char> grouped(names, 0);
    for (size_t i = 0; i < links.size(); ++i) {
        const Resolved& r = resolved[i];
        if (links[i].link != LinkRelated || r.name < 0) continue;
        int a = personsNameOf(r.name), b = personsNameOf(r.other);
        if (a == b) continue; // one name already
        bool publicA = kindOf(a) == SourceGovernment || kindOf(a) == SourceCharity;
        bool publicB = kindOf(b) == SourceGovernment || kindOf(b) == SourceCharity;
        if (publicA || publicB) {
            AtLink at(links[i]);
            messagesSay(MessageTypeError, links[i].lineNumber, links[i].position,
                        "%s (%s) and %s (%s) are not grouped: a governmental unit or a public charity is no related "
                        "person",
                        links[i].name.c_str(), fundingSourceName(kindOf(a)), links[i].other.c_str(),
                        fundingSourceName(kindOf(b)));
            continue;
        }
        related.join(a, b);
        grouped[static_cast<size_t>(a)] = grouped[static_cast<size_t>(b)] = 1;
    }
    std::vector<int> groupOfRoot(names, -1);
    for (unsigned n = 0; n < names; ++n) {
        if (grouped[n] == 0) continue;
        int& group = groupOfRoot[static_cast<size_t>(related.find(static_cast<int>(n)))];
        if (group < 0) {
            group = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groupOf[n] = group;
        groups[static_cast<size_t>(group)].push_back(static_cast<int>(n));
    }
}

bool isFoldLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80; }

// Room for the folded form of a name of at most 255 characters: each "&"
// may become " and ".
constexpr size_t foldedSize = 5 * donorNameSize;

bool isHonorific(const char* pWord, size_t length) {
    for (const char* pTitle : {"mr", "mrs", "ms", "miss", "dr", "rev"})
        if (std::strlen(pTitle) == length && std::memcmp(pWord, pTitle, length) == 0) return true;
    return false;
}

// Appends the words of the characters from pBegin to pEnd to the form at
// pOut (length characters so far), lower-cased, one space between words,
// "&" as the word "and" and the honorifics left out; returns the new length.
size_t foldWords(const char* pBegin, const char* pEnd, char* pOut, size_t length) {
    size_t wordStart = SIZE_MAX; // in pOut; SIZE_MAX: no word under way
    auto endWord = [&]() {
        if (wordStart == SIZE_MAX) return;
        if (isHonorific(pOut + wordStart, length - wordStart)) length = wordStart == 0 ? 0 : wordStart - 1;
        wordStart = SIZE_MAX;
    };
    auto startWord = [&]() {
        if (length != 0) pOut[length++] = ' ';
        wordStart = length;
    };
    for (const char* p = pBegin; p < pEnd; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (isFoldLetter(c)) {
            if (wordStart == SIZE_MAX) startWord();
            pOut[length++] = static_cast<char>(c);
            continue;
        }
        endWord();
        if (c == '&') {
            startWord();
            std::memcpy(pOut + length, "and", 3);
            length += 3;
            wordStart = SIZE_MAX;
        }
    }
    endWord();
    return length;
}

// The folded form of pName (at most 255 characters) into pOut, of
// foldedSize bytes; returns its length.  "Last, First" is read as "First
// Last": the words after the first comma come first.
size_t foldName(const char* pName, char* pOut) {
    size_t length = strnlen(pName, donorNameSize - 1);
    const char* pComma = static_cast<const char*>(std::memchr(pName, ',', length));
    if (pComma == nullptr) return foldWords(pName, pName + length, pOut, 0);
    size_t folded = foldWords(pComma + 1, pName + length, pOut, 0);
    return foldWords(pName, pComma, pOut, folded);
}

uint64_t hashOf(const char* p, size_t length) {
    uint64_t hash = 0xCBF29CE484222325u ^ length;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(p[i])) * 0x100000001B3u;
    return hash ^ (hash >> 29);
}

// The possible duplicates among the names that are no joined spellings.
void reportDuplicates(const std::vector<NameLinkLine>& links, const std::vector<Resolved>& resolved, unsigned names) {
    std::set<std::pair<int, int>> different;
    for (size_t i = 0; i < links.size(); ++i) {
        const Resolved& r = resolved[i];
        if (links[i].link != LinkNotSameAs || r.name < 0) continue;
        int a = personsNameOf(r.name), b = personsNameOf(r.other);
        different.insert({std::min(a, b), std::max(a, b)});
    }
    // Each name's form is hashed in one walk over the names; then the hashes
    // go into an open-addressing table, at most half full, each slot fetched
    // a few names ahead.  A hit is confirmed on the forms themselves.
    std::vector<uint32_t> hashes(names, 0); // 0: no form (a joined spelling, or nothing left)
    char form[foldedSize], other[foldedSize];
    for (unsigned n = 0; n < names; ++n) {
        if (personsIsSpelling(static_cast<int>(n))) continue;
        size_t length = foldName(allDonors[static_cast<int>(n)].donorName, form);
        if (length != 0) hashes[n] = static_cast<uint32_t>(hashOf(form, length)) | 1u;
    }
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(names)) size *= 2;
    std::vector<int> firstWithForm(size, -1); // the first name with the form; -1: free
    std::vector<int> lastWithForm(size, -1);  // the last name with the form so far
    std::vector<int> nextWithForm(names, -1); // the next name with the same form; -1: none
    constexpr unsigned ahead = 8;
    for (unsigned n = 0; n < names; ++n) {
        if (n + ahead < names) __builtin_prefetch(&firstWithForm[hashes[n + ahead] & (size - 1)]);
        uint32_t hash = hashes[n];
        if (hash == 0) continue;
        size_t length = 0;
        int first = -1;
        size_t slot = hash & (size - 1);
        for (; firstWithForm[slot] >= 0; slot = (slot + 1) & (size - 1)) {
            int candidate = firstWithForm[slot];
            if (hashes[static_cast<size_t>(candidate)] != hash) continue;
            if (length == 0) length = foldName(allDonors[static_cast<int>(n)].donorName, form);
            if (foldName(allDonors[candidate].donorName, other) == length && std::memcmp(form, other, length) == 0) {
                first = candidate;
                break;
            }
        }
        int later = static_cast<int>(n);
        if (first < 0) {
            firstWithForm[slot] = lastWithForm[slot] = later;
            continue;
        }
        nextWithForm[static_cast<size_t>(lastWithForm[slot])] = later;
        lastWithForm[slot] = later;
        // Said against the first earlier name of its form not said apart
        // from it (NOT SAME AS, or RELATED: different people): k names of a
        // form give k - 1 warnings, and each line that silences one brings
        // the next pair up.  The walk passes only names said apart.
        auto apart = [&different](int a, int b) {
            return different.count({a, b}) != 0 || (personsGroupOf(a) >= 0 && personsGroupOf(a) == personsGroupOf(b));
        };
        while (first != later && apart(first, later)) first = nextWithForm[static_cast<size_t>(first)];
        if (first == later) continue;
        const DonorData_t& a = allDonors[first];
        const DonorData_t& b = allDonors[later];
        std::string totalA = moneyToString(a.totalDonations, 0); // the next call overwrites its buffer
        messagesSay(MessageTypeWarning, 0, -1, "Names %s (%s) and %s (%s) may be one donor", a.donorName,
                    totalA.c_str(), b.donorName, moneyToString(b.totalDonations, 0));
        messagesSayLine("    If they are, add the line: %s<TAB>SAME AS<TAB>%s", b.donorName, a.donorName);
        messagesSayLine("    If not, add the line: %s<TAB>NOT SAME AS<TAB>%s", b.donorName, a.donorName);
    }
}

// Says names one after the other, "; " between them, after pLead: in lines
// of a few hundred characters, so that no name is cut.
void sayNames(const char* pLead, const std::vector<int>& names) {
    std::string text;
    for (int name : names) {
        if (text.size() > 300) {
            messagesSay(MessageTypeComment, 0, -1, "%s%s;", pLead, text.c_str());
            text.clear();
            pLead = "        ";
        }
        text += std::string(text.empty() ? "" : "; ") + allDonors[name].donorName;
    }
    messagesSay(MessageTypeComment, 0, -1, "%s%s", pLead, text.c_str());
}

// The joined spellings and the groups, each once.
void listPersons(unsigned names) {
    std::vector<std::vector<int>> spellings(nameOf.empty() ? 0 : names);
    bool any = false;
    for (unsigned n = 0; n < spellings.size(); ++n) {
        if (!personsIsSpelling(static_cast<int>(n))) continue;
        spellings[static_cast<size_t>(nameOf[n])].push_back(static_cast<int>(n));
        any = true;
    }
    if (any) messagesSay(MessageTypeComment, 0, -1, "Spellings joined (SAME AS), each name with its other spellings:");
    for (unsigned n = 0; n < spellings.size(); ++n) {
        if (spellings[n].empty()) continue;
        std::string lead = std::string("    ") + allDonors[static_cast<int>(n)].donorName + ": ";
        sayNames(lead.c_str(), spellings[n]);
    }
    if (!groups.empty())
        messagesSay(MessageTypeComment, 0, -1, "Related persons (RELATED), each group one person for the limits:");
    for (const std::vector<int>& members : groups) sayNames("    ", members);
}

} // namespace

std::string personsFoldedName(const char* pName) {
    char form[foldedSize];
    return pName ? std::string(form, foldName(pName, form)) : std::string();
}

void personsForget() {
    std::vector<int>().swap(nameOf);
    std::vector<int>().swap(groupOf);
    std::vector<std::vector<int>>().swap(groups);
}

void personsSettle() {
    if (donorTableJournalOpen()) return;
    personsForget();
    donorTableForgetWith(personsForget); // what is found here goes with the table
    unsigned names = donorTableNamesInUse();
    const std::vector<NameLinkLine>& links = donorTableLinks();
    std::vector<Resolved> resolved;
    resolved.reserve(links.size());
    for (const NameLinkLine& link : links) resolved.push_back(resolve(link));
    joinSpellings(links, resolved, names);
    formGroups(links, resolved, names);
    reportDuplicates(links, resolved, names);
    listPersons(names);
}

int personsNameOf(int donor) {
    return donor >= 0 && static_cast<size_t>(donor) < nameOf.size() ? nameOf[static_cast<size_t>(donor)] : donor;
}

bool personsIsSpelling(int donor) { return personsNameOf(donor) != donor; }

int personsGroupOf(int donor) {
    return donor >= 0 && static_cast<size_t>(donor) < groupOf.size() ? groupOf[static_cast<size_t>(donor)] : -1;
}

unsigned personsGroupCount() { return static_cast<unsigned>(groups.size()); }

const std::vector<int>& personsGroupMembers(int group) {
    return group >= 0 && static_cast<size_t>(group) < groups.size() ? groups[static_cast<size_t>(group)] : noMembers;
}

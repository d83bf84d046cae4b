// One person, one name: the link lines of the donation lists applied to the
// donor table, and the names that may be one donor.
//
// personsSettle runs once every list is read (the analysis calls it before
// it reads the table) and may run again after more lists are read:
//   - "A<TAB>SAME AS<TAB>B": A is another spelling of B.  Spellings joined
//     directly or through others are one name: every amount of the set is
//     moved into one record of it, its name (a name that only ever stands
//     second in the set's links; of several, the first in letter order, so
//     that no order of lines or lists decides it), which takes the set's
//     kind when it has none of its own.  The other records keep their names
//     and kinds, empty of amounts.  A link between names bound to two
//     different kinds is an error naming both and joins nothing.
//   - "A<TAB>RELATED<TAB>B": the names (as joined) are one group, links
//     being transitive; each keeps its amounts and kind.  A governmental
//     unit or a public charity is never grouped: such a link is an error
//     naming both.
//   - "A<TAB>NOT SAME AS<TAB>B": A and B are different people.
//   - A link naming a name that no list has is a warning; a link of a name
//     to itself an error; either link is not used.
//   - Possible duplicates: the names (but the joined spellings) whose folded
//     forms are equal (letter case, punctuation and spacing, the honorifics
//     Mr, Mrs, Ms, Miss, Dr and Rev, "&" for "and", "Last, First" for
//     "First Last") are reported, each against the first name met with its
//     form, as a warning naming both, their totals and the line to add;
//     unless they are joined, related or said NOT SAME AS.  Each name's form
//     is computed once and looked up in a hash map: no pair of names is
//     compared.
// Then the joined spellings and the groups are listed, each once.  Every
// message about a link names the list and line it was read at.
//
// The queries read what the last personsSettle found; names made since are
// in no set and no group.  The table's emptying forgets it all.
#ifndef QUINDLE_CORE_PERSONS_H
#define QUINDLE_CORE_PERSONS_H

#include <string>
#include <vector>

// Applies the link lines kept in the donor table, as above.  Does nothing
// while a reading's journal is open (donortable.h).
void personsSettle();

// The record that record donor's amounts are joined into: donor itself when
// it is no joined spelling.
int personsNameOf(int donor);
// Whether record donor is a spelling joined into another record.
bool personsIsSpelling(int donor);

// The related group of record donor (0 to personsGroupCount() - 1, in the
// order of their first members); -1 when it is in none.
int personsGroupOf(int donor);
unsigned personsGroupCount();
// The records of a group, in table order (empty for a value that is no
// group).
const std::vector<int>& personsGroupMembers(int group);

// The folded form of a name that possible duplicates are found by ("" when
// nothing is left of it).
std::string personsFoldedName(const char* pName);

// Forgets what personsSettle found (the donor table's emptying calls it).
void personsForget();

#endif

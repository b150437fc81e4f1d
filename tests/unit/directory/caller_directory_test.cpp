// The caller directory: first match wins, the index follows every change, and remembering a
// caller never loses the user's names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/CallerEntries.h"
#include "monitor/CallerDirectory.h"
#include "util/FieldText.h"

namespace {

using testentries::Entry;

// The record of a call as RememberCaller takes it. Service 1 is set on purpose: an entry made from
// it must still show Dienst 0, so a copied service would be noticed.
AnruferEintrag Call(const char* number, const char* name, int abgewiesen = 0) {
  AnruferEintrag c{};
  CopyField(c.RufNr, number);
  CopyField(c.Name, name);
  c.Dienst = 1;
  c.Abgewiesen = abgewiesen;
  return c;
}

// Turns the look-up's null pointer into "(none)", so that a miss can be compared as text like a
// hit. The name is copied out, and later changes of the directory can't touch the result.
std::string NameFor(const CallerDirectory& dir, const char* number, int service = 1,
                    int addService = 0) {
  const AnruferNamen* e = FindCaller(dir, number, service, addService);
  return e ? e->Name : "(none)";
}

TEST(FindCaller, FirstMatchInListOrderWins) {
  CallerDirectory prefixFirst;
  prefixFirst.Add(Entry("0451*", "A"));
  // Both patterns match 0451123. The longer, exact one loses here because only the position in the
  // list counts.
  prefixFirst.Add(Entry("0451123", "B"));
  EXPECT_EQ("A", NameFor(prefixFirst, "0451123"));

  CallerDirectory exactFirst;
  exactFirst.Add(Entry("0451123", "B"));
  exactFirst.Add(Entry("0451*", "A"));
  EXPECT_EQ("B", NameFor(exactFirst, "0451123"));
  // One leading '0' is ignored on either side, so 451123 still meets the exact entry. 04519 fails
  // there by its length and falls to the prefix; 0452 fits neither.
  EXPECT_EQ("B", NameFor(exactFirst, "451123"));
  EXPECT_EQ("A", NameFor(exactFirst, "04519"));
  EXPECT_EQ("(none)", NameFor(exactFirst, "0452"));
}

TEST(FindCaller, ServiceFiltersPassOverToLaterEntries) {
  CallerDirectory dir;
  // The last two numbers are the service and the additional service, -1 standing for any. A call
  // with service 2/1 passes over "data line" and "fax 2" and ends at "anyone", which takes every
  // call, so "hidden" is never reached.
  dir.Add(Entry("0451*", "data line", 7, -1));
  dir.Add(Entry("0451*", "fax 2", 2, 2));
  dir.Add(Entry("0451*", "anyone"));
  dir.Add(Entry("0451*", "hidden"));
  EXPECT_EQ("data line", NameFor(dir, "04511", 7, 3));
  EXPECT_EQ("fax 2", NameFor(dir, "04511", 2, 2));
  EXPECT_EQ("anyone", NameFor(dir, "04511", 2, 1));
  EXPECT_EQ("anyone", NameFor(dir, "04511", 1, 0));
}

TEST(FindCaller, EmptyDirectoryFindsNothing) {
  CallerDirectory dir;
  EXPECT_EQ(nullptr, FindCaller(dir, "0451", 1, 0));
  // The linear search gives a position in the list, so a miss is -1 and not null.
  EXPECT_EQ(-1, FindCallerLinear(dir.Entries(), "0451", 1, 0));
}

TEST(FindCaller, SeesChangesMadeThroughEdit) {
  CallerDirectory dir;
  dir.Add(Entry("0451*", "Kiel"));
  dir.Add(Entry("040*", "Hamburg"));
  ASSERT_EQ("Kiel", NameFor(dir, "0451123"));  // builds the index

  // The number of entries stays the same here, so a look-up that only compared counts would go on
  // using the old prefix.
  CopyField(dir.Edit().Item(0).RufNrMuster, "0452*");  // a pattern changed in place
  EXPECT_EQ("(none)", NameFor(dir, "0451123"));
  EXPECT_EQ("Kiel", NameFor(dir, "04521"));

  dir.Edit().InsertAt(Entry("04521", "Nachbar"), 0);
  EXPECT_EQ("Nachbar", NameFor(dir, "04521"));

  // The first removal takes "Nachbar", the second the entry now at 0, "Kiel" with 0452*. Only
  // "Hamburg" is left.
  dir.Edit().RemoveAt(0);
  dir.Edit().RemoveAt(0);
  EXPECT_EQ("(none)", NameFor(dir, "04521"));
  EXPECT_EQ("Hamburg", NameFor(dir, "0401"));

  dir.Add(Entry("*", "everyone"));  // appended while the index is current
  EXPECT_EQ("everyone", NameFor(dir, "04521"));
  EXPECT_EQ("Hamburg", NameFor(dir, "0401"));

  dir.RemoveAll();
  EXPECT_EQ("(none)", NameFor(dir, "0401"));
}

TEST(FindCaller, AKeptEditReferenceThatAddsOrRemovesIsSeen) {
  CallerDirectory dir;
  // Edit() is called once, before the first look-up. The later changes go through the kept
  // reference, so the directory gets no further call that announces them.
  AnruferNamenPtrDynaArray& entries = dir.Edit();
  entries.Add(Entry("0451*", "Kiel"));
  ASSERT_EQ("Kiel", NameFor(dir, "04511"));
  entries.InsertAt(Entry("04511", "first"), 0);
  EXPECT_EQ("first", NameFor(dir, "04511"));
  entries.RemoveAt(0);
  EXPECT_EQ("Kiel", NameFor(dir, "04511"));
  entries.Add(Entry("040", "Hamburg"));
  // Adding just this entry to the index would leave "Hamburg" out of it, as that one came in
  // unannounced through the reference.
  dir.Add(Entry("089", "München"));  // an append after an unseen change
  EXPECT_EQ("Hamburg", NameFor(dir, "040"));
  EXPECT_EQ("München", NameFor(dir, "89"));
}

TEST(FindCaller, CopyHasItsOwnEntriesAndIndex) {
  CallerDirectory dir;
  dir.Add(Entry("0451*", "Kiel"));
  ASSERT_EQ("Kiel", NameFor(dir, "0451"));
  // Copied with its index already built. If the two shared entries or index, the removal below
  // would also lose "Kiel" in the original.
  CallerDirectory copy(dir);
  copy.Edit().RemoveAt(0);
  EXPECT_EQ("(none)", NameFor(copy, "0451"));
  EXPECT_EQ("Kiel", NameFor(dir, "0451"));
  copy = dir;
  EXPECT_EQ("Kiel", NameFor(copy, "0451"));
}

TEST(RememberCaller, UpdatesTheExactEntryAndMarksChanged) {
  // Declared before the directory that is given its address, so it is destroyed after it.
  std::int32_t changed = 0;
  CallerDirectory dir;
  dir.SetChangedFlag(&changed);
  dir.Add(Entry("0451*", "Kiel"));
  dir.Add(Entry("0451123", "Meier", 7, -1));

  // A look-up for this speech call would give "Kiel", as the exact entry is for service 7 only.
  // Remembering goes by the pattern's text instead and so updates entry 1 without adding a third.
  EXPECT_TRUE(RememberCaller(dir, Call("0451123", "Meier-Schulz", 1)));
  EXPECT_EQ(1, changed);
  ASSERT_EQ(2u, dir.GetCount());
  EXPECT_STREQ("Meier-Schulz", dir.GetAt(1).Name);
  EXPECT_EQ(1, dir.GetAt(1).Abweisen);
  EXPECT_EQ(7, dir.GetAt(1).Dienst);  // the filters stay
}

TEST(RememberCaller, AppendsAnExactEntryWhenOnlyAWildcardMatches) {
  std::int32_t changed = 0;
  CallerDirectory dir;
  dir.SetChangedFlag(&changed);
  dir.Add(Entry("0451*", "Kiel"));
  dir.Add(Entry("040*", "Hamburg"));
  // Builds the index first, so that the look-up at the end also covers an append to a current
  // index.
  ASSERT_EQ("Kiel", NameFor(dir, "0451777"));

  EXPECT_TRUE(RememberCaller(dir, Call("0451777", "Neu")));
  EXPECT_EQ(1, changed);
  ASSERT_EQ(3u, dir.GetCount());
  const AnruferNamen& e = dir.GetAt(2);
  EXPECT_STREQ("0451777", e.RufNrMuster);
  EXPECT_STREQ("Neu", e.Name);
  // Service 0 accepts every call: the new entry does not take over service 1 of the call that
  // caused it.
  EXPECT_EQ(0, e.Dienst);
  EXPECT_EQ(0, e.ZusatzDienst);
  EXPECT_EQ(0, e.Abweisen);
  // The wildcard before it still wins the look-up.
  EXPECT_EQ("Kiel", NameFor(dir, "0451777"));
}

TEST(RememberCaller, ComparesThePatternAsPlainText) {
  CallerDirectory dir;
  // In a look-up the two numbers would match, but as texts they differ, so the old entry keeps its
  // name and a second one is added.
  dir.Add(Entry("451123", "ohne Null"));
  RememberCaller(dir, Call("0451123", "mit Null"));
  ASSERT_EQ(2u, dir.GetCount());
  EXPECT_STREQ("ohne Null", dir.GetAt(0).Name);
  EXPECT_STREQ("0451123", dir.GetAt(1).RufNrMuster);
}

TEST(RememberCaller, UnknownCallerKeepsTheUsersNameOfAFilteredEntry) {
  // The user's entry is for data calls only; a speech call from the number is unknown.
  std::int32_t changed = 0;
  CallerDirectory dir;
  dir.SetChangedFlag(&changed);
  dir.Add(Entry("0451123", "Meier Modem", 7, -1));
  ASSERT_EQ(nullptr, FindCaller(dir, "0451123", 1, 0));

  // KeepExisting looks for the same pattern text, whatever its filters. The entry exists, so
  // nothing is written, the result is false and the changed flag stays 0.
  EXPECT_FALSE(RememberCaller(dir, Call("0451123", "<unknown>"), RememberMode::KeepExisting));
  EXPECT_EQ(0, changed);
  ASSERT_EQ(1u, dir.GetCount());
  EXPECT_STREQ("Meier Modem", dir.GetAt(0).Name);

  // A number the directory does not have at all is still recorded.
  EXPECT_TRUE(RememberCaller(dir, Call("0451999", "<unknown>"), RememberMode::KeepExisting));
  EXPECT_EQ(1, changed);
  EXPECT_EQ("<unknown>", NameFor(dir, "0451999"));
}

// A number from the line is a number: with a '*' in it, it would become a pattern that names
// (or rejects) every caller it matches, and no unknown caller would be remembered again. The
// same holds for a name taken over for such a caller (the directory CD, a DDE poke), which
// would rename or clear the reject mark of the user's own pattern of that text.
TEST(RememberLineCaller, NeverStoresANumberWithAWildcard) {
  for (RememberMode mode : {RememberMode::KeepExisting, RememberMode::Update}) {
    SCOPED_TRACE(mode == RememberMode::Update ? "Update" : "KeepExisting");
    std::int32_t changed = 0;
    CallerDirectory dir;
    dir.SetChangedFlag(&changed);
    dir.Add(Entry("0180*", "Hotline", 0, -1, 1));
    for (const char* number : {"0*", "*", "0180*", "04*51", "0451*"}) {
      EXPECT_FALSE(RememberLineCaller(dir, Call(number, "Taken over"), mode)) << number;
    }
    EXPECT_EQ(0, changed);
    ASSERT_EQ(1u, dir.GetCount());
    EXPECT_STREQ("Hotline", dir.GetAt(0).Name);
    EXPECT_EQ(1, dir.GetAt(0).Abweisen);

    // A plain number is remembered as before.
    EXPECT_TRUE(RememberLineCaller(dir, Call("0451999", "<unknown>"), mode));
    EXPECT_EQ("<unknown>", NameFor(dir, "0451999"));
    EXPECT_EQ("(none)", NameFor(dir, "0452"));
    // Its exact entry: kept for an unknown caller, renamed by a take-over.
    EXPECT_EQ(mode == RememberMode::Update, RememberLineCaller(dir, Call("0451999", "Meier"), mode));
    EXPECT_EQ(mode == RememberMode::Update ? "Meier" : "<unknown>", NameFor(dir, "0451999"));
  }
}

// CR LF in a number would end a log line or send a second modem command after "ATD$R".
TEST(BlankControlBytes, EveryByteBelow0x20BecomesABlank) {
  char number[32];
  std::strcpy(number, "0451\rATH\r\n\t\x01\x1f" "9\x7f+*#\xe4");
  BlankControlBytes(number);
  EXPECT_STREQ("0451 ATH    " " 9\x7f+*#\xe4", number);
  BlankControlBytes(static_cast<char*>(nullptr));
  std::string name("Sch\tulz\n\x1b|");
  BlankControlBytes(name);
  EXPECT_EQ("Sch ulz  |", name);
}

TEST(RememberCaller, CutsAnOverlongNameAtTheField) {
  CallerDirectory dir;
  AnruferEintrag call = Call("0451", "");
  // The copy must be limited by the size of the field; looking for a terminator would read on into
  // what follows it.
  std::memset(call.Name, 'x', sizeof call.Name);  // no terminator at all
  RememberCaller(dir, call);
  EXPECT_EQ(std::string(27, 'x'), dir.GetAt(0).Name);
}

}  // namespace

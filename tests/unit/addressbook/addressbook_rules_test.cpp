// The number and name rules of the address-book import, the preview counts and the apply.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addressbook/Contact.h"
#include "addressbook/EntryRules.h"
#include "addressbook/ImportPlan.h"
#include "config/MonitorConfig.h"
#include "monitor/CallerDirectory.h"

namespace {

using namespace addressbook;

// Drives the address-book import in the order the data takes: raw phone numbers and contact names
// are turned into directory form, a preview sorts them against an existing directory, and an apply
// writes the outcome. Two label-driven tables cover the number and name rules, with a null
// expected number marking a rejection. The Preview fixture holds one small directory and one
// address book, and the Apply tests inherit it, so both sides work on the same data. Apply takes
// the preview's result as its input, which is why a preview is made first in those tests. The last
// test checks that the chosen own country survives writing and reading the configuration text.
struct NumberCase {
  const char* label;
  const char* raw;
  unsigned own;
  const char* expected;  // null: skipped
  // Compared when expected is null; the accepted rows carry None because the test demands that
  // reason for them.
  SkipReason reason;
};

class NumberRules : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberRules, DirectoryForm) {
  const NumberCase& c = GetParam();
  const NumberResult r = NormalizeNumber(c.raw, c.own);
  if (c.expected != nullptr) {
    EXPECT_EQ(SkipReason::None, r.reason) << c.raw;
    EXPECT_EQ(c.expected, r.number) << c.raw;
  } else {
    EXPECT_EQ(c.reason, r.reason) << c.raw;
    // A rejected number must come back empty, so no half-normalized digits can be taken for a
    // usable number.
    EXPECT_EQ("", r.number) << c.raw;
  }
}

// With own country 49, "+49 (0)451 123456" loses its prefix and gets a single trunk zero:
// 0451123456. A foreign "+43 1 234567" turns its plus into 00 and keeps the country: 00431234567.
// The same number with own country 43 becomes 01234567. The last two rows fix the length limit: 21
// digits pass, 22 are TooLong.
const NumberCase kNumbers[] = {
    {"national_with_blanks", "0451 123456", 49, "0451123456", SkipReason::None},
    {"dashes_dots_slashes", "(0451) 12.34-56/7", 49, "04511234567", SkipReason::None},
    {"plus_own_country", "+49 451 123456", 49, "0451123456", SkipReason::None},
    {"double_zero_own_country", "0049 451 123456", 49, "0451123456", SkipReason::None},
    {"plus_own_with_trunk_zero_in_parens", "+49 (0)451 123456", 49, "0451123456", SkipReason::None},
    {"plus_own_with_trunk_zero_written", "+49 0451 123456", 49, "0451123456", SkipReason::None},
    {"plus_other_country", "+43 1 234567", 49, "00431234567", SkipReason::None},
    {"double_zero_other_country", "0043-1-234567", 49, "00431234567", SkipReason::None},
    {"other_own_country", "+43 1 234567", 43, "01234567", SkipReason::None},
    {"germany_seen_from_austria", "+49 30 1234", 43, "0049301234", SkipReason::None},
    {"three_digit_country", "+352 12 34 56", 352, "0123456", SkipReason::None},
    {"extension_after_dash", "0451 123-12", 49, "045112312", SkipReason::None},
    {"international_extension", "+49 40 555 0-23", 49, "040555023", SkipReason::None},
    {"local_number_kept", "123456", 49, "123456", SkipReason::None},
    {"no_break_space", "0451\xC2\xA0" "123", 49, "0451123", SkipReason::None},
    {"letters", "0800-FLOWERS", 49, nullptr, SkipReason::NotDialable},
    {"extension_word", "0451 123 ext. 12", 49, nullptr, SkipReason::NotDialable},
    {"star_never_a_pattern", "0451*", 49, nullptr, SkipReason::NotDialable},
    {"star_code", "*31#0451123", 49, nullptr, SkipReason::NotDialable},
    {"pause_comma", "0451123,12", 49, nullptr, SkipReason::NotDialable},
    {"empty", "", 49, nullptr, SkipReason::NotDialable},
    {"only_separators", " - / ", 49, nullptr, SkipReason::NotDialable},
    {"only_plus", "+", 49, nullptr, SkipReason::NotDialable},
    {"only_country", "+49", 49, nullptr, SkipReason::NotDialable},
    {"plus_inside", "0451+123", 49, nullptr, SkipReason::NotDialable},
    {"too_long", "0451 1234567890 12345678", 49, nullptr, SkipReason::TooLong},
    {"longest_that_fits", "045112345678901234567", 49, "045112345678901234567", SkipReason::None},
};

// The label becomes part of the test name, so GoogleTest needs it unique within the table and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NumberRules, testing::ValuesIn(kNumbers),
                         [](const testing::TestParamInfo<NumberCase>& i) { return std::string(i.param.label); });

struct NameCase {
  const char* label;
  const char* formatted;
  const char* family;
  const char* given;
  const char* org;
  const char* expected;  // Windows-1252
};

class NameRules : public testing::TestWithParam<NameCase> {};

TEST_P(NameRules, EntryName) {
  const NameCase& c = GetParam();
  Contact k;
  k.formatted = c.formatted;
  k.family = c.family;
  k.given = c.given;
  k.org = c.org;
  EXPECT_EQ(std::string(c.expected), EntryName(k));
}

// Family and given name win over the formatted name, and the company is used when no person is
// named. Cut names end at 26 characters: "Meier, Karl-Theodor-Maria-" fills them exactly, while
// "Sehr-Lange-Familiennamen, " would end in a blank and so keeps 25. Characters without a
// Windows-1252 form give one '?' each, not one per UTF-8 byte. A leading '<' becomes 0x8B, because
// the configuration writer leaves out entries whose name starts with "<Anruf".
const NameCase kNames[] = {
    {"last_first", "Hans Meier", "Meier", "Hans", "ACME", "Meier, Hans"},
    {"only_family", "", "Meier", "", "", "Meier"},
    {"only_given", "", "", "Hans", "", "Hans"},
    {"formatted_without_parts", "Dr. Hans Meier", "", "", "ACME", "Dr. Hans Meier"},
    {"company_without_person", "", "", "", "ACME GmbH", "ACME GmbH"},
    {"nothing", "", "", "", "", ""},
    {"utf8_to_code_page", "", "M\xC3\xBCller", "J\xC3\xBCrgen", "", "M\xFCller, J\xFCrgen"},
    {"euro_sign_in_code_page", "", "", "", "\xE2\x82\xAC" "uro AG", "\x80uro AG"},
    {"outside_code_page", "", "\xE5\xB1\xB1\xE7\x94\xB0", "", "", "??"},
    {"cut_to_entry", "", "Meier", "Karl-Theodor-Maria-Nikolaus", "", "Meier, Karl-Theodor-Maria-"},
    {"cut_drops_trailing_blank", "", "Sehr-Lange-Familiennamen", "Wilhelmine", "", "Sehr-Lange-Familiennamen,"},
    {"control_characters", "", "Mei\ter", "Hans\r\nPeter", "", "Mei er, Hans Peter"},
    {"c1_control", "", "", "", "A\xC2\x85" "B", "A B"},
    {"bar_never_reaches_file", "", "Meier|Schulz", "", "", "Meier/Schulz"},
    {"blanks_trimmed", "   Hans   Meier  ", "", "", "", "Hans Meier"},
    {"program_own_prefix_stored", "<Anrufbeantworter>", "", "", "", "\x8B" "Anrufbeantworter>"},
    {"program_own_prefix_last_first", "", "<Anrufer", "Hans", "", "\x8B" "Anrufer, Hans"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NameRules, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.label); });

// A family name alone, with no comma or blank near the cut, must fill the limit to the last
// character.
TEST(NameRules, CutNameIsWhatTheFileKeeps) {
  Contact k;
  k.family = std::string(40, 'x');
  EXPECT_EQ(kMaxEntryName, EntryName(k).size());
}

// Zero is the answer for unusable input, so it can't be a valid code. Blanks around the code and a
// leading plus are accepted; a leading zero, a letter or a fourth digit is not.
TEST(CountryCode, Parsing) {
  EXPECT_EQ(49u, ParseCountryCode("49"));
  EXPECT_EQ(49u, ParseCountryCode(" +49 "));
  EXPECT_EQ(1u, ParseCountryCode("1"));
  EXPECT_EQ(352u, ParseCountryCode("352"));
  EXPECT_EQ(0u, ParseCountryCode(""));
  EXPECT_EQ(0u, ParseCountryCode("049"));
  EXPECT_EQ(0u, ParseCountryCode("4a"));
  EXPECT_EQ(0u, ParseCountryCode("1234"));
}

// ---- preview and apply ----

AnruferNamen Entry(const char* pattern, const char* name) {
  // The braces zero the whole record, so the fields not set below, such as Dienst and Abweisen,
  // start at 0.
  AnruferNamen e{};
  std::strcpy(e.RufNrMuster, pattern);
  std::strcpy(e.Name, name);
  e.ZusatzDienst = -1;
  return e;
}

// Builds a contact with its numbers in the given order; an empty list gives a contact without a
// number.
Contact Person(const char* family, const char* given, std::initializer_list<const char*> numbers) {
  Contact c;
  c.family = family;
  c.given = given;
  for (const char* n : numbers) c.phones.push_back(ContactPhone{n, PhoneKind::Voice});
  return c;
}

class Preview : public testing::Test {
 protected:
  // The order of these four entries matters: the Apply tests look up Schulz at index 1 and Huber
  // at index 3, and expect the first new entry at index 4.
  void SetUp() override {
    cfg.Directory.Add(Entry("0451123", "Meier, Hans"));       // same name
    cfg.Directory.Add(Entry("040555", "Schulz"));             // another name
    cfg.Directory.Add(Entry("0301*", "Berlin Mitte"));        // a pattern
    cfg.Directory.Add(Entry("89777", "Huber, Sepp"));         // stored without the 0
    // The order counts here too. Schulz brings 0170 1234 before Doppelt does, so Schulz gets the
    // new entry and Doppelt's number counts as repeated.
    book.contacts = {
        Person("Meier", "Hans", {"+49 451 123"}),
        Person("Schulz", "Erika", {"040 555", "0170 1234"}),
        Person("Neu", "Anna", {"+49 30 1234", "+43 1 999"}),
        Person("Huber", "Josef", {"089 777"}),
        Person("Ohne", "Nummer", {}),
        Person("Sterne", "Max", {"*31#", "0800 HILFE"}),
        Person("Doppelt", "Dora", {"0170-1234"}),
        Person("", "", {"0222 1"}),
    };
    // Name and number are both usable, so the broken flag alone causes the skip.
    Contact broken = Person("Kaputt", "Karl", {"0333 1"});
    broken.broken = true;
    book.contacts.push_back(broken);
  }
  MonitorConfig cfg;
  AddressBook book;
};

TEST_F(Preview, CountsEveryCase) {
  const ImportPreview p = PreviewImport(cfg.Directory, book, 49);
  EXPECT_EQ(3u, p.added);
  EXPECT_EQ(1u, p.same);       // Meier
  EXPECT_EQ(2u, p.otherName);  // Schulz, Huber (the leading-0 rule finds 89777)
  // This count overlaps with added: 0301234 is still a new entry, as the list at the end of the
  // test shows.
  EXPECT_EQ(1u, p.underPattern);  // 0301234 lies under 0301*
  EXPECT_EQ(1u, p.skippedBy[static_cast<int>(SkipReason::NoNumber)]);
  EXPECT_EQ(2u, p.skippedBy[static_cast<int>(SkipReason::NotDialable)]);
  EXPECT_EQ(1u, p.skippedBy[static_cast<int>(SkipReason::Repeated)]);
  EXPECT_EQ(1u, p.skippedBy[static_cast<int>(SkipReason::NoName)]);
  EXPECT_EQ(1u, p.skippedBy[static_cast<int>(SkipReason::Broken)]);
  // The sum of the five reasons above: 1 + 2 + 1 + 1 + 1. Sterne counts twice because each of its
  // two numbers is rejected.
  EXPECT_EQ(6u, p.skipped);
  EXPECT_EQ(0, cfg.Changed) << "a preview changes nothing";
  EXPECT_EQ(4u, cfg.Directory.GetCount());
  std::string added;
  for (const PlanItem& i : p.items) {
    if (i.state == ItemState::New) added += i.number + " ";
  }
  // New items keep the order of the contacts and of the numbers within each contact.
  EXPECT_EQ("01701234 0301234 00431999 ", added);
}

// The first number matches the stored 0451123 with the same name. The second lacks the leading 0
// but must count as a repeat of it, not as a new entry.
TEST_F(Preview, NumberWithAndWithoutTrunkZeroIsOneNumber) {
  book.contacts = {Person("Meier", "Hans", {"0451 123", "451123"})};
  const ImportPreview p = PreviewImport(cfg.Directory, book, 49);
  EXPECT_EQ(1u, p.same);
  EXPECT_EQ(1u, p.skippedBy[static_cast<int>(SkipReason::Repeated)]);
  EXPECT_EQ(0u, p.added);
}

// The last two fields are the names expected after the apply for the entries that already existed
// under another name.
struct ApplyCase {
  const char* label;
  bool takeTheirs;
  const char* schulz;
  const char* huber;
};

// Preview already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Apply : public Preview, public testing::WithParamInterface<ApplyCase> {};

TEST_P(Apply, KeepsOrTakesNamesAndAppendsNewEntries) {
  const ApplyCase& c = GetParam();
  const ImportPreview p = PreviewImport(cfg.Directory, book, 49);
  const ApplyResult r = ApplyImport(cfg.Directory, p, c.takeTheirs);
  // The choice of names affects existing entries only; the three new ones are added either way.
  EXPECT_EQ(3u, r.added);
  EXPECT_EQ(c.takeTheirs ? 2u : 0u, r.renamed);
  // Filling the directory in SetUp leaves Changed at 0, so the 1 comes from the apply.
  EXPECT_EQ(1, cfg.Changed);
  ASSERT_EQ(7u, cfg.Directory.GetCount());
  EXPECT_STREQ(c.schulz, cfg.Directory.GetAt(1).Name);
  EXPECT_STREQ(c.huber, cfg.Directory.GetAt(3).Name);
  const AnruferNamen& first = cfg.Directory.GetAt(4);
  EXPECT_STREQ("01701234", first.RufNrMuster);
  EXPECT_STREQ("Schulz, Erika", first.Name);
  EXPECT_EQ(0, first.Dienst);
  EXPECT_EQ(-1, first.ZusatzDienst);
  EXPECT_EQ(0, first.Abweisen);
  // The index sees every new entry (a call from the number finds its name).
  const AnruferNamen* found = FindCaller(cfg.Directory, "01701234", 1, 0);
  ASSERT_NE(nullptr, found);
  EXPECT_STREQ("Schulz, Erika", found->Name);
  // The index must agree with a plain search through the entries, also for a foreign number.
  EXPECT_EQ(FindCallerLinear(cfg.Directory.Entries(), "00431999", 1, 0),
            cfg.Directory.Find("00431999", 1, 0));
  // No imported entry is a pattern, and none carries a '|'.
  const std::string text = cfg.WriteText();
  // The line ends on both sides pin the complete line: pattern, name, Dienst, Abweisen,
  // ZusatzDienst.
  EXPECT_NE(std::string::npos, text.find("\r\n01701234|Schulz, Erika|0|0|-1\r\n"));
  EXPECT_NE(std::string::npos, text.find("\r\n00431999|Neu, Anna|0|0|-1\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Choices, Apply,
                         testing::Values(ApplyCase{"keep_mine", false, "Schulz", "Huber, Sepp"},
                                         ApplyCase{"take_theirs", true, "Schulz, Erika", "Huber, Josef"}),
                         [](const testing::TestParamInfo<ApplyCase>& i) { return std::string(i.param.label); });

TEST_F(Preview, ApplyingAnEmptyPreviewChangesNothing) {
  book.contacts = {Person("Meier", "Hans", {"0451123"})};
  const ImportPreview p = PreviewImport(cfg.Directory, book, 49);
  // Taking their names is chosen on purpose: an entry whose name already matches must not count as
  // renamed.
  const ApplyResult r = ApplyImport(cfg.Directory, p, true);
  EXPECT_EQ(0u, r.added + r.renamed);
  EXPECT_EQ(0, cfg.Changed);
}

// ---- the own country in Klingo.dat ----

TEST(OwnCountryRecord, WrittenOnlyWhenChosenAndReadBack) {
  MonitorConfig cfg;
  EXPECT_EQ(kOwnCountryDefault, cfg.OwnCountry);
  // The default country leaves no $C line in the text.
  EXPECT_EQ(std::string::npos, cfg.WriteText().find("$C"));
  cfg.OwnCountry = 43;
  const std::string text = cfg.WriteText();
  // The $C line has to follow directly after $X.
  EXPECT_NE(std::string::npos, text.find("$X 63\r\n$C 43\r\n"));
  MonitorConfig back;
  back.ReadText(text.data(), text.size());
  EXPECT_EQ(43u, back.OwnCountry);
  for (const char* bad : {"$C 0", "$C 1000", "$C x"}) {
    // A fresh object for each bad value, so that the default seen afterwards can't be left over
    // from an earlier line.
    MonitorConfig other;
    other.ReadLine(bad);
    EXPECT_EQ(kOwnCountryDefault, other.OwnCountry) << bad;
  }
}

}  // namespace

// Own-number look-up and the reject decision of the reject periods.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "monitor/AnruferEintrag.h"
#include "monitor/OwnNumbers.h"
#include "util/Clock.h"

namespace {

// Builds a list entry for the tests. The value initialisation leaves Abweisen and Zeitraum at 0,
// so an entry rejects nothing until a test sets the flag. The period 0:00 to 0:00 means the whole
// day, so the flag alone is then enough to reject at any hour.
MSNzuKurzBez Own(const char* msn, const char* name, int dienst = 0) {
  MSNzuKurzBez e{};
  CopyField(e.MSN, msn);
  CopyField(e.KurzBez, name);
  e.Dienst = dienst;
  CopyField(e.Von, "0:00");
  CopyField(e.Bis, "0:00");
  return e;
}

// Turns a null result into "(none)", so a miss compares as ordinary text and a failure prints the
// name of the entry that was found instead of a pointer.
std::string Found(const MSNzuKurzBezPtrDynaArray& list, const char* number, int service) {
  const MSNzuKurzBez* e = FindOwnNumber(list, number, service);
  return e ? e->KurzBez : "(none)";
}

TEST(FindOwnNumber, MatchesTheEndOfTheCalledNumber) {
  MSNzuKurzBezPtrDynaArray list;
  list.Add(Own("5", "Fax"));
  list.Add(Own("12345", "long"));
  EXPECT_EQ("Fax", Found(list, "5", 1));
  EXPECT_EQ("Fax", Found(list, "12345", 1));  // the earlier, shorter entry wins
  EXPECT_EQ("(none)", Found(list, "6", 1));
  EXPECT_EQ("(none)", Found(list, "", 1));
  EXPECT_EQ("(none)", Found(list, nullptr, 1));

  MSNzuKurzBezPtrDynaArray longOnly;
  longOnly.Add(Own("12345", "long"));
  EXPECT_EQ("(none)", Found(longOnly, "5", 1));  // an entry longer than the number
  // Same length as the entry, but the first digit differs: the whole entry has to match the end of
  // the number, not just its last digits.
  EXPECT_EQ("(none)", Found(longOnly, "02345", 1));
}

// Dienst 0 in an entry fits any service, while 7 fits only service 7. Both entries match the end
// of 12345, so the position in the list decides between those the service lets through.
TEST(FindOwnNumber, ServiceFilterAndListOrder) {
  MSNzuKurzBezPtrDynaArray order1;
  order1.Add(Own("45", "any"));
  order1.Add(Own("345", "data", 7));
  // "45" stands first and fits any service, so "345" behind it is not reached, although it is
  // longer and names service 7 exactly.
  EXPECT_EQ("any", Found(order1, "12345", 7));
  EXPECT_EQ("any", Found(order1, "12345", 1));

  MSNzuKurzBezPtrDynaArray order2;
  order2.Add(Own("345", "data", 7));
  order2.Add(Own("45", "any"));
  EXPECT_EQ("data", Found(order2, "12345", 7));
  // Service 1 does not fit the Dienst 7 of "345", so the search goes on to the next entry instead
  // of giving up.
  EXPECT_EQ("any", Found(order2, "12345", 1));
  // The 0 is a wildcard only in the entry: asking for service 0 still passes over the entry for
  // service 7.
  EXPECT_EQ("any", Found(order2, "12345", 0));
}

TEST(ClockMinutes, ReadsHoursAndMinutes) {
  EXPECT_EQ(8 * 60 + 15, ClockMinutes("8:15"));
  EXPECT_EQ(22 * 60, ClockMinutes("22:00"));
  EXPECT_EQ(7 * 60, ClockMinutes("7"));      // missing minutes count as 0
  EXPECT_EQ(30, ClockMinutes(":30"));        // missing hours count as 0
  // Unreadable text gives the same 0 as "0:00", which is why a period with damaged times acts as
  // the whole day in the table below.
  EXPECT_EQ(0, ClockMinutes("abc"));
  EXPECT_EQ(0, ClockMinutes(""));
  EXPECT_EQ(0, ClockMinutes(nullptr));
  EXPECT_GT(ClockMinutes("999999999999:99"), 0);  // no overflow on damaged values
}

// Numbered like tm_wday of std::tm, Sunday 0 to Saturday 6, with only the days that the cases
// need.
enum Day { Sun = 0, Mon = 1, Fri = 5, Sat = 6 };

// One row of the decision table. The times von and bis are text as in an entry, while hour and
// minute are the moment asked about. The name becomes part of the test name, so it has to be
// unique and made of letters, digits and underscores.
struct PeriodCase {
  const char* name;
  int zeitraum;
  const char* von;
  const char* bis;
  int weekday;
  int hour;
  int minute;
  bool rejected;
};

// Lets a failure message show the name of the case; without it GoogleTest would print the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PeriodCase& c) { return os << c.name; }

class RejectPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(RejectPeriodTest, Decides) {
  const PeriodCase& c = GetParam();
  // The flag has to be set here because Own leaves it 0, and the rows that expect no rejection
  // would then pass without testing the period.
  MSNzuKurzBez e = Own("5", "x");
  e.Abweisen = 1;
  e.Zeitraum = c.zeitraum;
  CopyField(e.Von, c.von);
  CopyField(e.Bis, c.bis);
  // The moment is passed as minutes since midnight. For night_2330 that is 23 * 60 + 30 = 1410,
  // and the period runs from 1320 to 360. As the start is after the end, a time counts from 1320
  // on or up to 360, so 1410 is rejected and 361 (night_after_to) is not.
  EXPECT_EQ(c.rejected, IsRejectedAt(&e, c.weekday, c.hour * 60 + c.minute));
}

const PeriodCase kPeriods[] = {
    // Over midnight.
    {"night_2330", 0, "22:00", "6:00", Mon, 23, 30, true},
    {"night_0500", 0, "22:00", "6:00", Mon, 5, 0, true},
    {"night_noon", 0, "22:00", "6:00", Mon, 12, 0, false},
    {"night_edges_from", 0, "22:00", "6:00", Mon, 22, 0, true},
    {"night_edges_to", 0, "22:00", "6:00", Mon, 6, 0, true},
    {"night_after_to", 0, "22:00", "6:00", Mon, 6, 1, false},
    // Within a day, both ends included.
    {"short_0830", 0, "8:15", "8:45", Mon, 8, 30, true},
    {"short_0900", 0, "8:15", "8:45", Mon, 9, 0, false},
    {"short_0700", 0, "8:15", "8:45", Mon, 7, 0, false},
    {"short_0815", 0, "8:15", "8:45", Mon, 8, 15, true},
    {"short_0845", 0, "8:15", "8:45", Mon, 8, 45, true},
    // 0:00 to 0:00: the whole day, by the day rule.
    {"allday_kind0_sun", 0, "0:00", "0:00", Sun, 13, 0, true},
    {"allday_kind1_mon", 1, "0:00", "0:00", Mon, 13, 0, true},
    {"allday_kind1_sat", 1, "0:00", "0:00", Sat, 13, 0, false},
    {"allday_kind1_sun", 1, "0:00", "0:00", Sun, 13, 0, false},
    {"unreadable_is_allday", 0, "xx", "", Mon, 13, 0, true},
    // Kind 1: the time rule Monday to Friday, never at the weekend.
    {"kind1_fri_in", 1, "9:00", "10:00", Fri, 9, 30, true},
    {"kind1_fri_out", 1, "9:00", "10:00", Fri, 11, 0, false},
    {"kind1_sat_in", 1, "9:00", "10:00", Sat, 9, 30, false},
    // Kind 2: the time rule on workdays, the weekend all day.
    {"kind2_sun_evening", 2, "9:00", "10:00", Sun, 20, 0, true},
    {"kind2_sat_morning", 2, "9:00", "10:00", Sat, 3, 0, true},
    {"kind2_mon_in", 2, "9:00", "10:00", Mon, 9, 0, true},
    {"kind2_mon_out", 2, "9:00", "10:00", Mon, 10, 1, false},
    // Kind 3: only Saturday and Sunday, by the time rule.
    {"kind3_sat_in", 3, "9:00", "10:00", Sat, 9, 30, true},
    {"kind3_sun_out", 3, "9:00", "10:00", Sun, 11, 0, false},
    {"kind3_mon_in", 3, "9:00", "10:00", Mon, 9, 30, false},
    {"kind3_allday_fri", 3, "0:00", "0:00", Fri, 12, 0, false},
    // Unknown kinds count as every day.
    {"kind9_sat_in", 9, "9:00", "10:00", Sat, 9, 30, true},
    {"kindneg_sun_out", -1, "9:00", "10:00", Sun, 11, 0, false},
};
// The generator puts the row's name in place of a running number, so a single case can be picked
// with a filter such as Periods/RejectPeriodTest.Decides/night_2330.
INSTANTIATE_TEST_SUITE_P(Periods, RejectPeriodTest, testing::ValuesIn(kPeriods),
                         [](const testing::TestParamInfo<PeriodCase>& i) { return i.param.name; });

TEST(RejectDecision, NeverWithoutEntryOrWithoutTheFlag) {
  // A null entry is a valid argument, since FindOwnNumber returns null when nothing matches and
  // its result is passed straight on below.
  EXPECT_FALSE(IsRejectedAt(nullptr, Mon, 600));
  MSNzuKurzBez e = Own("5", "x");  // 0:00 to 0:00, but Abweisen 0
  EXPECT_FALSE(IsRejectedAt(&e, Mon, 600));
  EXPECT_FALSE(IsRejectedNow(nullptr));
  MSNzuKurzBezPtrDynaArray empty;
  EXPECT_FALSE(IsRejectedNow(FindOwnNumber(empty, "", 1)));
}

// The current local time comes through the clock seam.
std::time_t g_now;
// Reads g_now at each call, so a test can move the time by changing the variable without
// installing the clock again.
std::time_t Now() { return g_now; }

TEST(RejectDecision, UsesTheCurrentLocalTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 21;  // a Monday
  t.tm_hour = 8;
  t.tm_min = 30;
  // A negative value lets mktime work out whether summer time applies; a fixed 0 or 1 could shift
  // the hour in some time zones.
  t.tm_isdst = -1;
  // mktime reads the fields as local time, so the decision sees Monday 8:30 in whatever time zone
  // the test runs.
  g_now = std::mktime(&t);
  SetClock(nullptr, Now);

  MSNzuKurzBez e = Own("5", "x");
  e.Abweisen = 1;
  e.Zeitraum = 3;  // weekend only
  CopyField(e.Von, "8:15");
  CopyField(e.Bis, "8:45");
  // 8:30 is minute 510 and lies between 495 and 525, so only the weekday can make this false.
  EXPECT_FALSE(IsRejectedNow(&e));
  e.Zeitraum = 1;
  EXPECT_TRUE(IsRejectedNow(&e));
  g_now += 3600;  // 9:30
  EXPECT_FALSE(IsRejectedNow(&e));
  // The clock is shared by the whole program; left in place, it would give later tests the fixed
  // time. The checks above are EXPECT, not ASSERT, so a failure still gets here.
  SetClock(nullptr, nullptr);
}

}  // namespace

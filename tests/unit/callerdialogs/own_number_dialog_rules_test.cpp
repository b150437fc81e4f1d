// The own-number dialogs' rules: the list line, the time check of a reject period, the service
// field, and the EAZ names dialog that keeps every MSN entry with its period.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/OwnNumberDialogRules.h"
#include "monitor/AnruferEintrag.h"

namespace {

// Builds one own-number entry. The defaults describe service 0 with no rejecting and a period of 0
// from "0:00" to "0:00", so a test names only what it is about.
MSNzuKurzBez Own(const char* msn, const char* name, int dienst = 0, int abweisen = 0, int zeitraum = 0,
                 const char* von = "0:00", const char* bis = "0:00") {
  MSNzuKurzBez e{};
  CopyField(e.MSN, msn);
  CopyField(e.KurzBez, name);
  e.Dienst = dienst;
  e.Abweisen = abweisen;
  e.Zeitraum = zeitraum;
  CopyField(e.Von, von);
  CopyField(e.Bis, bis);
  return e;
}

// The number is padded to 12 characters, followed by a blank, the mark, a blank and the name, so
// the name starts at offset 15: "5" is followed by 14 blanks. A longer number is not cut but
// pushes the rest along, and 13 digits put the name at offset 16.
TEST(OwnNumberLine, NumberInTwelveColumnsThenTheMarkAndTheName) {
  EXPECT_EQ(OwnNumberLine(Own("5", "Fax")), "5              Fax");
  EXPECT_EQ(OwnNumberLine(Own("4711234", "Office", 1, 1)), "4711234      X Office");
  EXPECT_EQ(OwnNumberLine(Own("4711234", "", 0, 2)), "4711234        ");  // only 1 marks
  EXPECT_EQ(OwnNumberLine(Own("1234567890123", "x")), "1234567890123   x");
}

// A part that cannot be read becomes 99, which is out of range for hours and for minutes alike.
// One range check therefore catches missing, unreadable and too large parts: "7" reads as 7 and 99
// and is refused. "-1:00" does read as -1, so the check needs a lower bound too.
TEST(ClockCheck, HoursAndMinutesInRange) {
  struct Case {
    const char* text;
    int hour, minute;
    bool valid;
  } cases[] = {
      {"0:00", 0, 0, true},  {"23:59", 23, 59, true}, {"7:5", 7, 5, true},
      {"7", 7, 99, false},   {"24:00", 24, 0, false}, {"12:60", 12, 60, false},
      {"", 99, 99, false},   {":30", 99, 30, false},  {"ab:cd", 99, 99, false},
      {"-1:00", -1, 0, false},
  };
  for (const Case& c : cases) {
    // No row expects -7, so a part that ReadClock leaves unwritten is noticed.
    int h = -7, m = -7;
    ReadClock(c.text, &h, &m);
    EXPECT_EQ(h, c.hour) << c.text;
    EXPECT_EQ(m, c.minute) << c.text;
    EXPECT_EQ(ClockValid(c.text), c.valid) << c.text;
  }
}

// An empty field is valid and counts as service 0. A leading zero is allowed and does not change
// the value.
TEST(OwnService, DigitsOnlyAndUnreadableIsZero) {
  EXPECT_TRUE(OwnServiceValid(""));
  EXPECT_TRUE(OwnServiceValid("07"));
  EXPECT_FALSE(OwnServiceValid("7a"));
  EXPECT_FALSE(OwnServiceValid("-1"));
  EXPECT_EQ(OwnServiceValue(""), 0);
  EXPECT_EQ(OwnServiceValue("07"), 7);
}

// An entry is shown for a digit only if its number is that single digit and its service is 0.
// "Data" also has number 5 and comes first in the list, but its service 7 makes the search go on
// to "Fax".
TEST(EazNames, ShownAreTheDigitEntriesOfServiceZero) {
  MSNzuKurzBezPtrDynaArray list;
  list.Add(Own("4711235", "Office", 0, 1, 1, "8:00", "17:00"));
  list.Add(Own("5", "Data", 7));
  list.Add(Own("5", "Fax"));
  list.Add(Own("3", "Phone"));
  EXPECT_EQ(EazName(list, 5), "Fax");
  EXPECT_EQ(EazName(list, 3), "Phone");
  // A digit without an entry gives an empty name and no error.
  EXPECT_EQ(EazName(list, 0), "");
}

TEST(EazNames, OkKeepsTheMsnEntriesWithTheirPeriodsAndChangesOnlyTheDigits) {
  MSNzuKurzBezPtrDynaArray list;
  list.Add(Own("4711235", "Office", 0, 1, 1, "8:00", "17:00"));
  list.Add(Own("5", "Fax", 0, 1, 3, "22:00", "6:00"));
  list.Add(Own("5", "Data", 7));
  list.Add(Own("4711239", "Home", 1, 1, 2, "0:00", "0:00"));
  // The index is the digit itself. The names not set below stay empty and are applied as well.
  std::string names[10];
  names[5] = "Telefax";
  names[9] = "Modem";
  ApplyEazNames(list, names);

  // Only digit 5 already has an entry with service 0. The four old entries keep their places, and
  // the added ones go behind them.
  ASSERT_EQ(list.GetCount(), 4u + 9u);  // the nine digits without an entry are added
  const MSNzuKurzBez& office = list.Item(0);
  EXPECT_STREQ(office.MSN, "4711235");
  EXPECT_STREQ(office.KurzBez, "Office");
  EXPECT_EQ(office.Abweisen, 1);
  EXPECT_EQ(office.Zeitraum, 1);
  EXPECT_STREQ(office.Von, "8:00");
  EXPECT_STREQ(office.Bis, "17:00");
  // the shown entry takes the text and keeps its period
  EXPECT_STREQ(list.Item(1).KurzBez, "Telefax");
  // The dialog passes in names only, so the reject setting and the period must survive from the
  // old entry; rebuilding it from the name would lose them.
  EXPECT_EQ(list.Item(1).Abweisen, 1);
  EXPECT_EQ(list.Item(1).Zeitraum, 3);
  EXPECT_STREQ(list.Item(1).Von, "22:00");
  EXPECT_STREQ(list.Item(2).KurzBez, "Data");  // service 7: not shown, not changed
  EXPECT_STREQ(list.Item(3).MSN, "4711239");
  EXPECT_EQ(list.Item(3).Zeitraum, 2);
  // then the new digits in order, 5 left out
  const char* added[] = {"0", "1", "2", "3", "4", "6", "7", "8", "9"};
  // The new entries follow the four old ones, so item 4 is digit 0. They start with service 0 and
  // without rejecting.
  for (unsigned i = 0; i < 9; ++i) {
    const MSNzuKurzBez& e = list.Item(4 + i);
    EXPECT_STREQ(e.MSN, added[i]);
    EXPECT_EQ(e.Dienst, 0);
    EXPECT_EQ(e.Abweisen, 0);
  }
  // Digit 9 is the last of the nine added, at 4 + 8 = 12.
  EXPECT_STREQ(list.Item(12).KurzBez, "Modem");
}

// An empty name is no reason to leave a digit out: after OK there is an entry of service 0 for
// each digit, whatever was typed.
TEST(EazNames, AllEmptyOnAnEmptyListGivesTenEmptyDigits) {
  MSNzuKurzBezPtrDynaArray list;
  std::string names[10];
  ApplyEazNames(list, names);
  ASSERT_EQ(list.GetCount(), 10u);
  for (unsigned i = 0; i < 10; ++i) {
    EXPECT_EQ(std::string(list.Item(i).MSN), std::string(1, static_cast<char>('0' + i)));
    EXPECT_STREQ(list.Item(i).KurzBez, "");
  }
}

}  // namespace

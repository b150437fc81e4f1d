// The index must give exactly the entry of the plain first-match rule. Random directories
// over a small alphabet, so that prefixes, '0' rules, duplicates and filters collide often.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "monitor/CallerDirectory.h"

namespace {

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Digits(int maxLen) {
    static const char kChars[] = "0012349";  // '0' twice as often: the '0' rules
    std::string s;
    const int len = Pick(maxLen + 1);
    for (int i = 0; i < len; ++i) s += kChars[Pick(sizeof kChars - 1)];
    return s;
  }

  AnruferNamen Entry() {
    AnruferNamen e{};
    std::string pattern;
    switch (Pick(8)) {
      case 0: pattern = "*"; break;
      case 1: pattern = "0*"; break;
      case 2: pattern = Digits(4) + "*"; break;
      case 3: pattern = Digits(3) + "*" + Digits(2); break;  // text after the '*'
      case 4: pattern = "00" + Digits(3); break;
      default: pattern = Digits(5); break;
    }
    CopyField(e.RufNrMuster, pattern.c_str());
    CopyField(e.Name, std::to_string(Pick(1000)).c_str());
    e.Dienst = Pick(3) == 0 ? 0 : 1 + Pick(3);
    e.ZusatzDienst = Pick(3) == 0 ? -1 : Pick(3);
    return e;
  }

 private:
  std::mt19937 rng_;
};

int FirstWithText(const CallerDirectory& dir, const std::string& text) {
  for (unsigned i = 0; i < dir.GetCount(); ++i)
    if (text == dir.GetAt(i).RufNrMuster) return static_cast<int>(i);
  return -1;
}

TEST(CallerIndex, AgreesWithThePlainRuleOnRandomDirectories) {
  Generator gen(20261222);
  int found = 0;
  for (int round = 0; round < 300; ++round) {
    CallerDirectory dir;
    const int size = gen.Pick(60);
    for (int i = 0; i < size; ++i) dir.Add(gen.Entry());
    for (int q = 0; q < 200; ++q) {
      // Every few queries a change: an append keeps the index, an edit rebuilds it.
      if (q % 50 == 25) {
        if (gen.Pick(2) == 0 || dir.GetCount() == 0) {
          dir.Add(gen.Entry());
        } else {
          const unsigned victim = static_cast<unsigned>(gen.Pick(dir.GetCount()));
          if (gen.Pick(2) == 0) {
            dir.Edit().RemoveAt(victim);
          } else {
            dir.Edit().Item(victim) = gen.Entry();
          }
        }
      }
      // The exact-text look-up (RememberCaller's): the first entry with that very pattern.
      const std::string text = gen.Entry().RufNrMuster;
      ASSERT_EQ(FirstWithText(dir, text), dir.FindExactPattern(text.c_str()))
          << "round " << round << ", pattern '" << text << "'";
      const std::string number = gen.Digits(6);
      const int service = gen.Pick(5);
      const int addService = gen.Pick(4) - 1;
      const int expected = FindCallerLinear(dir.Entries(), number.c_str(), service, addService);
      ASSERT_EQ(expected, dir.Find(number.c_str(), service, addService))
          << "round " << round << ", number '" << number << "', service " << service << "/"
          << addService;
      found += expected >= 0;
    }
  }
  EXPECT_GT(found, 10000);  // the generator must make matches common, or this proves little
}

// A directory large enough that the index's tables grow several times while it is built and
// while entries are added one by one afterwards.
TEST(CallerIndex, AgreesWithThePlainRuleOnALargeDirectory) {
  Generator gen(4711);
  CallerDirectory dir;
  for (int i = 0; i < 3000; ++i) dir.Add(gen.Entry());
  dir.BuildIndex();
  for (int i = 0; i < 3000; ++i) dir.Add(gen.Entry());  // appended to the built index
  for (int q = 0; q < 2000; ++q) {
    const std::string number = gen.Digits(6);
    ASSERT_EQ(FindCallerLinear(dir.Entries(), number.c_str(), 1, 0), dir.Find(number.c_str(), 1, 0))
        << "number '" << number << "'";
    const std::string text = gen.Entry().RufNrMuster;
    ASSERT_EQ(FirstWithText(dir, text), dir.FindExactPattern(text.c_str())) << text;
  }
}

}  // namespace

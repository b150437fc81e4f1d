// The string tables of both language libraries: every text byte for byte (blanks, "\n" and
// cp1252 letters included), the set of ids, and the id the English library lacks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LangLibrary.h"

namespace {

struct Text {
  unsigned id;
  const char* text;
};

// The same tables the libraries are compiled from; the C++ compiler turns them into cp1252
// on its own, independently of the resource build.
#define KSTR(id, text) {id, text},
const Text kEnglish[] = {
#include "lang/strings_en.def"
};
const Text kGerman[] = {
#include "lang/strings_de.def"
};
#undef KSTR

// The text as the program gets it (at most 199 characters are used; load more to see all).
std::string Load(HINSTANCE module, unsigned id) {
  char buf[1024];
  int n = LoadStringA(module, id, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

// A named callback: a lambda does not convert to the stdcall type of the 32-bit build.
BOOL CALLBACK CollectStringBlock(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::vector<unsigned>*>(param)->push_back(
        static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

// Every id with a non-empty text, found through the string blocks of the library.
std::set<unsigned> IdsIn(HINSTANCE module) {
  std::vector<unsigned> blocks;
  EnumResourceNamesA(module, RT_STRING, CollectStringBlock, reinterpret_cast<LONG_PTR>(&blocks));
  std::set<unsigned> ids;
  for (unsigned block : blocks)
    for (unsigned id = (block - 1) * 16; id < block * 16; ++id)
      if (!Load(module, id).empty()) ids.insert(id);
  return ids;
}

template <size_t N>
std::set<unsigned> IdsOf(const Text (&table)[N]) {
  std::set<unsigned> ids;
  for (const Text& t : table) ids.insert(t.id);
  return ids;
}

template <size_t N>
void ExpectTable(const char* file, const Text (&table)[N]) {
  LangLibrary lib(file);
  ASSERT_NE(lib.Handle(), nullptr) << lib.Path();
  for (const Text& t : table) EXPECT_EQ(Load(lib.Handle(), t.id), t.text) << file << " text " << t.id;
}

}  // namespace

TEST(LangStrings, EveryEnglishTextLoadsExactly) { ExpectTable("klingo32e.dll", kEnglish); }

TEST(LangStrings, EveryGermanTextLoadsExactly) { ExpectTable("klingo32d.dll", kGerman); }

// Written out here, not taken from the tables: the escapes, blanks and cp1252 bytes a
// message relies on.
TEST(LangStrings, TextsThatMessagesAreJoinedFrom) {
  LangLibrary en("klingo32e.dll");
  LangLibrary de("klingo32d.dll");
  ASSERT_NE(en.Handle(), nullptr);
  ASSERT_NE(de.Handle(), nullptr);
  struct Case {
    HINSTANCE module;
    unsigned id;
    std::string text;
  } cases[] = {
      {en.Handle(), 100, "Message from the Klingo-Guard"},
      {en.Handle(), 1002, "Action \"%s\" could not be completed. Please check the access-path."},
      {en.Handle(), 1026, " a zero-terminated string containing the caller number.\n"},
      {en.Handle(), 1029, " WM_COMMAND, 4711, (LPARAM) szCallBuffer );"},
      {en.Handle(), 2203, "Klingo-Guard - notes to calls\r\n\r\n"},
      {en.Handle(), 2205, ">>> %-24s %-24s %s\r\n"},
      {en.Handle(), 2245, "\nUng\xFCltige VON-Zeitangabe (HH:MM)!"},
      {en.Handle(), 2501, ">> busy <<"},
      {de.Handle(), 2500, "&Schlie\xDF" "en"},
      {de.Handle(), 1030, "Information f\xFCr Windows-Entwickler"},
      {de.Handle(), 2246, "\nUng\xFCltige BIS-Zeitangabe (HH:MM)!"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.module, c.id), c.text) << "text " << c.id;

  std::string joined;
  for (unsigned id = 2029; id <= 2032; ++id) joined += Load(en.Handle(), id);
  EXPECT_EQ(joined,
            "\nPlease first activate with menu 'Options/General' the 'immediate call reject "
            "with F12'. But if your are making a call on the first channel, a second caller  "
            "won't hear a busy-signal, even when 'knocking' is disabled.");
}

TEST(LangStrings, GermanHasTheEnglishIdsAndTheFirstRejectCause) {
  LangLibrary en("klingo32e.dll");
  LangLibrary de("klingo32d.dll");
  ASSERT_NE(en.Handle(), nullptr);
  ASSERT_NE(de.Handle(), nullptr);

  std::set<unsigned> english = IdsIn(en.Handle());
  EXPECT_EQ(english, IdsOf(kEnglish));
  EXPECT_EQ(english.count(2218), 0u);
  EXPECT_EQ(Load(en.Handle(), 2218), "") << "a missing id loads as an empty text";

  std::set<unsigned> german = IdsIn(de.Handle());
  std::set<unsigned> expected = english;
  expected.insert(2218);
  EXPECT_EQ(german, expected);
  EXPECT_EQ(german, IdsOf(kGerman));
}

// The texts the program does not use are there too, and the unused texts of both
// libraries have the same ids (checked above); here: none of the English ones is empty.
TEST(LangStrings, UnusedEnglishTextsArePresent) {
  LangLibrary en("klingo32e.dll");
  ASSERT_NE(en.Handle(), nullptr);
  std::vector<unsigned> unused = {1003};
  for (unsigned id = 2003; id <= 2007; ++id) unused.push_back(id);
  for (unsigned id = 2227; id <= 2232; ++id) unused.push_back(id);
  for (unsigned id = 2414; id <= 2421; ++id) unused.push_back(id);
  for (unsigned id : unused) EXPECT_FALSE(Load(en.Handle(), id).empty()) << "text " << id;
  EXPECT_EQ(Load(en.Handle(), 1003), "- nicht in englisch -");
}

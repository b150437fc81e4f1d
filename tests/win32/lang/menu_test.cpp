// Menu 100 of both libraries: the bar, the popups, ids, texts, separators, grayed items and
// the right-aligned info popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LangLibrary.h"

namespace {

// One entry of the menu tree, depth first: depth 0 is the bar.
struct Entry {
  int depth;
  bool popup;
  bool separator;
  UINT id;  // 0 for popups and separators
  bool grayed;
  bool right;
  std::string text;
};

// Compares every field, so a field added to Entry stays unchecked by both menu tests until it is
// compared here too.
bool operator==(const Entry& a, const Entry& b) {
  return a.depth == b.depth && a.popup == b.popup && a.separator == b.separator &&
         a.id == b.id && a.grayed == b.grayed && a.right == b.right && a.text == b.text;
}

// GoogleTest prints entries through this when a comparison fails. Flags appear only when set, so a
// grayed item starts as {depth 1 id 120 grayed, followed by its quoted text.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{depth " << e.depth << (e.popup ? " popup" : "") << (e.separator ? " separator" : "")
            << " id " << e.id << (e.grayed ? " grayed" : "") << (e.right ? " right" : "") << " \""
            << e.text << "\"}";
}

// Appends each entry before the entries of its submenu, which is the order kEnglishMenu is written
// in. It has to return void because ASSERT_TRUE leaves the function with a plain return; a failure
// inside a submenu therefore ends only that level, and the outer loops carry on.
void Walk(HMENU menu, int depth, std::vector<Entry>& out) {
  // On failure this is -1, so the loop does not run and nothing is appended.
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    // Goes in as the buffer size and comes back as the text length, so it must be set again for
    // each item.
    info.cch = sizeof text;
    // TRUE looks the item up by position, since separators and popups have no id of their own to
    // find them by.
    ASSERT_TRUE(GetMenuItemInfoA(menu, i, TRUE, &info));
    bool separator = (info.fType & MFT_SEPARATOR) != 0;
    // Separators report a grayed state; only the items' states are part of the menu.
    Entry e{depth, info.hSubMenu != nullptr, separator, info.hSubMenu ? 0 : info.wID,
            !separator && (info.fState & MFS_GRAYED) != 0,
            (info.fType & MFT_RIGHTJUSTIFY) != 0, text};
    out.push_back(e);
    if (info.hSubMenu) Walk(info.hSubMenu, depth + 1, out);
  }
}

std::vector<Entry> MenuOf(HINSTANCE module) {
  std::vector<Entry> out;
  HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(100));
  // The empty list then fails the size assertion in the calling test.
  if (!menu) return out;
  Walk(menu, 0, out);
  // Frees the submenus along with the bar; no window owns this menu, so nothing else would free
  // it.
  DestroyMenu(menu);
  return out;
}

// These three makers fix the depth, 1 for items and 0 for popups and bar commands, so a nested
// popup could not be written with them.
Entry Item(UINT id, const char* text, bool grayed = false) { return {1, false, false, id, grayed, false, text}; }
Entry Popup(const char* text, bool right = false) { return {0, true, false, 0, false, right, text}; }
Entry Bar(UINT id, const char* text) { return {0, false, false, id, false, false, text}; }
const Entry kSeparator = {1, false, true, 0, false, false, ""};

const std::vector<Entry> kEnglishMenu = {
    Bar(110, "E&xit!"),
    Popup("&Edit"),
    Item(120, "&Actual Entry...\tF2", true),
    Item(125, "&Whole Number-to-Name-List\tF3"),
    kSeparator,
    Item(122, "Delete actual &Listbox-line\tDel", true),
    Item(127, "Delete Listbox &complete\tF8", true),
    Item(489, "Listbox &Font and more..."),
    Item(490, "&On Listbox-Doubleclick..."),
    Item(492, "&Import address book..."),
    Item(493, "E&xport directory..."),
    kSeparator,
    Item(129, "&Reject this caller\tF12", true),
    Popup("&Options"),
    Item(300, "&General..."),
    Item(302, "&History of all calls"),
    kSeparator,
    Item(370, "&Which destination digits/numbers to watch ?..."),
    Item(372, "&Names for destination digits/numbers..."),
    Item(375, "&DDE-adjustment..."),
    Item(392, "Call &feed for the network..."),  // the call feed for other machines
    Item(378, "&Zero-Padding..."),
    Popup("A&ctions"),
    Item(450, "&Common...\tF4"),
    Item(455, "&Start sounds/programs...\tF5"),
    kSeparator,
    Item(971, "&De-Mute CD-Player\tF11"),
    Bar(150, "&Reset CAPI!"),
    Popup("&Info V1.4", true),
    Item(900, "&About...\tF10"),
};

}  // namespace

TEST(LangMenu, EnglishMenuIsExactlyAsListed) {
  LangLibrary en("klingo32e.dll");
  ASSERT_NE(en.Handle(), nullptr) << en.Path();
  std::vector<Entry> got = MenuOf(en.Handle());
  // Ends the test on a different length, as the loop below indexes both lists with one counter.
  ASSERT_EQ(got.size(), kEnglishMenu.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], kEnglishMenu[i]) << "entry " << i;
}

// The German menu has the same tree, ids, states and alignment; only the texts differ, and
// every item has one with its accelerator key after a tab where the English item has one.
TEST(LangMenu, GermanMenuHasTheSameStructure) {
  LangLibrary de("klingo32d.dll");
  ASSERT_NE(de.Handle(), nullptr) << de.Path();
  std::vector<Entry> got = MenuOf(de.Handle());
  ASSERT_EQ(got.size(), kEnglishMenu.size());
  for (size_t i = 0; i < got.size(); ++i) {
    Entry expected = kEnglishMenu[i];
    const std::string& en = expected.text;
    expected.text = got[i].text;
    // The text was just taken from the loaded menu, so this compares only depth, kind, id and
    // flags.
    EXPECT_EQ(got[i], expected) << "entry " << i;
    if (expected.separator) continue;
    EXPECT_NE(got[i].text.find('&'), std::string::npos) << "no mnemonic: " << got[i];
    size_t tab = en.find('\t');
    if (tab == std::string::npos || en.substr(tab) == "\tDel") continue;
    size_t gtab = got[i].text.find('\t');
    EXPECT_EQ(gtab == std::string::npos ? "" : got[i].text.substr(gtab), en.substr(tab)) << got[i];
  }
}

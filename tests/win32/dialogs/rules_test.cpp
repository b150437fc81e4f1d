// Placement of modal dialogs, the message template by text length, the clipboard form.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/DialogRules.h"

namespace {

struct PlaceCase {
  const char* name;
  bool parent;
  DlgRect rect;
  int w, h;
  DlgPoint want;
};

// screen 1024 x 768, menu bar 19
class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, FollowsTheParentAndStaysInsideTheScreen) {
  const PlaceCase& c = GetParam();
  DlgPoint got = PlaceDialog(c.parent ? &c.rect : nullptr, c.w, c.h, 1024, 768, 19);
  EXPECT_EQ(got.x, c.want.x);
  EXPECT_EQ(got.y, c.want.y);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, Placement,
    ::testing::Values(
        // centred over the parent, below its menu bar
        PlaceCase{"Centred", true, {100, 50, 500, 300}, 200, 100, {200, 71}},
        // wider than the parent: still centred (the odd pixel rounds toward zero)
        PlaceCase{"WiderThanParent", true, {100, 50, 300, 300}, 301, 100, {50, 71}},
        // would reach beyond the right edge: ends 10 pixels inside it
        PlaceCase{"RightEdge", true, {800, 50, 1020, 300}, 300, 100, {714, 71}},
        // would start left of the screen: x = 10
        PlaceCase{"LeftEdge", true, {-300, 50, 100, 300}, 600, 100, {10, 71}},
        // would end below the bottom: moved up to end 10 pixels inside
        PlaceCase{"BottomEdge", true, {100, 600, 500, 700}, 200, 200, {200, 558}},
        // no parent: centred on the screen's width at the top
        PlaceCase{"NoParent", false, {0, 0, 0, 0}, 200, 100, {412, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageTemplate, FourLinesBelowFiftyCharactersSevenFromFifty) {
  EXPECT_EQ(MessageTemplateFor(std::string(49, 'a').c_str()), 672);
  EXPECT_EQ(MessageTemplateFor(std::string(50, 'a').c_str()), 675);
  EXPECT_EQ(MessageTemplateFor(""), 672);
  EXPECT_EQ(MessageTemplateFor(nullptr), 672);
}

TEST(Clipboard, LineEndsBecomeCrLfAndNothingIsAdded) {
  EXPECT_EQ(ClipboardText("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(ClipboardText("Maker\nStreet 1\n12345 Town"), "Maker\r\nStreet 1\r\n12345 Town");
  EXPECT_EQ(ClipboardText(""), "");
}

TEST(ExtraDisplay, TemplateBySize) {
  EXPECT_EQ(ExtraDisplayTemplate(1), 950);
  EXPECT_EQ(ExtraDisplayTemplate(2), 952);
  EXPECT_EQ(ExtraDisplayTemplate(3), 954);
  EXPECT_EQ(ExtraDisplayTemplate(0), 950);
  EXPECT_EQ(ExtraDisplayTemplate(7), 954);
}

}  // namespace

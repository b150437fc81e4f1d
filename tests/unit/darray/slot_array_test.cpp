/*
 * Checks the array of plain pointer slots, which stores values without owning what they point to.
 * Filled builds an array holding 1 to n, and Slots reads one back as numbers, so most tests
 * compare whole sequences after a change. Capacity is checked alongside, because growth,
 * assignment and removal each treat the buffer differently. Access at the count appends, while
 * access above it ends the program.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "util/DARRAY.h"

namespace {

// Turns a number into a pointer that is only stored and compared, never dereferenced.
void* P(uintptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<uintptr_t> Slots(vptrDynaArray& a) {
  std::vector<uintptr_t> out;
  // The bound must stay strictly below the count: At(count) appends, so a loop that included it
  // would raise its own limit and not end.
  for (uint32_t i = 0; i < a.GetCount(); ++i) out.push_back(reinterpret_cast<uintptr_t>(a.At(i)));
  return out;
}

vptrDynaArray Filled(uint32_t n) {
  vptrDynaArray a;
  // Slot i holds i + 1, which keeps a filled slot distinct from a null one.
  for (uint32_t i = 0; i < n; ++i) a.Add(P(i + 1));
  return a;
}

}  // namespace

TEST(SlotArray, GrowsByTenSlotsBeyondTheCount) {
  struct Case { uint32_t count, capacity; };
  // An append without room sets the capacity to the new count plus 10: the 12th append finds 11
  // places taken and makes 22, the 23rd makes 33.
  const Case cases[] = {{1, 11}, {11, 11}, {12, 22}, {22, 22}, {23, 33}, {34, 44}};
  for (const Case& c : cases) {
    vptrDynaArray a = Filled(c.count);
    EXPECT_EQ(a.GetCount(), c.count);
    EXPECT_EQ(a.GetCapacity(), c.capacity) << "after " << c.count << " appends";
  }
}

// A reader that knows its count makes the room once; growth by the step goes on from there.
TEST(SlotArray, GrowToAKnownCountThenTheUsualStep) {
  vptrDynaArray a;
  a.Grow(99);  // room for positions 0..99
  EXPECT_EQ(a.GetCapacity(), 100u);
  EXPECT_EQ(a.GetCount(), 0u) << "growing adds no slot";
  for (uintptr_t i = 0; i < 100; ++i) a.Add(P(i + 1));
  EXPECT_EQ(a.GetCapacity(), 100u) << "the appends fit the room";
  a.Grow(50);  // reachable already: nothing happens
  EXPECT_EQ(a.GetCapacity(), 100u);
  // Append 101 passes the 100 places, and 101 + 10 gives 111.
  a.Add(P(101));
  EXPECT_EQ(a.GetCapacity(), 111u);
  ASSERT_EQ(a.GetCount(), 101u);
  for (uint32_t i = 0; i < 101; ++i) EXPECT_EQ(a.At(i), P(i + 1)) << i;
  // A small room still gets at least the step.
  vptrDynaArray b;
  // Position 2 needs only three places, but growth from empty makes ten.
  b.Grow(2);
  EXPECT_EQ(b.GetCapacity(), 10u);
}

TEST(SlotArray, GrowthKeepsTheSlotsAndAtCountAppends) {
  vptrDynaArray a;
  EXPECT_EQ(a.GetCapacity(), 0u);
  // At hands back a reference to the new slot, so the assignment fills it. Forty appends cross
  // several reallocations, and the loop below would reveal a slot lost in one of them.
  for (uintptr_t i = 0; i < 40; ++i) a.At(a.GetCount()) = P(100 + i);
  ASSERT_EQ(a.GetCount(), 40u);
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(a.At(i), P(100 + i)) << i;
  // Reading an existing slot changes nothing.
  a.At(5);
  EXPECT_EQ(a.GetCount(), 40u);
}

TEST(SlotArray, InsertAtMovesTheSlotsUp) {
  // 11 slots fill the first buffer: inserting there reallocates during the first move.
  struct Case { uint32_t count, pos; };
  // Counts 11 and 22 leave no spare place; 0 and position == count cover the insert that moves
  // nothing.
  const Case cases[] = {{0, 0}, {3, 0}, {3, 1}, {3, 3}, {11, 0}, {11, 5}, {11, 11}, {22, 21}};
  for (const Case& c : cases) {
    vptrDynaArray a = Filled(c.count);
    a.InsertAt(P(999), c.pos);
    std::vector<uintptr_t> want;
    for (uint32_t i = 0; i < c.count; ++i) want.push_back(i + 1);
    // A std::vector performs the same insertion as the reference, and 999 lies outside the filled
    // values.
    want.insert(want.begin() + c.pos, 999);
    EXPECT_EQ(Slots(a), want) << "count " << c.count << ", insert at " << c.pos;
  }
}

TEST(SlotArray, RemoveAtMovesDownAndIgnoresOutOfRange) {
  vptrDynaArray a = Filled(12);
  a.RemoveAt(0);
  // After the first removal the slots read 2, 3, 4, 5, 6, 7, so position 5 holds 7. Ten slots are
  // then left, which makes 9 the last position.
  a.RemoveAt(5);   // was slot 7
  a.RemoveAt(9);   // the last one, 12
  EXPECT_EQ(Slots(a), (std::vector<uintptr_t>{2, 3, 4, 5, 6, 8, 9, 10, 11}));
  EXPECT_EQ(a.GetCapacity(), 22u) << "removal never shrinks the buffer";

  // Nine slots remain, so 9 is the first position out of range.
  for (int32_t n : {9, 10, -1, INT32_MIN, INT32_MAX}) a.RemoveAt(n);
  EXPECT_EQ(a.GetCount(), 9u);
}

TEST(SlotArray, SwapAndAssignment) {
  vptrDynaArray a = Filled(3);
  a.Swap(0, 2);
  EXPECT_EQ(Slots(a), (std::vector<uintptr_t>{3, 2, 1}));

  vptrDynaArray b = Filled(30);
  // Thirty slots had grown the target to 33 places; it ends with 11, the room three appends into
  // an empty array make.
  b = a;
  EXPECT_EQ(Slots(b), (std::vector<uintptr_t>{3, 2, 1}));
  EXPECT_EQ(b.GetCapacity(), 11u) << "assignment starts from an empty buffer";
  b.At(0) = P(7);
  EXPECT_EQ(a.At(0), P(3)) << "the copy has its own slots";

  b = b;
  EXPECT_EQ(Slots(b), (std::vector<uintptr_t>{7, 2, 1}));

  vptrDynaArray empty;
  b = empty;
  EXPECT_EQ(b.GetCount(), 0u);
  // Assigning an empty array gives up the target's buffer as well as its slots.
  EXPECT_EQ(b.GetCapacity(), 0u);
}

TEST(SlotArrayDeathTest, IndexAboveTheCountStopsTheProgram) {
  vptrDynaArray a = Filled(2);
  // Two slots allow positions 0 to 2, where 2 appends; 3 would leave a gap. InsertAt has the same
  // limit, and an empty array accepts only 0.
  EXPECT_DEATH(a.At(3), "Assertion failed: pos <= nAnzahl, file DARRAY, line [0-9]+");
  EXPECT_DEATH(a.InsertAt(P(1), 3),
               "Assertion failed: nPos <= nAnzahl, file DARRAY, line [0-9]+");
  vptrDynaArray empty;
  EXPECT_DEATH(empty.At(1), "Assertion failed: pos <= nAnzahl, file DARRAY");
}

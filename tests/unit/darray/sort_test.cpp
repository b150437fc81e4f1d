/*
 * Checks the multi-key sort of the typed record array. A key is three numbers: the order (0
 * ascending, 1 descending), the byte offset of the field in the record, and the type that selects
 * the comparison. Keys can be passed as a list to SortKeys or directly as arguments to Sort, and a
 * later key counts only where the earlier ones find two records equal. Fixed tables cover the key
 * types and the refused calls, and random lists then check the order and that no record is lost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/DARRAY.h"

namespace {

struct S {
  char name[16];
  int32_t i;
  uint32_t u;
  int32_t id;  // original position, to read back the order
};

constexpr int32_t kName = offsetof(S, name);
constexpr int32_t kI = offsetof(S, i);
constexpr int32_t kU = offsetof(S, u);

struct In {
  const char* name;
  int32_t i;
  uint32_t u;
};

void Fill(TypedPtrDynaArray<S>& a, const std::vector<In>& in) {
  for (size_t k = 0; k < in.size(); ++k) {
    S s{};
    std::strncpy(s.name, in[k].name, sizeof s.name - 1);
    s.i = in[k].i;
    s.u = in[k].u;
    // The position before sorting travels with the record, so the resulting order can be read off
    // even when the sorted fields are equal.
    s.id = static_cast<int32_t>(k);
    a.Add(s);
  }
}

std::string Order(TypedPtrDynaArray<S>& a) {
  std::string out;
  // One character per record, which reads correctly for ids 0 to 9 only. The lists given to it
  // have at most four records.
  for (uint32_t k = 0; k < a.GetCount(); ++k) out += static_cast<char>('0' + a[k].id);
  return out;
}

struct SortCase {
  const char* what;
  std::vector<In> in;
  int keyCount;
  std::vector<int32_t> keys;
  const char* want;  // ids in the sorted order
};

}  // namespace

TEST(Sort, KeyTypesAndOrders) {
  // The byte 0xC4 separates the two text types: as an unsigned value it is 196 and sorts behind
  // "carl", as a signed one it is -60 and sorts before "anna".
  const std::vector<In> names = {{"Bert", 0, 0}, {"anna", 0, 0}, {"\xC4rger", 0, 0}, {"carl", 0, 0}};
  // Both number fields hold values that change places with the sign: 0xFFFFFFFF and 0x80000000 are
  // the largest as unsigned but would be negative as signed, and INT32_MIN must come first among
  // the signed ones.
  const std::vector<In> ints = {
      {"", -5, 0xFFFFFFFFu}, {"", 3, 1}, {"", 0, 0x80000000u}, {"", INT32_MIN, 7}};
  // In the two-key case "x" and "X" are equal without case, so the descending number decides: X
  // with 3 comes before x with 1. That gives a, X, x, y, or "3201".
  const SortCase cases[] = {
      {"bytes as unsigned values", names, 1, {0, kName, 0}, "0132"},
      {"without case, signed bytes: umlaut first", names, 1, {0, kName, 1}, "2103"},
      {"without case, descending", names, 1, {1, kName, 1}, "3012"},
      {"signed 32-bit", ints, 1, {0, kI, 2}, "3021"},
      {"signed 32-bit, type 3", ints, 1, {0, kI, 3}, "3021"},
      {"signed 32-bit, descending", ints, 1, {1, kI, 2}, "1203"},
      {"unsigned 32-bit", ints, 1, {0, kU, 4}, "1320"},
      {"unknown type compares equal", ints, 1, {0, kI, 9}, "0123"},
      {"unknown order skips to the next key", ints, 2, {2, kI, 2, 0, kU, 4}, "1320"},
      {"second key decides between equals",
       {{"x", 1, 0}, {"y", 2, 0}, {"X", 3, 0}, {"a", 4, 0}},
       2, {0, kName, 1, 1, kI, 2}, "3201"},
      {"offset outside the record is ignored", ints, 1, {0, 1000, 2}, "0123"},
  };
  for (const SortCase& c : cases) {
    TypedPtrDynaArray<S> a;
    Fill(a, c.in);
    a.SortKeys(c.keyCount, c.keys.data(), c.keys.size());
    EXPECT_EQ(Order(a), c.want) << c.what;
  }
}

TEST(Sort, VariadicKeysAndWhatLeavesTheArrayAlone) {
  const std::vector<In> in = {{"c", 3, 0}, {"a", 1, 0}, {"b", 2, 0}};
  {
    TypedPtrDynaArray<S> a;
    Fill(a, in);
    a.Sort(2, 0, kI, 2, 0, offsetof(S, name), 0);
    EXPECT_EQ(Order(a), "120");
  }
  {
    TypedPtrDynaArray<S> a;
    Fill(a, in);
    a.Sort(5, 0, kI, 2, 0, kI, 2, 0, kI, 2, 0, kI, 2, 0, kI, 2);
    EXPECT_EQ(Order(a), "012") << "more than four keys";
    // Two keys need six values and only three are given, so the call leaves the order alone
    // instead of sorting by the one complete key.
    a.Sort(2, 0, kI, 2);
    EXPECT_EQ(Order(a), "012") << "fewer values than the keys need";
    a.Sort(-1);
    EXPECT_EQ(Order(a), "012");
    a.Sort(0);
    EXPECT_EQ(Order(a), "012") << "no key: every pair is in order";
  }
  TypedPtrDynaArray<S> empty;
  empty.Sort(1, 0, kI, 2);
  EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(Sort, TwoRecords) {
  TypedPtrDynaArray<S> a;
  Fill(a, {{"", 2, 0}, {"", 1, 0}});
  a.Sort(1, 0, kI, 2);
  EXPECT_EQ(Order(a), "10");

  TypedPtrDynaArray<S> equal;
  Fill(equal, {{"same", 1, 0}, {"SAME", 1, 0}});
  // The names are equal only because type 1 ignores case. Descending order must not turn equality
  // into a swap.
  equal.Sort(2, 0, kI, 2, 1, kName, 1);
  EXPECT_EQ(Order(equal), "01") << "equal in every key: not swapped";
}

// The gap sort against a reference on many random lists, duplicates included; the records
// themselves never move, only their pointers.
TEST(Sort, RandomListsComeOutOrdered) {
  // A fixed seed gives the same lists in each run, so a trial number in a failure message can be
  // reproduced.
  std::mt19937 rng(4711);
  for (int trial = 0; trial < 300; ++trial) {
    // Lengths run from 0 to 69, which includes the empty list and the single record.
    const uint32_t n = rng() % 70;
    TypedPtrDynaArray<S> a;
    for (uint32_t k = 0; k < n; ++k) {
      S s{};
      // Only 20 different values occur, so a list of more than 20 records is sure to contain equal
      // first keys and to need the name.
      s.i = static_cast<int32_t>(rng() % 20) - 10;
      s.u = rng();
      s.name[0] = static_cast<char>('a' + rng() % 5);
      s.id = static_cast<int32_t>(k);
      a.Add(s);
    }
    std::vector<void*> before;
    for (uint32_t k = 0; k < n; ++k) before.push_back(a.GetAt(k));

    const bool descending = trial % 2 == 1;
    a.Sort(2, descending ? 1 : 0, kI, 2, 0, kName, 0);

    std::vector<void*> after;
    for (uint32_t k = 0; k < n; ++k) after.push_back(a.GetAt(k));
    // Sorting both pointer lists by address removes the order. They are then equal only if no
    // pointer was lost, doubled or replaced.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(before, after) << "trial " << trial;

    for (uint32_t k = 1; k < n; ++k) {
      const S& p = a[k - 1];
      const S& q = a[k];
      const bool firstKeyOk = descending ? p.i >= q.i : p.i <= q.i;
      ASSERT_TRUE(firstKeyOk) << "trial " << trial << " position " << k;
      // The name is compared only inside a group with equal first keys. It ascends in both
      // directions of the first key, since each key has its own order.
      if (p.i == q.i) {
        ASSERT_LE(static_cast<unsigned char>(p.name[0]), static_cast<unsigned char>(q.name[0]))
            << "trial " << trial << " position " << k;
      }
    }
  }
}

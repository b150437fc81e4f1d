/*
 * Exercises arrays that keep each record in its own allocation, reached through a table of
 * pointers. Records go in by copy, through Add, InsertAt or a zeroed append, and leave through the
 * virtual DeleteElement, which a counting subclass overrides to watch ownership. Names flattens an
 * array into one string so that order and content are compared together. Capacity checks separate
 * room in the pointer table from records that exist, and the death tests pin the text of the
 * failed assertions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "util/DARRAY.h"

namespace {

// The members fill 12 + 4 = 16 bytes with no padding, so a byte check over sizeof(Rec) looks at
// nothing but the two fields.
struct Rec {
  char name[12];
  int32_t value;
};

Rec R(const char* name, int32_t value) {
  Rec r{};
  // Copying at most 11 characters into the zeroed buffer keeps the last byte 0, so a longer name
  // is cut but still terminated.
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.value = value;
  return r;
}

// Counts the records it deletes, to show that removal goes through DeleteElement.
class CountingArray : public TypedPtrDynaArray<Rec> {
 public:
  explicit CountingArray(int* deleted) : deleted_(deleted) {}
  // The records must go while this class is still alive: during the base destructor a virtual call
  // no longer reaches the override here, and those deletions would go uncounted.
  ~CountingArray() override { RemoveAll(); }
  void DeleteElement(void* record) override {
    ++*deleted_;
    // The base version still has to run, since the override only counts.
    TypedPtrDynaArray<Rec>::DeleteElement(record);
  }

 private:
  // Borrowed from the test, which reads the count after the array is gone.
  int* deleted_;
};

std::string Names(TypedPtrDynaArray<Rec>& a) {
  std::string out;
  for (uint32_t i = 0; i < a.GetCount(); ++i) out += std::string(a[i].name) + ",";
  return out;
}

bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace

TEST(OwningArray, ElementAtCountAppendsAZeroedRecord) {
  PtrDynaArray raw(24);
  // A position equal to the count is the append case; one below it returns the existing record, as
  // the second call shows.
  void* rec = raw.ElementAt(raw.GetCount());
  ASSERT_EQ(raw.GetCount(), 1u);
  EXPECT_TRUE(AllZero(rec, 24));
  EXPECT_EQ(raw.ElementAt(0), rec) << "an existing position is not appended again";
  EXPECT_EQ(raw.GetCount(), 1u);

  TypedPtrDynaArray<Rec> typed;
  Rec& r = typed.Append();
  EXPECT_TRUE(AllZero(&r, sizeof r));
  EXPECT_EQ(typed.GetCount(), 1u);
}

TEST(OwningArray, AddStoresACopy) {
  TypedPtrDynaArray<Rec> a;
  Rec mine = R("Anna", 1);
  a.Add(mine);
  PtrDynaArray raw(sizeof(Rec));
  raw.Add(&mine);
  // The source changes after both adds, so an array that kept its address would now show "Bert"
  // and 2.
  std::strcpy(mine.name, "Bert");
  mine.value = 2;
  EXPECT_STREQ(a[0].name, "Anna");
  EXPECT_EQ(a[0].value, 1);
  EXPECT_STREQ(static_cast<Rec*>(raw.GetAt(0))->name, "Anna");
  EXPECT_NE(raw.GetAt(0), &mine);
}

TEST(OwningArray, RecordsStayWhereTheyWereAllocated) {
  TypedPtrDynaArray<Rec> a;
  a.Add(R("first", 0));
  void* first = a.GetAt(0);
  for (int i = 0; i < 50; ++i) a.Add(R("x", i));
  // Inserting in front shifts the table entry from position 0 to 1, while the record keeps its
  // address. Pointers to records therefore survive growth and insertion, though their positions do
  // not.
  a.InsertAt(R("front", 0), 0);
  EXPECT_EQ(a.GetAt(1), first);
}

TEST(OwningArray, ReserveMakesRoomWithoutRecords) {
  TypedPtrDynaArray<Rec> a;
  a.Add(R("a", 1));
  a.Reserve(30);
  EXPECT_EQ(a.GetCount(), 1u) << "reserving creates nothing";
  EXPECT_EQ(a.GetCapacity(), 30u);
  // One record plus 29 fills the 30 places exactly. The next append needs a 31st and gets ten
  // spare ones with it, hence 41.
  for (int i = 0; i < 29; ++i) a.Add(R("b", i));
  EXPECT_EQ(a.GetCapacity(), 30u);
  a.Reserve(10);  // less than there is room for: nothing changes
  EXPECT_EQ(a.GetCapacity(), 30u);
  a.Add(R("c", 0));
  EXPECT_EQ(a.GetCapacity(), 41u) << "then the fixed step";
  EXPECT_EQ(a.GetCount(), 31u);
  EXPECT_STREQ(a[0].name, "a");
  // The loop's values start at position 1, so position 29 holds 28.
  EXPECT_EQ(a[29].value, 28);
  EXPECT_STREQ(a[30].name, "c");
}

// With three records, position 3 and the far position 100 both append. The slot array is stricter
// and stops the program above its count.
TEST(OwningArray, InsertAtPlacesTheCopyOrAppends) {
  struct Case { uint32_t pos; const char* want; };
  const Case cases[] = {
      {0, "N,a,b,c,"}, {1, "a,N,b,c,"}, {2, "a,b,N,c,"}, {3, "a,b,c,N,"}, {100, "a,b,c,N,"}};
  for (const Case& c : cases) {
    TypedPtrDynaArray<Rec> a;
    for (const char* n : {"a", "b", "c"}) a.Add(R(n, 0));
    a.InsertAt(R("N", 0), c.pos);
    EXPECT_EQ(Names(a), c.want) << "insert at " << c.pos;
  }
}

TEST(OwningArray, RemovalDeletesTheRecords) {
  int deleted = 0;
  {
    CountingArray a(&deleted);
    for (const char* n : {"a", "b", "c", "d"}) a.Add(R(n, 0));
    a.RemoveAt(1);
    EXPECT_EQ(Names(a), "a,c,d,");
    EXPECT_EQ(deleted, 1);

    // Three records remain, so 3 is the first position out of range; the last value is -1 in
    // unsigned form.
    for (uint32_t n : {3u, 4u, 0xFFFFFFFFu}) a.RemoveAt(n);
    EXPECT_EQ(Names(a), "a,c,d,");
    EXPECT_EQ(deleted, 1) << "out-of-range removal is ignored";

    a.RemoveAll();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(a.GetCount(), 0u);
    a.Add(R("again", 0));
    EXPECT_EQ(Names(a), "again,");
  }
  // Four deletions so far plus the record "again". The inner block ends first so that the
  // destructor has run by now.
  EXPECT_EQ(deleted, 5) << "destruction deletes what is left";
}

TEST(OwningArray, AssignmentCopiesEveryRecord) {
  TypedPtrDynaArray<Rec> src;
  for (int i = 0; i < 15; ++i) src.Add(R(std::to_string(i).c_str(), i));
  TypedPtrDynaArray<Rec> dst;
  // The old record has to vanish: 15 records must remain, not 16.
  dst.Add(R("old", -1));
  dst = src;
  ASSERT_EQ(dst.GetCount(), 15u);
  EXPECT_EQ(dst.GetCapacity(), 15u) << "the copy makes its room once";
  for (uint32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(dst[i].value, static_cast<int32_t>(i));
    EXPECT_NE(dst.GetAt(i), src.GetAt(i));
  }
  dst[0].value = 99;
  EXPECT_EQ(src[0].value, 0) << "the copy owns its records";

  TypedPtrDynaArray<Rec> copy(src);
  EXPECT_EQ(Names(copy), Names(src));
  const TypedPtrDynaArray<Rec>& view = copy;
  EXPECT_EQ(view[14].value, 14);
  // An assignment that emptied the target before reading the source would lose all 15 records
  // here.
  copy = copy;
  EXPECT_EQ(copy.GetCount(), 15u);

  // The untyped array takes the element size of its source.
  PtrDynaArray small(4), big(8);
  const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  big.Add(bytes);
  // Element size has to follow the source, or the 8-byte record would not fit the 4-byte elements
  // of the target.
  small = big;
  EXPECT_EQ(small.GetElementSize(), 8u);
  EXPECT_EQ(std::memcmp(small.GetAt(0), bytes, 8), 0);
}

TEST(OwningArray, IntegerArrays) {
  intPtrDynaArray ints;
  longPtrDynaArray longs;
  for (int32_t v : {5, -7, 2147483647}) {
    ints.Add(v);
    longs.Add(v);
  }
  EXPECT_EQ(ints[1], -7);
  EXPECT_EQ(longs[2], 2147483647);
}

TEST(OwningArrayDeathTest, IndexAboveTheCountStopsTheProgram) {
  TypedPtrDynaArray<Rec> a;
  a.Add(R("a", 0));
  // With one record, position 1 would append, but 2 would leave a gap. The statement runs in a
  // child process, so the array here is unchanged for the next check.
  EXPECT_DEATH(a.ElementAt(2),
               "Assertion failed: nPos <= PointerArray->GetCount\\(\\), file DARRAY, line [0-9]+");
  // A read at the count must not quietly append a record.
  EXPECT_DEATH(a.GetAt(1), "Assertion failed: .*, file DARRAY, line [0-9]+");
}

// Owning dynamic arrays: every list the program keeps in memory (calls, caller directory,
// actions, own numbers, integers) is a PtrDynaArray of fixed-size records. Adding stores a
// copy of the caller's record; removing deletes the stored record. Records stay where they
// were allocated: growth, sorting and removal move only the record pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// A growable array of pointer-sized slots; the growth is by a fixed step, not by doubling.
class DynaArrayBase {
 public:
  DynaArrayBase() = default;
  // Reference to the storage of position n (n == GetCount() appends a slot).
  virtual void*& At(uint32_t n) = 0;
  virtual void Swap(uint32_t i, uint32_t j) = 0;
  virtual ~DynaArrayBase() = default;

  uint32_t GetCount() const { return nAnzahl; }
  uint32_t GetCapacity() const { return nKapazitaet; }

 protected:
  uint32_t nAnzahl = 0;       // positions in use
  uint32_t nKapazitaet = 0;   // slots allocated
  int32_t nWachstum = 10;     // growth step
};

// Slot array: holds pointers, one per position.
class vptrDynaArray : public DynaArrayBase {
 public:
  vptrDynaArray() = default;
  vptrDynaArray(const vptrDynaArray& other);
  vptrDynaArray& operator=(const vptrDynaArray& other);
  ~vptrDynaArray() override;

  // Requires pos <= GetCount(); pos == GetCount() first raises the count (appends).
  void*& At(uint32_t pos) override;
  void Swap(uint32_t i, uint32_t j) override;

  void Add(void* value);
  // Requires nPos <= GetCount(); moves the slots from nPos up by one.
  void InsertAt(void* value, uint32_t nPos);
  // Out-of-range positions (negative included) are ignored.
  void RemoveAt(int32_t n);
  // Frees the slot buffer; count and capacity become 0.
  void RemoveAll();

  // Makes slot n reachable: capacity = max(count + step, n + 1). A reader that knows how
  // many slots it will fill calls it once with the last position, so that the filling
  // itself never reallocates; a slot already within the capacity changes nothing.
  void Grow(uint32_t n);

 protected:
  void* pDefault = nullptr;   // written into the slots a growth adds
  void** pSlots = nullptr;    // null until the first access
};

// One sort key: order (0 ascending, 1 descending), byte offset of the field in the record,
// field type: 0 byte string, 1 string without regard to case, 2 and 3 signed 32-bit,
// 4 unsigned 32-bit.
struct SortKey {
  int32_t nOrder;
  int32_t nOffset;
  int32_t nType;
};

// Owning array of records of one fixed size; the record pointers live in PointerArray.
class PtrDynaArray {
 public:
  explicit PtrDynaArray(uint32_t elementSize);
  PtrDynaArray(const PtrDynaArray& other);
  PtrDynaArray& operator=(const PtrDynaArray& other);
  virtual ~PtrDynaArray();

  // A new record of the element size: a copy of source, or filled with the fill byte.
  virtual void* CreateElement(const void* source);
  virtual void DeleteElement(void* record);
  // The record at nPos; requires nPos < GetCount().
  virtual void* GetAt(uint32_t nPos);

  uint32_t GetCount() const;
  uint32_t GetElementSize() const { return nElementSize; }
  // Requires nPos <= GetCount(); nPos == GetCount() appends a new, filled record first.
  void*& ElementAt(uint32_t nPos);
  // Appends a copy of *source; the caller keeps its own record.
  void Add(const void* source);
  // Inserts a copy at nPos; beyond the end it appends.
  void InsertAt(const void* source, uint32_t nPos);
  // Deletes record n; out of range is ignored.
  void RemoveAt(uint32_t n);
  void RemoveAll();
  // Room for count records in all (the slot array's Grow with the last position), for a
  // reader that knows or has counted how many it will add: the additions then never copy
  // the slot buffer. Growth by the fixed step goes on from there; nothing is created.
  void Reserve(uint32_t count);
  uint32_t GetCapacity() const;

  // Sort(keyCount, order1, offset1, type1, order2, ...): at most four keys. More keys, fewer
  // values than the keys need, or an empty array leave the array as it is.
  template <class... Values>
  void Sort(int keyCount, Values... values) {
    static_assert((std::is_integral<Values>::value && ...), "sort keys are integers");
    const int32_t table[] = {0, static_cast<int32_t>(values)...};
    SortKeys(keyCount, table + 1, sizeof...(Values));
  }
  void SortKeys(int keyCount, const int32_t* values, size_t valueCount);

 protected:
  // True when record i may stay before record j (i < j) under the stored keys.
  bool InOrder(uint32_t i, uint32_t j);
  int CompareField(const SortKey& key, const unsigned char* a, const unsigned char* b) const;

  vptrDynaArray* PointerArray;   // owned
  int8_t nFillByte = 0;
  uint32_t nElementSize;
  int32_t nSortKeys = 0;
  SortKey* pSortKeys;            // owned, room for four
};

// A typed owning array over a fixed-size, trivially copyable record. The records are
// value-initialised when made without a source, so an appended record starts all zero.
template <class T>
class TypedPtrDynaArray : public PtrDynaArray {
  static_assert(std::is_trivially_copyable<T>::value, "records are plain, fixed-size structs");

 public:
  TypedPtrDynaArray() : PtrDynaArray(sizeof(T)) {}
  TypedPtrDynaArray(const TypedPtrDynaArray& other) : PtrDynaArray(sizeof(T)) { *this = other; }
  TypedPtrDynaArray& operator=(const TypedPtrDynaArray& other) {
    PtrDynaArray::operator=(other);
    return *this;
  }
  // The records are freed here, with this class's deleter.
  ~TypedPtrDynaArray() override { RemoveAll(); }

  void* CreateElement(const void* source) override;
  void DeleteElement(void* record) override { delete static_cast<T*>(record); }

  using PtrDynaArray::Add;
  using PtrDynaArray::InsertAt;
  void Add(const T& record) { PtrDynaArray::Add(&record); }
  void InsertAt(const T& record, uint32_t nPos) { PtrDynaArray::InsertAt(&record, nPos); }

  // Typed access: Item(n) requires n < GetCount(); Append() adds a zeroed record.
  T& Item(uint32_t n) { return *static_cast<T*>(GetAt(n)); }
  T& operator[](uint32_t n) { return Item(n); }
  // Reading changes nothing: GetAt asserts n < GetCount() and so never appends.
  const T& Item(uint32_t n) const { return const_cast<TypedPtrDynaArray*>(this)->Item(n); }
  const T& operator[](uint32_t n) const { return Item(n); }
  T& Append() { return *static_cast<T*>(ElementAt(GetCount())); }
};

// Reports a failed record allocation (out of line so the template needs no assert header).
[[noreturn]] void DarrayRecordAllocFailed(int line);

template <class T>
void* TypedPtrDynaArray<T>::CreateElement(const void* source) {
  T* pTmp = new (std::nothrow) T();
  if (pTmp == nullptr) DarrayRecordAllocFailed(__LINE__);
  if (source != nullptr) *pTmp = *static_cast<const T*>(source);
  return pTmp;
}

using intPtrDynaArray = TypedPtrDynaArray<int32_t>;
using longPtrDynaArray = TypedPtrDynaArray<int32_t>;

#include "util/DARRAY.h"

#include <cstring>

#include "util/Assert.h"

// ---------------------------------------------------------------------------------------
// vptrDynaArray

vptrDynaArray::vptrDynaArray(const vptrDynaArray& other) : DynaArrayBase() { *this = other; }

// Copies the pointers, not what they point to. The slots are appended one by one, so the capacity
// follows from the growth step and not from the source: 25 entries with step 10 end at 33 slots
// (11, 22, 33).
vptrDynaArray& vptrDynaArray::operator=(const vptrDynaArray& other) {
  if (this == &other) return *this;
  RemoveAll();
  nWachstum = other.nWachstum;
  pDefault = other.pDefault;
  for (uint32_t i = 0; i < other.nAnzahl; ++i) Add(other.pSlots[i]);
  return *this;
}

vptrDynaArray::~vptrDynaArray() { delete[] pSlots; }

void*& vptrDynaArray::At(uint32_t pos) {
  KLINGO_ASSERT(pos <= nAnzahl, "DARRAY");
  // The count rises before Grow reads it, so the first append to an empty array with step 10
  // allocates 1 + 10 = 11 slots.
  if (pos == nAnzahl) ++nAnzahl;
  if (pos >= nKapazitaet) Grow(pos);
  return pSlots[pos];
}

void vptrDynaArray::Grow(uint32_t n) {
  if (n < nKapazitaet && pSlots != nullptr) return;  // reachable already
  uint32_t neu = nAnzahl + static_cast<uint32_t>(nWachstum);
  if (n + 1 > neu) neu = n + 1;
  if (pSlots == nullptr) {
    void** me = new (std::nothrow) void*[neu];
    if (me == nullptr) AssertFailed("me > 0", "DARRAY", __LINE__);
    // Not read before it is written, but a defined start costs nothing.
    for (uint32_t k = 0; k < neu; ++k) me[k] = pDefault;
    pSlots = me;
  } else {
    void** neuSlots = new (std::nothrow) void*[neu];
    if (neuSlots == nullptr) AssertFailed("n > 0", "DARRAY", __LINE__);
    std::memcpy(neuSlots, pSlots, nKapazitaet * sizeof(void*));
    for (uint32_t k = nKapazitaet; k < neu; ++k) neuSlots[k] = pDefault;
    delete[] pSlots;
    pSlots = neuSlots;
  }
  nKapazitaet = neu;
}

void vptrDynaArray::Swap(uint32_t i, uint32_t j) {
  // Both values are read before either is written, and no slot reference is kept across another At
  // call, which might reallocate.
  void* a = At(i);
  void* b = At(j);
  At(i) = b;
  At(j) = a;
}

void vptrDynaArray::Add(void* value) { At(nAnzahl) = value; }

// Works from the end downwards so that no slot is overwritten before it has moved. With 3 entries
// and nPos 1, slot 2 goes to 3, slot 1 to 2, and the value lands in 1. With nPos equal to the
// count the loop is skipped and At appends.
void vptrDynaArray::InsertAt(void* value, uint32_t nPos) {
  KLINGO_ASSERT(nPos <= nAnzahl, "DARRAY");
  for (uint32_t k = nAnzahl; k > nPos; --k) {
    // The first move appends and may reallocate: read before taking the target reference.
    void* tmp = At(k - 1);
    At(k) = tmp;
  }
  At(nPos) = value;
}

void vptrDynaArray::RemoveAt(int32_t n) {
  if (n < 0 || static_cast<uint32_t>(n) >= nAnzahl) return;
  // Closes the gap but frees nothing the pointer refers to; PtrDynaArray deletes the record
  // beforehand. The capacity stays, and the slot past the new end keeps its old pointer until an
  // append overwrites it.
  for (uint32_t k = static_cast<uint32_t>(n); k + 1 < nAnzahl; ++k) pSlots[k] = pSlots[k + 1];
  --nAnzahl;
}

void vptrDynaArray::RemoveAll() {
  delete[] pSlots;
  // The null pointer makes the next Grow take its first-allocation branch. Growth step and default
  // value survive.
  pSlots = nullptr;
  nAnzahl = 0;
  nKapazitaet = 0;
}

// ---------------------------------------------------------------------------------------
// PtrDynaArray

void DarrayRecordAllocFailed(int line) { AssertFailed("pTmp > 0", "DARRAY", line); }

PtrDynaArray::PtrDynaArray(uint32_t elementSize)
    : PointerArray(new vptrDynaArray), nElementSize(elementSize), pSortKeys(new SortKey[4]()) {}

// Virtual calls made in this constructor stay in this class, so its own CreateElement makes the
// records. That is why the typed array's copy constructor starts from an empty base and assigns in
// its own body.
PtrDynaArray::PtrDynaArray(const PtrDynaArray& other) : PtrDynaArray(other.nElementSize) {
  *this = other;
}

PtrDynaArray& PtrDynaArray::operator=(const PtrDynaArray& other) {
  if (this == &other) return *this;
  RemoveAll();
  nFillByte = other.nFillByte;
  nElementSize = other.nElementSize;
  const uint32_t count = other.GetCount();
  Reserve(count);  // one slot buffer for the copy of a long list, not one per ten records
  for (uint32_t i = 0; i < count; ++i) {
    void* record = ElementAt(i);
    std::memcpy(record, other.PointerArray->At(i), nElementSize);
  }
  return *this;
}

PtrDynaArray::~PtrDynaArray() {
  RemoveAll();  // a typed array has already emptied itself with its own deleter
  delete PointerArray;
  delete[] pSortKeys;
}

void* PtrDynaArray::CreateElement(const void* source) {
  // An element size of 0 still allocates one byte, so the record has an address of its own.
  void* pTmp = ::operator new(nElementSize ? nElementSize : 1, std::nothrow);
  if (pTmp == nullptr) AssertFailed("pTmp > 0", "DARRAY", __LINE__);
  if (source != nullptr)
    std::memcpy(pTmp, source, nElementSize);
  else
    std::memset(pTmp, nFillByte, nElementSize);
  return pTmp;
}

void PtrDynaArray::DeleteElement(void* record) { ::operator delete(record); }

void* PtrDynaArray::GetAt(uint32_t nPos) {
  // At() would append at nPos == count: a read must not change the array.
  KLINGO_ASSERT(nPos < PointerArray->GetCount(), "DARRAY");
  return PointerArray->At(nPos);
}

uint32_t PtrDynaArray::GetCount() const { return PointerArray->GetCount(); }

// The reference is to the slot, not to the record: storing another pointer there replaces the
// owned one without deleting it.
void*& PtrDynaArray::ElementAt(uint32_t nPos) {
  KLINGO_ASSERT(nPos <= PointerArray->GetCount(), "DARRAY");
  if (nPos == PointerArray->GetCount()) PointerArray->Add(CreateElement(nullptr));
  return PointerArray->At(nPos);
}

void PtrDynaArray::Reserve(uint32_t count) {
  if (count > PointerArray->GetCapacity()) PointerArray->Grow(count - 1);
}

uint32_t PtrDynaArray::GetCapacity() const { return PointerArray->GetCapacity(); }

void PtrDynaArray::Add(const void* source) { PointerArray->Add(CreateElement(source)); }

void PtrDynaArray::InsertAt(const void* source, uint32_t nPos) {
  if (nPos < GetCount())
    PointerArray->InsertAt(CreateElement(source), nPos);
  else
    Add(source);
}

void PtrDynaArray::RemoveAt(uint32_t n) {
  if (n >= GetCount()) return;
  // The record must be deleted before the slots close up, because afterwards slot n holds the
  // following record's pointer.
  DeleteElement(PointerArray->At(n));
  PointerArray->RemoveAt(static_cast<int32_t>(n));
}

void PtrDynaArray::RemoveAll() {
  const uint32_t count = PointerArray->GetCount();
  for (uint32_t i = 0; i < count; ++i) DeleteElement(PointerArray->At(i));
  PointerArray->RemoveAll();
}

// ---------------------------------------------------------------------------------------
// Sorting

void PtrDynaArray::SortKeys(int keyCount, const int32_t* values, size_t valueCount) {
  if (keyCount < 0 || keyCount > 4 || GetCount() == 0) return;
  // Each key takes three values in the order nOrder, nOffset, nType, so two keys need six; surplus
  // values are ignored.
  if (valueCount < static_cast<size_t>(keyCount) * 3) return;
  nSortKeys = keyCount;
  for (int k = 0; k < keyCount; ++k) {
    pSortKeys[k].nOrder = values[3 * k];
    pSortKeys[k].nOffset = values[3 * k + 1];
    pSortKeys[k].nType = values[3 * k + 2];
  }

  // Gap sort over the slots; the records themselves never move.
  const int32_t n = static_cast<int32_t>(GetCount());
  if (n < 2) return;
  // Two records need their own branch, as the starting gap (2 - 1) / 2 is 0 and the loop below
  // would not run.
  if (n == 2) {
    if (!InOrder(0, 1)) PointerArray->Swap(0, 1);
    return;
  }
  // For 10 records the gaps are 4, 2 and 1; the closing gap of 1 gives the full order. Records
  // with equal keys may change their relative order.
  for (int32_t gap = (n - 1) / 2; gap > 0; gap /= 2) {
    int32_t limit = n - 1 - gap;
    int32_t last;
    do {
      last = 0;
      for (int32_t i = 0; i <= limit; ++i) {
        if (!InOrder(static_cast<uint32_t>(i), static_cast<uint32_t>(i + gap))) {
          PointerArray->Swap(static_cast<uint32_t>(i), static_cast<uint32_t>(i + gap));
          last = i;
        }
      }
      // Pairs beyond the last swap are already in order, so the next pass can stop one gap before
      // it: gap 2 and a last swap at 5 give limit 3. A negative limit just ends this gap.
      limit = last - gap;
    } while (last != 0);
  }
}

namespace {

// Fields are read only inside the record: a string that fills its field to the end of the
// record without a terminating zero ends there.
int CompareBytes(const unsigned char* b, const unsigned char* a, size_t room, bool foldCase) {
  for (size_t k = 0; k < room; ++k) {
    unsigned char cb = b[k], ca = a[k];
    if (foldCase) {
      if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
      if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
      // Compared as signed bytes: 128..255 sort before the ASCII characters.
      if (cb != ca) return static_cast<signed char>(cb) - static_cast<signed char>(ca);
    } else if (cb != ca) {
      // Without case folding the bytes compare as unsigned: 200 sorts after 65 here, but before it
      // in the folding branch, where it counts as -56.
      return cb < ca ? -1 : 1;
    }
    if (cb == 0) return 0;
  }
  return 0;
}

}  // namespace

// The sign tells how b stands to a: for type 2 with a = 3 and b = 7 the result is 1. A field
// outside the record, or a number that would run past its end, counts as equal, so the next key
// decides.
int PtrDynaArray::CompareField(const SortKey& key, const unsigned char* a,
                               const unsigned char* b) const {
  if (key.nOffset < 0 || static_cast<uint32_t>(key.nOffset) >= nElementSize) return 0;
  const size_t room = nElementSize - static_cast<uint32_t>(key.nOffset);
  a += key.nOffset;
  b += key.nOffset;
  switch (key.nType) {
    case 0:
      return CompareBytes(b, a, room, false);
    case 1:
      return CompareBytes(b, a, room, true);
    case 2:
    case 3: {
      if (room < sizeof(int32_t)) return 0;
      int32_t va, vb;
      // Copied out bytewise because the offset need not be aligned for a 32-bit read.
      std::memcpy(&va, a, sizeof va);
      std::memcpy(&vb, b, sizeof vb);
      return vb < va ? -1 : (vb > va ? 1 : 0);
    }
    case 4: {
      if (room < sizeof(uint32_t)) return 0;
      uint32_t va, vb;
      std::memcpy(&va, a, sizeof va);
      std::memcpy(&vb, b, sizeof vb);
      return vb < va ? -1 : (vb > va ? 1 : 0);
    }
    default:
      return 0;
  }
}

bool PtrDynaArray::InOrder(uint32_t i, uint32_t j) {
  const auto* a = static_cast<const unsigned char*>(PointerArray->At(i));
  const auto* b = static_cast<const unsigned char*>(PointerArray->At(j));
  for (int32_t k = 0; k < nSortKeys; ++k) {
    const SortKey& key = pSortKeys[k];
    const int c = CompareField(key, a, b);
    if (key.nOrder == 0) {
      if (c < 0) return false;
      if (c > 0) return true;
    } else if (key.nOrder == 1) {
      if (c > 0) return false;
      if (c < 0) return true;
    }
  }
  // Equal records count as in order. Answering false here would make the sort swap them back and
  // forth without end.
  return true;
}

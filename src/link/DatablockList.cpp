/*
 * Keeps data as a singly linked list of heap blocks, each header and its bytes in one allocation.
 * Append adds at the tail, and the take methods copy a block out, unlink it and free it, so blocks
 * leave in order of arrival.
 */
#include "link/DatablockList.h"

#include <cstring>
#include <new>

#include "util/Assert.h"

DatablockList::DatablockList(std::uint16_t blockSize) : blockSize_(blockSize) {}

DatablockList::~DatablockList() { Clear(); }

// With a block size of 2048, 5000 bytes become blocks of 2048, 2048 and 904. When length is 0,
// data must hold a whole blockSize_.
bool DatablockList::Append(const std::uint8_t* data, unsigned length, std::int32_t key) {
  if (length == 0) length = blockSize_;
  // No block size (a link on an unregistered access) cuts nothing, as with an unlimited one.
  unsigned limit = (blockSize_ == kUnlimited || blockSize_ == 0) ? 0xFFFFu : blockSize_;
  Block** tail = &head_;
  while (*tail) tail = &(*tail)->next;
  unsigned done = 0;
  // Runs once even for zero bytes, which then adds one empty block.
  do {
    unsigned n = length - done;
    if (n > limit) n = limit;
    void* raw = ::operator new(sizeof(Block) + n, std::nothrow);
    Block* pstDataNode = static_cast<Block*>(raw);
    KLINGO_ASSERT(pstDataNode != 0, "ISDNLINK");
    pstDataNode->length = (std::uint16_t)n;
    pstDataNode->key = key;
    pstDataNode->next = nullptr;
    if (n) std::memcpy(pstDataNode->Data(), data + done, n);
    *tail = pstDataNode;
    tail = &pstDataNode->next;
    ++count_;
    done += n;
  } while (done < length);
  return true;
}

bool DatablockList::TakeFirst(std::uint8_t* buffer, unsigned* length) {
  if (!head_) return false;
  Block* b = head_;
  std::memcpy(buffer, b->Data(), b->length);
  if (length) *length = b->length;
  head_ = b->next;
  ::operator delete(b);
  --count_;
  return true;
}

// p points at the link leading to the block, so the head and a middle block are unlinked alike.
bool DatablockList::TakeByKey(std::int32_t key, std::uint8_t* buffer, unsigned* length) {
  for (Block** p = &head_; *p; p = &(*p)->next) {
    Block* b = *p;
    if (b->key != key) continue;
    std::memcpy(buffer, b->Data(), b->length);
    if (length) *length = b->length;
    *p = b->next;
    ::operator delete(b);
    --count_;
    return true;
  }
  return false;
}

void DatablockList::Clear() {
  while (head_) {
    Block* b = head_;
    head_ = b->next;
    ::operator delete(b);
  }
  count_ = 0;
}

// A list of data blocks, each at most one block size long, for data to send and data
// received on a B3 connection.
#pragma once

#include <cstdint>

class DatablockList {
 public:
  static constexpr std::uint16_t kUnlimited = 0xFFFF;

  explicit DatablockList(std::uint16_t blockSize);
  ~DatablockList();
  DatablockList(const DatablockList&) = delete;
  DatablockList& operator=(const DatablockList&) = delete;

  // Cuts the data into blocks of at most the block size, each with the key, at the tail.
  // A length of 0 means one block size.
  bool Append(const std::uint8_t* data, unsigned length, std::int32_t key);
  // Copies the first block into buffer (room for one block size) and removes it.
  bool TakeFirst(std::uint8_t* buffer, unsigned* length);
  // The same for the first block with this key.
  bool TakeByKey(std::int32_t key, std::uint8_t* buffer, unsigned* length = nullptr);
  void Clear();

  std::int32_t Count() const { return count_; }
  std::uint16_t BlockSize() const { return blockSize_; }

 private:
  struct Block {
    std::uint16_t length;
    std::int32_t key;
    Block* next;
    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  };

  std::uint16_t blockSize_;
  std::int32_t count_ = 0;
  Block* head_ = nullptr;
};

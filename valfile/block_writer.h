#pragma once

#include <cstddef>
#include <string_view>

#include "file_calls.h"
#include "number_text.h"

namespace corvanel {

// The value file's 128-byte output buffer. Bytes collect in it; whenever it holds 128 or more,
// each whole block goes to the file system, and Finish writes what is left. Line ends force
// nothing, so a 168-byte file arrives as 128 + 40 and a 254-byte one as 128 + 126; a file of
// exactly 128 bytes arrives as one block and Finish then writes nothing.
// A failed write raises ValueFileError with its errno; the descriptor stays the caller's.
class BlockWriter {
 public:
  static constexpr std::size_t kBlockSize = 128;
  // What a caller may build in place at the end of the bytes still held, fewer than 128, before
  // it calls WriteFullBlocks.
  static constexpr std::size_t kRoomInPlace = TextLine::kCapacity - (kBlockSize - 1);

  BlockWriter(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}

  // Appends bytes, writing each block they complete.
  void Append(std::string_view bytes);

  // The bytes not yet written. A line built at their end goes out from here as it stands: copied
  // in from a line of its own, it would be read back before its characters have left the
  // processor's store queue, which costs more than building it.
  TextLine& Pending() { return pending_; }
  // Inline, as most lines complete no block and then cost only this test.
  void WriteFullBlocks() {
    if (pending_.View().size() >= kBlockSize) WriteBlocks();
  }

  void Finish();

 private:
  void WriteBlocks();
  void WriteAll(const char* data, std::size_t size);

  FileCalls& calls_;
  int fd_;
  TextLine pending_;
};

}  // namespace corvanel

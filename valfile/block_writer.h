#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "file_calls.h"

namespace corvanel {

// The value file's 128-byte output buffer. Bytes collect in it; the moment it holds exactly 128
// the whole block goes to the file system, and Finish writes what is left. Line ends force
// nothing, so a 168-byte file arrives as 128 + 40 and a 254-byte one as 128 + 126; a file of
// exactly 128 bytes arrives as one block and Finish then writes nothing.
// A failed write raises ValueFileError with its errno; the descriptor stays the caller's.
class BlockWriter {
 public:
  static constexpr std::size_t kBlockSize = 128;

  BlockWriter(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}

  void Append(std::string_view bytes);
  void Finish();

 private:
  void WriteAll(const char* data, std::size_t size);

  FileCalls& calls_;
  int fd_;
  std::array<char, kBlockSize> buffer_{};
  std::size_t fill_ = 0;
};

}  // namespace corvanel

#include "block_writer.h"

#include <algorithm>
#include <cerrno>

#include "file_errors.h"
#include "short_copy.h"

namespace corvanel {

void BlockWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBlockSize - fill_);
    CopyShort(buffer_.data() + fill_, bytes.data(), taken);
    fill_ += taken;
    bytes.remove_prefix(taken);
    if (fill_ == kBlockSize) {
      WriteAll(buffer_.data(), kBlockSize);
      fill_ = 0;
    }
  }
}

void BlockWriter::Finish() {
  if (fill_ == 0) return;
  WriteAll(buffer_.data(), fill_);
  fill_ = 0;
}

// A block is handed over in one call; only a short count or an interrupted call makes another,
// for the rest of the same block.
void BlockWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = calls_.Write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno);
    }
    // A regular file never takes nothing of a non-empty write; looping on it would never end.
    if (written == 0) throw FileError(EIO);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace corvanel

#pragma once

#include "file_calls.h"

namespace corvanel {

// File calls that touch no disk and all succeed, as if the working directory held no value file
// yet: the design run goes through its file steps and reports them, and nothing is written.
class NullFileCalls final : public FileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Fstat(int fd, struct stat* status) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
};

}  // namespace corvanel

#pragma once

// What every fuzz target does when a property breaks: say which one and what it was given, then
// abort, so that libFuzzer keeps the input as a crash artifact.

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

// The targets hold the system's 80-bit results against the x87 long double; with any other long
// double their bounds and bit comparisons would mean nothing.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the fuzz targets need long double to be the x87 extended format");

namespace corvanel::fuzz {

// Printable bytes as they are, the rest as \xNN, so a report can be turned back into a test.
inline void PrintEscaped(std::string_view text) {
  std::fputc('"', stderr);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
  std::fputc('"', stderr);
}

[[noreturn]] inline void Fail(const char* property) {
  std::fprintf(stderr, "\n*** fuzz property broken: %s\n", property);
  std::abort();
}

#define CORVANEL_FUZZ_CHECK(condition, property)        \
  do {                                                  \
    if (!(condition)) ::corvanel::fuzz::Fail(property); \
  } while (false)

}  // namespace corvanel::fuzz

#pragma once

// The request's field texts, UTF-8, read by the run in Windows-1252, as every stage takes them.
// Internal to engine.

#include <array>
#include <cstddef>
#include <string>

#include "numtext/windows1252.h"
#include "run/fields.h"
#include "run/stage_io.h"

namespace corvanel::engine {

// The reader refers to the texts, which must outlive it.
inline FieldReader FieldsOf(const std::array<std::string, kFields.size()>& utf8) {
  return
      [&utf8](Field field) { return Windows1252FromUtf8(utf8[static_cast<std::size_t>(field)]); };
}

}  // namespace corvanel::engine

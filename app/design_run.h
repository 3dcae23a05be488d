#pragma once

#include "stage_io.h"

namespace corvanel {

class FileCalls;  // file_calls.h

// One design run, the straight sequence of its four stages: the normalized network, its value
// file, the physical design, its value file. A rejected multiplier set ends it quietly; any error
// leaves it as an exception with the lines before it already shown.
void DesignRun(const FieldReader& field, const LineSink& show);

// The same with the value files going through the given file calls (a test's, or none at all).
void DesignRun(const FieldReader& field, const LineSink& show, FileCalls& files);

}  // namespace corvanel

#pragma once

#include "stage_io.h"

namespace corvanel {

// One design run, the straight sequence of its four stages: the normalized network, its value
// file, the physical design, its value file. A rejected multiplier set ends it quietly; any error
// leaves it as an exception with the lines before it already shown.
void DesignRun(const FieldReader& field, const LineSink& show);

}  // namespace corvanel

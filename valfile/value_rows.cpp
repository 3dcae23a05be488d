#include "value_file.h"

namespace corvanel {

std::array<ValueRow, 6> NormalizedRows(const NormalizedNetwork& network) {
  return {{
      {"C1 ", network.C1},
      {"L1 ", network.L1},
      {"C2 ", network.C2},
      {"L2 ", network.L2},
      {"C3 ", network.C3},
      {"L3 ", network.L3},
  }};
}

// The four inputs are written back as parsed; the split factor a is not written. k12 and k23 have
// no blank of their own: a value that is not negative follows after its sign position only.
std::array<ValueRow, 9> PhysicalRows(const PhysicalDesign& design) {
  return {{
      {"Ca ", design.Ca},
      {"La ", design.La},
      {"Cb ", design.Cb},
      {"Lb1 ", design.Lb1},
      {"Lb2 ", design.Lb2},
      {"Cc ", design.Cc},
      {"Lc ", design.Lc},
      {"k12", design.k12},
      {"k23", design.k23},
  }};
}

}  // namespace corvanel

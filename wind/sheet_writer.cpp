#include "wind/sheet_writer.h"

#include <nlohmann/json.hpp>

namespace corvanel::wind {
namespace {

using OrderedJson = nlohmann::ordered_json;

// A form as the reader takes it back: a helix with its form, a spiral or cone La with its shape.
OrderedJson FormJson(const CoilForm& form) {
  if (form.shape == CoilShape::kHelix) {
    return {{"form_diameter", form.form_diameter_m},
            {"wire_diameter", form.wire_diameter_m},
            {"insulation", form.insulation_m},
            {"pitch", form.pitch_m},
            {"form_wall", form.form_wall_m}};
  }
  OrderedJson json = {{"shape", kCoilShapeNames[static_cast<std::size_t>(form.shape)]},
                      {"inner_diameter", form.inner_diameter_m},
                      {"pitch", form.pitch_m},
                      {"turns", form.turns},
                      {"wire_diameter", form.wire_diameter_m},
                      {"insulation", form.insulation_m}};
  if (form.shape == CoilShape::kCone) json["angle"] = form.angle_deg;
  return json;
}

}  // namespace

// A spiral's tap and height above it are found again from the inputs, the same each time, so
// only the helices' windings and the helix pairs' distances are kept.
std::string SavedSheetText(const BuildSheet& sheet, const WoundNetwork& network) {
  OrderedJson design = OrderedJson::object();
  for (const FieldDescription& field : kFields) {
    design[std::string(field.name)] = sheet.Text(field.field);
  }
  OrderedJson coils = OrderedJson::object();
  OrderedJson wound = OrderedJson::object();
  for (int index = 0; index < kCoilCount; ++index) {
    const std::string name(kCoilNames[index]);
    const CoilForm& form = sheet.coils[index];
    coils[name] = FormJson(form);
    if (form.shape != CoilShape::kHelix) continue;
    const coil::Winding& w = network.coils[index].wound.winding;
    wound[name] = {{"turns", w.turns}, {"pitch", w.pitch_m}};
  }
  OrderedJson couplings = OrderedJson::object();
  if (sheet.Form(Coil::La).shape == CoilShape::kHelix) {
    couplings["k12"] = {{"distance", network.k12.distance_m}};
  }
  couplings["k23"] = {{"distance", network.k23.distance_m}};
  OrderedJson file = {{"schema", kNewestSchema},
                      {"design", design},
                      {"coils", coils},
                      {"topload", {{"toroid_ratio", sheet.toroid_ratio}}}};
  if (sheet.drive_voltage_v) file["drive"] = {{"voltage", *sheet.drive_voltage_v}};
  file["wound"] = {{"coils", wound}, {"couplings", couplings}};
  return file.dump(2) + "\n";
}

}  // namespace corvanel::wind

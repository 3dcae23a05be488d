#include "engine/engine.h"
#include "engine/field_texts.h"
#include "numtext/windows1252.h"
#include "run/design_run.h"

namespace corvanel::engine {
namespace {

bool AnyMeasured(const transfer::MeasuredValues& m) {
  return m.Ca || m.La || m.Lb1 || m.Cb || m.Lb2 || m.Lc || m.Cc || m.k12 || m.k23;
}

// The report of the design run, for a request without a sheet (a sheet's run shows none).
void RunDesign(const Request& request, FileCalls* valueFiles, Answer& answer) {
  const LineSink keep = [&answer](std::string_view line) {
    answer.report.push_back(Utf8FromWindows1252(line));
  };
  DesignRun(FieldsOf(request.network.texts), keep, valueFiles);
}

void RunInTime(const Request& request, const FollowedNetwork& followed, Answer& answer) {
  if (request.network.losses.Any() || followed.wound) answer.losses = InTimeWithLosses(followed);
  if (request.tolerance) {
    answer.sensitivity = Sensitivity(followed, request.tolerance->percent);
    answer.monteCarlo = MonteCarlo(followed, *request.tolerance);
  }
  if (AnyMeasured(request.network.measured)) answer.measured = WithMeasured(followed);
  if (request.modesHz) answer.couplings = FitCouplings(followed, *request.modesHz);
  if (request.plot) answer.plot = EnergyPlotSvg(followed, request.points);
  if (request.csv) answer.csv = EnergyCsv(followed, request.points);
}

}  // namespace

bool Request::AnyInTime() const {
  return network.losses.Any() || AnyMeasured(network.measured) || tolerance || modesHz || plot ||
         csv;
}

void AnswerRequest(const Request& request, FileCalls* valueFiles, Answer& answer) {
  if (request.explore) {
    answer.explored =
        ExploreModeSets(*request.explore, ReadPhysicalInputs(FieldsOf(request.network.texts)));
    return;
  }
  if (!request.network.buildSheet) RunDesign(request, valueFiles, answer);
  answer.followed = Follow(request.network);
  const FollowedNetwork& followed = *answer.followed;
  if (request.spice) answer.spice = SpiceDeck(followed);
  if (request.verify) answer.proof = ProveModes(followed);
  if (request.AnyInTime()) RunInTime(request, followed, answer);
  if (const std::optional<double> volts = ChargeVoltage(request, followed.start)) {
    answer.charge = Charge(followed, *volts);
  }
}

}  // namespace corvanel::engine

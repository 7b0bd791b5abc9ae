// The toolkit work the client does for every finished signal: rebuild the
// plot as a strip chart and add the 722-point polyline. No display needed:
// this builds objects, drawing is measured elsewhere.
#include "glim.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kSamples = 722;

void BM_RebuildPlotWithSignal(benchmark::State &state) {
  GlimObject *outer = GlimMakePanel(nullptr, 0, GlimSetColor(0.75f, 0.75f, 0.75f), 0, 0, 100, 100);
  std::vector<float> x(kSamples), y(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    x[i] = static_cast<float>(i);
    y[i] = std::sin(static_cast<float>(i) * 0.05f);
  }
  const GlimColor yellow = GlimSetColor(1, 1, 0), black = GlimSetColor(0, 0, 0);
  const GlimColor white = GlimSetColor(1, 1, 1), grey = GlimSetColor(0.25f, 0.25f, 0.25f);
  const GlimColor red = GlimSetColor(1, 0, 0);
  for (auto _ : state) {
    GlimObject *plot = Glim_Plot_Init(outer, "Time step", "Value", 2, 4, 96, 90, yellow, black);
    Glim_StripChart_Init(plot, kSamples, -1.5f, 1.5f, white, grey, red);
    Glim_Plot_Data(plot, kSamples, x.data(), y.data(), red);
    Glim_RemoveObject(plot);
  }
  Glim_RemoveObject(outer);
}
BENCHMARK(BM_RebuildPlotWithSignal)->Unit(benchmark::kMicrosecond);

} // namespace

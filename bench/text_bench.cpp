// text_bench.cpp - cost of the text paths that run on the CPU: parsing the
// outline font's glyph paths (done once per font build) and measuring
// strings (done by every layout call), both without a display.
#include "../glim/src/glyph_path.h"
#include "glim.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ParseAllOutlineGlyphs(benchmark::State &state) {
  size_t points = 0;
  for (auto _ : state) {
    for (int i = 0; i < GLIM_SANS_GLYPH_COUNT; ++i) {
      auto parsed = glim::detail::parse_glyph_path(Glim_SansFont_Paths[i], 2000.0);
      for (const auto &c : parsed.contours)
        points += c.points.size();
    }
  }
  benchmark::DoNotOptimize(points);
  state.SetItemsProcessed(state.iterations() * GLIM_SANS_GLYPH_COUNT);
}
BENCHMARK(BM_ParseAllOutlineGlyphs);

void BM_MeasureString(benchmark::State &state) {
  GlimObject *panel = GlimMakePanel(nullptr, 1, GlimSetColor(0.5f, 0.5f, 0.5f), 0, 0, 100, 100);
  GlimObject *label = GlimMakeTextLabel(panel, "", GlimSetColor(0, 0, 0), 1, 1, 0, 0);
  const std::string s(static_cast<size_t>(state.range(0)), 'x');
  float w = 0, h = 0;
  for (auto _ : state) {
    int fit = static_cast<int>(s.size());
    Glim_Get_String_Size(label, s.c_str(), 0, &fit, &w, &h);
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Glim_RemoveObject(panel);
}
BENCHMARK(BM_MeasureString)->Arg(8)->Arg(64)->Arg(512);

} // namespace

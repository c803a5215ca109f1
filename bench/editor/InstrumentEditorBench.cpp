// The instrument's real editor: opening it (surface and layout; images are
// read from the module once per process and shared), the first drawing
// (which decodes them), a full redraw of the synth page, the redraw after one
// knob drag step, and the size of the process-wide image cache.
//
// The first two benchmarks run once each and must run first in the process:
// they measure the cold image cache.
#include "editor/IGraphicsLinux.h"
#include "instrument/EditorParts.h"
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const Rect kAll(0, 0, 1024, 760);

// An instrument without an editor of its own, to build editors on.
Thudmaker& Host() {
  static Thudmaker plug(nullptr, [](IPlugBase*) { return std::unique_ptr<IGraphics>(); });
  return plug;
}

std::unique_ptr<EditorParts> OpenEditor(Thudmaker& plug) {
  auto parts = std::make_unique<EditorParts>();
  parts->surface = std::make_unique<IGraphicsLinux>(&plug);
  BuildEditorLayout(plug, *parts);
  return parts;
}

std::unique_ptr<EditorParts> coldEditor;

void BM_OpenEditorFirstInstance(benchmark::State& state) {
  Thudmaker& plug = Host();
  for (auto _ : state)
    coldEditor = OpenEditor(plug);
  state.counters["images"] = IGraphics::ImageCacheCount();
}
BENCHMARK(BM_OpenEditorFirstInstance)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstDrawDecodesTheImages(benchmark::State& state) {
  for (auto _ : state) {
    coldEditor->pages.Select(IGwPages::kAbout);
    coldEditor->surface->Draw(kAll);
    coldEditor->pages.Select(IGwPages::kSynth);
    coldEditor->surface->Draw(kAll);
  }
}
BENCHMARK(BM_FirstDrawDecodesTheImages)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenEditorNextInstance(benchmark::State& state) {
  Thudmaker& plug = Host();
  for (auto _ : state) {
    std::unique_ptr<EditorParts> parts = OpenEditor(plug);
    benchmark::DoNotOptimize(parts.get());
  }
}
BENCHMARK(BM_OpenEditorNextInstance)->Unit(benchmark::kMillisecond);

void BM_SynthPageFullRedraw(benchmark::State& state) {
  Thudmaker plug(nullptr);
  IGraphics& g = *plug.Editor();
  g.Draw(kAll); // decoded images and rendered glyphs are in place
  for (auto _ : state) {
    g.Draw(kAll);
    benchmark::DoNotOptimize(g.GetDrawBitmap()->PixelPointer());
  }
}
BENCHMARK(BM_SynthPageFullRedraw)->Unit(benchmark::kMillisecond);

void BM_KnobDragRedraw(benchmark::State& state) {
  Thudmaker plug(nullptr);
  IGraphics& g = *plug.Editor();
  g.Draw(kAll);
  // Oscillator 1's cutoff knob (248, 96), 40 pixels: one drag step changes
  // the parameter through the plug-in, the knob and its caption redraw.
  g.OnPress(268, 116, MouseMods(true));
  int y = 116;
  Rect dirty;
  for (auto _ : state) {
    y = y == 116 ? 115 : 116;
    g.OnDrag(268, y, MouseMods(true));
    if (g.CollectDirty(dirty)) g.Draw(dirty);
    benchmark::DoNotOptimize(dirty);
  }
  g.OnRelease(268, y, MouseMods());
}
BENCHMARK(BM_KnobDragRedraw)->Unit(benchmark::kMicrosecond);

void BM_ImageCacheSize(benchmark::State& state) {
  Thudmaker plug(nullptr);
  std::vector<uint32_t> pixels(1024 * 760);
  for (auto _ : state)
    for (int page : {IGwPages::kSynth, IGwPages::kAbout})
      plug.RenderEditorPage(page, pixels.data(), 1024, 760);
  state.counters["cache_MB"] = double(IGraphics::ImageCacheBytes()) / (1024.0 * 1024.0);
  state.counters["images"] = IGraphics::ImageCacheCount();
}
BENCHMARK(BM_ImageCacheSize)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

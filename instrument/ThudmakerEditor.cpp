// The instrument's editor: creating and attaching it, what its own controls
// ask of the instrument, and drawing a page without a window.
#include "editor/IGraphicsLinux.h"
#include "editor/IGwFormat.h"
#include "editor/LiceBitmap.h"
#include "instrument/EditorParts.h"
#include "instrument/Thudmaker.h"
#include "synth/Note.h"
#include "synth/ParamIds.h"

#include <cstring>
#include <mutex>

void Thudmaker::CreateEditor(const EditorSurfaceFactory& makeSurface) {
  auto parts = std::make_unique<EditorParts>();
  parts->surface = makeSurface ? makeSurface(this) : std::make_unique<IGraphicsLinux>(this);
  if (!parts->surface) return;
  BuildEditorLayout(*this, *parts);
  editor = std::move(parts);
  AttachEditor(editor->surface.get());
}

IGraphics* Thudmaker::Editor() const {
  return editor ? editor->surface.get() : nullptr;
}

bool Thudmaker::RenderEditorPage(int page, uint32_t* pixels, int width, int height) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  IGraphics* g = Editor();
  if (!g || !pixels || page < 0 || page >= IGwPages::kNumPages) return false;
  if (width != g->Width() || height != g->Height()) return false;
  IGwPages& pages = editor->pages;
  const int shown = pages.Shown();
  pages.Select(page);
  // The read-outs catch up as on an idle tick, then everything is drawn.
  for (int i = 0; i < g->NControls(); ++i)
    g->GetControl(i)->IdleRefresh();
  g->Draw(Rect(0, 0, width, height));
  LICE_IBitmap* bm = g->GetDrawBitmap();
  const bool drawn = bm && bm->Width() == width && bm->Height() == height && bm->PixelPointer();
  if (drawn)
    for (int y = 0; y < height; ++y)
      std::memcpy(pixels + size_t(y) * size_t(width), LICE_PixelAt(bm, 0, y),
                  sizeof(uint32_t) * size_t(width));
  pages.Select(shown);
  g->SetAllControlsDirty(); // a window shows its own page again on the next tick
  return drawn;
}

double Thudmaker::LastNoteFrequency() {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  return engine.voices.LastNote() >= 0 ? engine.voices.LastNoteFrequency() : 0.0;
}

std::string Thudmaker::LastNoteText() {
  int note;
  double hz;
  {
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    note = engine.voices.LastNote();
    hz = engine.voices.LastNoteFrequency();
  }
  if (note < 0) return std::string();
  char name[8] = "";
  Grindwerk::Note::NoteName(note, name, sizeof(name));
  return GwFormat::Fixed(hz, 1, 3) + "Hz [" + name + "]";
}

void Thudmaker::SyncRingFrequency(double normalized) {
  // An edit of "Ring Freq" made in the editor: the ring modulator, the
  // editor's controls and the host's automation all follow.
  SetParameter(Grindwerk::kRingFreq, normalized, ValueDomain::kNormalized, ParamSource::kEditor);
}

void Thudmaker::PeakLevels(double& left, double& right) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  left = engine.output.PeakLeft();
  right = engine.output.PeakRight();
}

void Thudmaker::RequestPeakReset() {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  engine.output.RequestPeakReset();
}

#include "InstrumentEditorSupport.h"

#include "editor/IPopupMenu.h"

namespace edtest {

// Records every item's label and flags before answering, so tests can inspect the menu even when
// it is cancelled by a negative nextMenuChoice, which returns null.
IPopupMenu* StandInGraphics::ShowPopupMenu(IPopupMenu* menu, const Rect&) {
  menuLabels.clear();
  menuFlags.clear();
  for (int i = 0; i < menu->NItems(); ++i) {
    menuLabels.push_back(menu->ItemLabel(i));
    menuFlags.push_back(menu->GetItem(i)->flags);
  }
  if (nextMenuChoice < 0) return nullptr;
  menu->SetChosenItemIdx(nextMenuChoice);
  return menu;
}

EditedInstrument MakeEditedInstrument() {
  EditedInstrument e;
  StandInGraphics* made = nullptr;
  e.plug = std::make_unique<Thudmaker>(RecordingHost, [&made](IPlugBase* plug) {
    auto g = std::make_unique<StandInGraphics>(plug);
    made = g.get();
    return std::unique_ptr<IGraphics>(std::move(g));
  });
  e.surface = made;
  e.parts = e.plug->EditorState();
  return e;
}

int IndexOf(IGraphics& g, const IControl* c) {
  for (int i = 0; i < g.NControls(); ++i)
    if (g.GetControl(i) == c) return i;
  return -1;
}

} // namespace edtest

/*
 * Preset controls: arrow buttons and a menu that change or rename the plug-in's program, and a
 * file selector that saves or loads preset files through the instrument. Every program change is
 * followed by GwAnnounceProgramChange. It asks the host to refresh its display, then calls
 * AutomateParameter with each parameter's normalised value under the plug-in lock.
 */
#include "editor/IGwPresetControls.h"

#include "editor/IGraphics.h"
#include "editor/IGwFormat.h"
#include "editor/IGwInstrument.h"
#include "editor/IPopupMenu.h"
#include "frame/IParam.h"
#include "frame/IPlugBase.h"

#include <cstring>
#include <mutex>

void GwAnnounceProgramChange(IPlugBase* plug) {
  if (!plug) return;
  plug->RequestHostDisplayUpdate();
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  // Every parameter is passed on, so the host gets all values the new program may have changed.
  for (int i = 0; i < plug->NParams(); ++i)
    plug->AutomateParameter(i, plug->GetParam(i)->GetNormalized());
}

// ---- preset switch ----

IGwPresetSwitch::IGwPresetSwitch(IPlugBase* owner, int x, int y, const BitmapStrip& strip, int dir)
    : IContactControl(owner, x, y, strip), direction(dir) {}

void IGwPresetSwitch::OnPress(int, int, const MouseMods& mods) {
  if (plug) {
    // The right button moves ten programs at a time.
    const int step = mods.R ? 10 : 1;
    const int current = plug->GetCurrentProgram();
    plug->SelectProgram(direction == kNext ? current + step : current - step);
    GwAnnounceProgramChange(plug);
  }
  value = 1.0;
  MarkDirty(true);
}

// ---- preset menu ----

IGwPresetMenu::IGwPresetMenu(IPlugBase* owner, const Rect& bounds, const TextStyle* style,
                             const Color& fill)
    : IControl(owner, bounds), background(fill) {
  textEntryLength = 253;
  if (style)
    text = *style;
  else
    text =
        TextStyle(14, Color(255, 0, 0, 0), "Arial", TextStyle::kStyleNormal, TextStyle::kAlignNear);
}

void IGwPresetMenu::FillMenu(IPopupMenu& menu) const {
  if (!plug) return;
  menu.SetPrefix(IPopupMenu::kPrefix2);
  const int current = plug->GetCurrentProgram();
  for (int i = 0; i < plug->NPrograms(); ++i)
    menu.AddItem(plug->ProgramName(i), i == current ? IPopupMenu::kChecked : 0);
}

void IGwPresetMenu::OnPress(int, int, const MouseMods& mods) {
  if (plug && graphics) {
    // The right button renames the current program in an edit box; the left button chooses a
    // program from a popup menu.
    if (mods.R) {
      graphics->OpenTextEntry(this, text, rect, plug->ProgramName(plug->GetCurrentProgram()),
                              nullptr);
    } else {
      IPopupMenu menu;
      FillMenu(menu);
      // Only a returned pointer to this menu counts as a choice, and the index is checked against
      // the program count before use.
      if (graphics->ShowPopupMenu(&menu, rect) == &menu) {
        const int chosen = menu.GetChosenItemIdx();
        if (chosen >= 0 && chosen < plug->NPrograms()) {
          plug->SelectProgram(chosen);
          GwAnnounceProgramChange(plug);
        }
      }
    }
  }
  redrawPending = true;
  MarkDirty(true);
}

void IGwPresetMenu::AcceptEnteredText(const char* entered) {
  if (!plug) return;
  std::string name;
  // strnlen stops at kMaxNameBytes, so a longer entry is cut to that many bytes.
  if (entered) name.assign(entered, strnlen(entered, kMaxNameBytes));
  plug->StoreCurrentProgram(name.c_str());
  GwAnnounceProgramChange(plug);
  MarkDirty(false);
}

std::string IGwPresetMenu::CurrentText() const {
  if (!plug) return std::string();
  const int current = plug->GetCurrentProgram();
  // Program index 0 named "Pad" reads "01: Pad".
  std::string t = GwFormat::Int(current + 1, 2) + ": " + plug->ProgramName(current);
  if (t.size() > size_t(kMaxShownChars)) {
    size_t cut = kMaxShownChars;
    // t[cut] is the first byte dropped. While it is a continuation byte (10xxxxxx), the cut moves
    // back to the lead byte, so that character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
      --cut; // whole UTF-8 characters only
    t.resize(cut);
  }
  return t;
}

bool IGwPresetMenu::Draw(IGraphics* surface) {
  if (!surface) return false;
  if (plug) shown = CurrentText();
  surface->FillRect(background, rect);
  return surface->DrawTextFitted(text, shown.c_str(), rect);
}

// ---- file selector ----

IGwFileSelector::IGwFileSelector(IPlugBase* owner, int action, const Rect& bounds,
                                 const BitmapStrip& strip)
    : IFileSelectorControl(owner, bounds, action, strip) {}

void IGwFileSelector::OnPress(int x, int y, const MouseMods& mods) {
  // Cleared first, so that if the base press leaves no file set, nothing is saved or loaded and
  // lastResult stays false.
  file.clear();
  IFileSelectorControl::OnPress(x, y, mods);
  lastResult = false;
  auto* instrument = dynamic_cast<IGwInstrument*>(plug);
  if (!instrument || file.empty()) return;
  lastResult = fileAction == kFileSave ? instrument->SavePreset(file.c_str())
                                       : instrument->LoadPreset(file.c_str());
}

bool IGwFileSelector::Draw(IGraphics* surface) {
  // Frame 2 while the dialog is choosing, otherwise frame 1.
  return DrawStripFrame(surface, bitmap, state == kChoosing ? 2 : 1);
}

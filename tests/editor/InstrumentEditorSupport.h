#pragma once
// The instrument with its editor on a surface whose platform services are
// stand-ins (file chooser, popup menu, text entry, web links), plus lookups
// of the editor's controls by class, parameter and rectangle.
#include "EditorTestSupport.h"
#include "editor/IGraphicsLinux.h"
#include "instrument/EditorParts.h"
#include "instrument/Thudmaker.h"

#include <memory>
#include <string>
#include <vector>

namespace edtest {

class StandInGraphics : public IGraphicsLinux {
public:
  using IGraphicsLinux::IGraphicsLinux;

  // File chooser: the next path it "chooses" (empty: cancelled).
  std::string nextChosenFile;
  std::vector<int> chooserActions;
  // Popup menu: the item it "chooses" (-1: cancelled) and what it showed.
  int nextMenuChoice = -1;
  std::vector<std::string> menuLabels;
  std::vector<int> menuFlags;
  // Text entry and web links.
  IControl* textEntryControl = nullptr;
  std::string textEntryText;
  std::vector<std::string> openedAddresses;
  std::vector<bool> webAnswers; // answers in order; false once used up

  void ChooseFile(std::string& file, int action, std::string& dir, const char*) override {
    chooserActions.push_back(action);
    if (nextChosenFile.empty()) return;
    file = nextChosenFile;
    dir = nextChosenFile.substr(0, nextChosenFile.find_last_of('/') + 1);
  }
  IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const Rect&) override;
  void OpenTextEntry(IControl* control, const TextStyle&, const Rect&, const char* text,
                     IParam*) override {
    textEntryControl = control;
    textEntryText = text ? text : "";
  }
  bool OpenWebAddress(const char* address, const char*, const char*, const char*) override {
    openedAddresses.push_back(address ? address : "");
    const size_t n = openedAddresses.size() - 1;
    return n < webAnswers.size() && webAnswers[n];
  }
};

// A Thudmaker (host callback RecordingHost) whose editor uses a StandInGraphics.
struct EditedInstrument {
  std::unique_ptr<Thudmaker> plug;
  StandInGraphics* surface = nullptr;
  EditorParts* parts = nullptr;
};
EditedInstrument MakeEditedInstrument();

// Every control of class C on the surface, in list order.
template <typename C> std::vector<C*> ControlsOf(IGraphics& g) {
  std::vector<C*> out;
  for (int i = 0; i < g.NControls(); ++i)
    if (auto* c = dynamic_cast<C*>(g.GetControl(i))) out.push_back(c);
  return out;
}

// The control of class C bound to `param` (any parameter when param < 0)
// whose rectangle is `r`; null when there is none.
template <typename C> C* FindControl(IGraphics& g, int param, const Rect& r) {
  for (C* c : ControlsOf<C>(g))
    if ((param < 0 || c->ParamIdx() == param) && c->GetRect() == r) return c;
  return nullptr;
}

// The first control of class C bound to `param`.
template <typename C> C* FindBound(IGraphics& g, int param) {
  for (C* c : ControlsOf<C>(g))
    if (c->ParamIdx() == param) return c;
  return nullptr;
}

int IndexOf(IGraphics& g, const IControl* c);

} // namespace edtest

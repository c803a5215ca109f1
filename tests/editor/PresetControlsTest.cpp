// The preset row of the instrument's editor: the program list and name field,
// the arrows, and loading and saving preset files through a stand-in file
// chooser.
#include "InstrumentEditorSupport.h"

#include "editor/IGwPresetControls.h"
#include "editor/IPopupMenu.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace edtest;
using namespace Grindwerk;

namespace {

// Each test builds a fresh edited instrument whose test surface records menus, text entry requests
// and file chooser actions.
class PresetControls : public testing::Test {
protected:
  void SetUp() override {
    e = MakeEditedInstrument();
    HostLog().clear();
  }
  IGraphics& G() { return *e.surface; }
  Thudmaker& Plug() { return *e.plug; }
  // The preset menu is the first IGwPresetMenu among the surface's controls.
  IGwPresetMenu* Menu() { return ControlsOf<IGwPresetMenu>(G()).front(); }
  // A left or right click: press with the chosen button, then release with no buttons.
  void Click(int x, int y, bool right = false) {
    G().OnPress(x, y, MouseMods(!right, right));
    G().OnRelease(x, y, MouseMods());
  }
  // Host calls announcing a program change: display update, then every
  // parameter's value in index order.
  void ExpectProgramAnnounced() {
    // Automate calls (opcode 0) logged before the display update are ignored; only those after it
    // count.
    const std::vector<HostCall>& log = HostLog();
    size_t i = 0;
    while (i < log.size() && log[i].opcode != 42)
      ++i;
    ASSERT_LT(i, log.size()) << "no display update";
    std::vector<int> automated;
    // Each automate call after the display update must carry that parameter's current normalized
    // value.
    for (++i; i < log.size(); ++i)
      if (log[i].opcode == 0) {
        automated.push_back(log[i].index);
        EXPECT_NEAR(log[i].value, Plug().GetParam(log[i].index)->GetNormalized(), 1e-6);
      }
    // Exactly one automate per parameter in index order 0, 1, 2, ...; a duplicate or a missing
    // index fails either the count or the order check.
    ASSERT_EQ(automated.size(), size_t(Grindwerk::kNumParams));
    for (int p = 0; p < Grindwerk::kNumParams; ++p)
      EXPECT_EQ(automated[size_t(p)], p);
  }

  EditedInstrument e;
};

// Menu at (500, 492)-(682, 508); arrows at x 483 and 682; load and save at
// x 707 and 755, all on row 488..508.
constexpr int kMenuX = 590, kRowY = 498;

TEST_F(PresetControls, MenuListsNumberedProgramsWithTheCurrentChecked) {
  Plug().SelectProgram(4);
  // The test surface answers the next popup with index 2, so the menu selects program 2 and then
  // shows it as "03:".
  e.surface->nextMenuChoice = 2;
  Click(kMenuX, kRowY);
  const std::vector<std::string>& labels = e.surface->menuLabels;
  ASSERT_EQ(labels.size(), size_t(Plug().NPrograms()));
  for (int i = 0; i < Plug().NPrograms(); ++i) {
    char prefix[16];
    // Labels count from 1 with two digits: index 0 becomes "01: ", index 11 becomes "12: ".
    std::snprintf(prefix, sizeof(prefix), "%02d: ", i + 1);
    EXPECT_EQ(labels[size_t(i)], prefix + std::string(Plug().ProgramName(i)));
    // Only program 4, current when the menu opened, carries the check flag.
    EXPECT_EQ((e.surface->menuFlags[size_t(i)] & IPopupMenu::kChecked) != 0, i == 4) << i;
  }
  EXPECT_EQ(Plug().GetCurrentProgram(), 2);
  ExpectProgramAnnounced();
  EXPECT_EQ(Menu()->CurrentText(), "03: " + std::string(Plug().ProgramName(2)));
}

TEST_F(PresetControls, CancelledMenuChangesNothing) {
  Plug().SelectProgram(1);
  HostLog().clear();
  // No choice is queued, so the popup returns without a selection: the program stays at 1 and no
  // parameter is automated.
  Click(kMenuX, kRowY);
  EXPECT_EQ(Plug().GetCurrentProgram(), 1);
  for (const HostCall& c : HostLog())
    EXPECT_NE(c.opcode, 0);
}

TEST_F(PresetControls, NameFieldShowsAtMost32Characters) {
  const std::string forty = "A forty character long preset name ABCDE";
  ASSERT_EQ(forty.size(), 40u);
  Plug().StoreCurrentProgram(forty.c_str());
  // The "01: " prefix takes 4 of the 32 characters, leaving 28 of the 40-character name.
  EXPECT_EQ(Menu()->CurrentText(), "01: " + forty.substr(0, 28));
  EXPECT_EQ(Menu()->CurrentText().size(), 32u);
  Plug().StoreCurrentProgram("Short");
  EXPECT_EQ(Menu()->CurrentText(), "01: Short");
  // Drawing shows the current text.
  ASSERT_TRUE(G().Draw(Menu()->GetRect()));
  EXPECT_EQ(Menu()->ShownText(), "01: Short");
}

TEST_F(PresetControls, RightClickRenamesTheCurrentProgram) {
  Plug().SelectProgram(3);
  const std::string before = Plug().ProgramName(3);
  // A right click on the menu opens text entry on the menu control, prefilled with the current
  // program's name.
  Click(kMenuX, kRowY, true);
  ASSERT_EQ(e.surface->textEntryControl, Menu());
  EXPECT_EQ(e.surface->textEntryText, before);
  HostLog().clear();
  // Accepting a name renames program 3 and announces it like a program change.
  Menu()->AcceptEnteredText("My Kick");
  EXPECT_STREQ(Plug().ProgramName(3), "My Kick");
  ExpectProgramAnnounced();
  Menu()->AcceptEnteredText(""); // empty: the name stays
  EXPECT_STREQ(Plug().ProgramName(3), "My Kick");
  // At most 256 bytes of an entered text are taken.
  const std::string longName(300, 'x');
  Menu()->AcceptEnteredText(longName.c_str());
  EXPECT_EQ(std::string(Plug().ProgramName(3)), longName.substr(0, 256));
}

TEST_F(PresetControls, ArrowsStepThroughTheBankAndStopAtItsEnds) {
  struct Step {
    int x;
    bool right;
    int expected;
  };
  // Traced from program 0: previous stays at 0, next gives 1, ten on gives 11, ten back gives 1,
  // previous gives 0, and ten back from 0 stays 0; every click announces a program, even one that
  // does not move it.
  const Step steps[] = {
      {490, false, 0}, // previous at the first program: stays
      {690, false, 1}, // next
      {690, true, 11}, // ten on
      {490, true, 1},  // ten back
      {490, false, 0}, //
      {490, true, 0},  // ten back from 0: nothing
  };
  for (const Step& s : steps) {
    HostLog().clear();
    Click(s.x, kRowY, s.right);
    EXPECT_EQ(Plug().GetCurrentProgram(), s.expected);
    ExpectProgramAnnounced();
  }
  // At the last program, next leaves it unchanged.
  Plug().SelectProgram(Plug().NPrograms() - 1);
  Click(690, kRowY);
  EXPECT_EQ(Plug().GetCurrentProgram(), Plug().NPrograms() - 1);
}

// ---- preset files ----

std::string TempPath(const char* name) {
  // The process id in the name keeps files of concurrent test runs apart.
  return "/tmp/thud_editor_" + std::to_string(getpid()) + "_" + name;
}

// Normalized value of every parameter in index order, for comparing whole states.
std::vector<double> Normalized(Thudmaker& plug) {
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i)
    v.push_back(plug.GetParam(i)->GetNormalized());
  return v;
}

TEST_F(PresetControls, SaveThenLoadGivesTheSameState) {
  const std::string path = TempPath("roundtrip.gw");
  // Normalized values set through the editor path on the current program.
  const std::pair<int, double> edits[] = {{kOsc1Volume, 0.625},   {kOsc2Waveform, 7.0 / 35},
                                          {kDistoType, 5.0 / 34}, {kFilterMode2, 2.0 / 3},
                                          {kPhaserRate, 0.125},   {kOutputVolume, 0.75}};
  for (const auto& [param, v] : edits)
    Plug().SetParameterFromEditor(param, v);
  Plug().StoreCurrentProgram("Round Trip");
  // Snapshot of every parameter after the name is stored, compared later against what the load
  // restores.
  const std::vector<double> saved = Normalized(Plug());

  // The test surface hands this path to the next file dialog.
  e.surface->nextChosenFile = path;
  Click(770, kRowY); // save
  ASSERT_EQ(e.surface->chooserActions.back(), IFileSelectorControl::kFileSave);
  // File selectors in control order: index 0 loads, index 1 saves.
  auto* save = ControlsOf<IGwFileSelector>(G())[1];
  EXPECT_TRUE(save->LastResult());
  EXPECT_TRUE(std::ifstream(path).good());

  // Something else, then load what was saved.
  Plug().SelectProgram(9);
  // Program 9 must differ from the saved state, or the load would have no visible effect.
  ASSERT_NE(Normalized(Plug()), saved);
  // The load writes into the current program, 9, including its name.
  Click(720, kRowY); // load
  ASSERT_EQ(e.surface->chooserActions.back(), IFileSelectorControl::kFileOpen);
  EXPECT_TRUE(ControlsOf<IGwFileSelector>(G())[0]->LastResult());
  const std::vector<double> loaded = Normalized(Plug());
  // The values pass through the file, hence the tolerance.
  for (int i = 0; i < Grindwerk::kNumParams; ++i)
    EXPECT_NEAR(loaded[size_t(i)], saved[size_t(i)], 1e-6) << "parameter " << i;
  EXPECT_STREQ(Plug().ProgramName(9), "Round Trip");
  // The controls followed the load.
  IKnobMultiControl* volume = FindBound<IKnobMultiControl>(G(), kOsc1Volume);
  // Controls bound to a parameter follow the loaded values too.
  EXPECT_NEAR(volume->GetValue(), 0.625, 1e-6);
  std::remove(path.c_str());
}

TEST_F(PresetControls, CancelledChooserNeverRepeatsTheLastFileOperation) {
  const std::string path = TempPath("cancel.gw");
  e.surface->nextChosenFile = path;
  Click(770, kRowY); // save once
  ASSERT_TRUE(std::ifstream(path).good());
  std::remove(path.c_str());

  // An empty chosen path makes the dialog come back cancelled.
  e.surface->nextChosenFile.clear(); // the user cancels from now on
  Click(770, kRowY);
  EXPECT_FALSE(ControlsOf<IGwFileSelector>(G())[1]->LastResult());
  // A cancelled save does not reuse the earlier path.
  EXPECT_FALSE(std::ifstream(path).good()); // not written again

  const std::vector<double> before = Normalized(Plug());
  Click(720, kRowY);
  EXPECT_FALSE(ControlsOf<IGwFileSelector>(G())[0]->LastResult());
  EXPECT_EQ(Normalized(Plug()), before);
  // Three clicks opened three dialogs: the save, the cancelled save and the cancelled load.
  EXPECT_EQ(e.surface->chooserActions.size(), 3u);
}

TEST_F(PresetControls, FileButtonRedrawsOnceMoreAfterChoosing) {
  IGwFileSelector* load = ControlsOf<IGwFileSelector>(G())[0];
  EXPECT_EQ(load->GetState(), IFileSelectorControl::kIdle);
  // After the dialog returns, the button is in kChosen and reports itself dirty.
  Click(720, kRowY);
  // Chosen: reported dirty once more, then idle.
  EXPECT_EQ(load->GetState(), IFileSelectorControl::kChosen);
  EXPECT_TRUE(load->IsDirty());
  // The first MarkClean in kChosen keeps the button dirty and drops it to kIdle, so it is drawn
  // once more in its idle look.
  load->MarkClean();
  EXPECT_TRUE(load->IsDirty());
  EXPECT_EQ(load->GetState(), IFileSelectorControl::kIdle);
}

} // namespace

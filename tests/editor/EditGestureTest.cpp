// An edit from a control reaches the host, the plug-in and the editor in one
// order: begin of the gesture (press), automation, the change handler, the
// editor surface, end of the gesture (release).
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace {

// Pseudo opcodes for the log: what the plug-in and the surface heard.
constexpr int kChangeHandler = -1;
constexpr int kSurface = -2;

class LoggingPlug : public TestPlug {
public:
  void ParameterChanged(int index) override {
    TestPlug::ParameterChanged(index);
    HostLog().push_back({kChangeHandler, index, float(GetParam(index)->Value())});
  }
};

class LoggingGraphics : public HeadlessGraphics {
public:
  using HeadlessGraphics::HeadlessGraphics;
  void SetParameterFromPlug(int index, double value, bool normalized) override {
    HostLog().push_back({kSurface, index, float(value)});
    HeadlessGraphics::SetParameterFromPlug(index, value, normalized);
  }
};

// Image numbers 95xx belong to this file.
class EditGesture : public testing::Test {
protected:
  void SetUp() override {
    g.AddBackground(LoadSynthetic(g, 9500, MakeSolid(1024, 760, LICE_RGBA(0, 0, 0, 255)), 1));
    knob = new IKnobMultiControl(&plug, 100, 100, 2,
                                 LoadSynthetic(g, 9501, MakeStrip(40, 40, 128), 128));
    g.AddControl(knob);
    plug.AttachEditor(&g);
    HostLog().clear();
  }
  // The log without the host calls that have nothing to do with editing.
  static std::vector<HostCall> Heard() {
    std::vector<HostCall> out;
    for (const HostCall& c : HostLog())
      if (c.opcode == 0 || c.opcode == 43 || c.opcode == 44 || c.opcode < 0) out.push_back(c);
    return out;
  }

  LoggingPlug plug;
  LoggingGraphics g{&plug};
  IKnobMultiControl* knob = nullptr;
};

} // namespace

TEST_F(EditGesture, DragIsHeardOnceByEveryListenerInOrder) {
  g.OnPress(120, 120, MouseMods(true));
  g.OnDrag(120, 100, MouseMods(true)); // up half the height: 0.2 -> 0.325
  g.OnRelease(120, 100, MouseMods());

  const std::vector<HostCall> heard = Heard();
  const int expected[] = {43, 0, kChangeHandler, kSurface, 44};
  ASSERT_EQ(heard.size(), std::size(expected));
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].opcode, expected[i]) << i;
    EXPECT_EQ(heard[i].index, 2) << i;
  }
  for (size_t i = 1; i <= 3; ++i)
    EXPECT_NEAR(heard[i].value, 0.325f, 1e-6) << i;
  EXPECT_NEAR(knob->GetValue(), 0.325, 1e-12);
}

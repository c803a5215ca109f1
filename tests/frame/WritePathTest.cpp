// The one write path of parameter values: whoever writes (host, text entry,
// editor, program, chunk, start-up), each parameter is clamped and stored,
// then the host hears an editor edit as automation, then the change handler
// runs, then the editor surface follows: each listener once, in that order.
#include "FrameTestPlug.h"
#include "frame/IEditorSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What reached a listener: 'A' host automation, 'C' change handler (with the
// value it saw), 'S' editor surface (normalised value).
struct Event {
  char who;
  int index;
  double value;
  bool operator==(const Event& o) const {
    return who == o.who && index == o.index && std::fabs(value - o.value) < 1e-6;
  }
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.who << e.index << "=" << e.value;
}

std::vector<Event>* gLog = nullptr;

intptr_t RecordingHost(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
  if (gLog && opcode == vst::audioMasterAutomate) gLog->push_back({'A', index, double(opt)});
  return 0;
}

class RecordingSurface : public IEditorSurface {
public:
  int Width() const override { return 10; }
  int Height() const override { return 10; }
  void SetParameterFromPlug(int index, double value, bool normalized) override {
    if (!gLog) return;
    EXPECT_TRUE(normalized);
    gLog->push_back({'S', index, value});
  }
  bool OpenWindow(void*) override { return false; }
  void CloseWindow() override {}
};

// Four parameters 0..1 with defaults 0.2, 0.3, 0.4, 0.5; program slot 1
// holds 0.6, 0.7, 0.8, 0.9.
class LoggingPlug : public FrameTestPlug {
public:
  LoggingPlug() : FrameTestPlug(RecordingHost) {
    for (int i = 0; i < NParams(); ++i)
      GetParam(i)->InitDouble("p", 0.2 + 0.1 * i, 0.0, 1.0, 0.001);
    const double slot[4] = {0.6, 0.7, 0.8, 0.9};
    MakeDefaultPrograms(1, "defaults");
    MakeProgramFromValues("slot 1", slot);
    AttachEditor(&surface);
  }
  void ParameterChanged(int index) override {
    if (gLog) gLog->push_back({'C', index, GetParam(index)->Value()});
  }
  std::vector<double> Values() const {
    std::vector<double> v;
    for (int i = 0; i < NParams(); ++i)
      v.push_back(GetParam(i)->Value());
    return v;
  }
  RecordingSurface surface;
};

class WritePath : public testing::Test {
protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }

  // Chunk of one program: the header, then the given doubles.
  static std::vector<uint8_t> ProgramChunk(const std::vector<double>& values, size_t cut = 0) {
    std::vector<uint8_t> bytes(8 + 8 * values.size());
    const int32_t header[2] = {IPlugBase::kChunkMagic, IPlugBase::kChunkVersion};
    std::memcpy(bytes.data(), header, 8);
    std::memcpy(bytes.data() + 8, values.data(), 8 * values.size());
    bytes.resize(bytes.size() - cut);
    return bytes;
  }
  intptr_t SetChunk(std::vector<uint8_t> bytes) {
    return plug.Dispatch(vst::effSetChunk, 1, intptr_t(bytes.size()), bytes.data(), 0.0f);
  }
  // Every parameter in index order: the change handler, then the surface.
  static std::vector<Event> Sweep(const std::vector<double>& values) {
    std::vector<Event> events;
    for (size_t i = 0; i < values.size(); ++i) {
      events.push_back({'C', int(i), values[i]});
      events.push_back({'S', int(i), values[i]});
    }
    return events;
  }

  std::vector<Event> log;
  LoggingPlug plug;
};

struct SourceCase {
  const char* source;
  std::function<void(LoggingPlug&)> write;
  std::vector<Event> expected;
};

TEST_F(WritePath, EverySourceReachesEachListenerOnceInOrder) {
  const std::vector<double> defaults = {0.2, 0.3, 0.4, 0.5};
  const std::vector<double> slot = {0.6, 0.7, 0.8, 0.9};
  const std::vector<double> chunk = {0.15, 0.25, 0.35, 0.45};
  const std::vector<SourceCase> cases = {
      {"host set parameter",
       [](LoggingPlug& p) { p.GetAEffect()->setParameter(p.GetAEffect(), 2, 0.25f); },
       {{'C', 2, 0.25}, {'S', 2, 0.25}}},
      {"host text entry",
       [](LoggingPlug& p) {
         EXPECT_EQ(p.Dispatch(vst::effString2Parameter, 1, 0, const_cast<char*>("0.75"), 0.0f), 1);
       },
       {{'C', 1, 0.75}, {'S', 1, 0.75}}},
      {"editor",
       [](LoggingPlug& p) { p.SetParameterFromEditor(3, 0.125); },
       {{'A', 3, 0.125}, {'C', 3, 0.125}, {'S', 3, 0.125}}},
      {"program", [](LoggingPlug& p) { p.Dispatch(vst::effSetProgram, 0, 1, nullptr, 0.0f); },
       Sweep(slot)},
      {"chunk", [this, &chunk](LoggingPlug&) { EXPECT_EQ(SetChunk(ProgramChunk(chunk)), 1); },
       Sweep(chunk)},
      {"start-up", [](LoggingPlug& p) { p.Dispatch(vst::effOpen, 0, 0, nullptr, 0.0f); },
       Sweep(defaults)},
  };
  for (const SourceCase& c : cases) {
    // Every case starts from the defaults in program 0.
    for (int i = 0; i < plug.NParams(); ++i)
      plug.GetParam(i)->Set(defaults[size_t(i)]);
    log.clear();
    c.write(plug);
    EXPECT_EQ(log, c.expected) << c.source;
  }
}

TEST_F(WritePath, ValuesAreClampedBeforeAnyoneHearsOfThem) {
  vst::AEffect* fx = plug.GetAEffect();
  fx->setParameter(fx, 0, -0.5f);
  fx->setParameter(fx, 1, 1.5f);
  plug.SetParameterFromEditor(2, 3.0);
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 3, 0, const_cast<char*>("-7"), 0.0f), 1);
  EXPECT_EQ(log, (std::vector<Event>{{'C', 0, 0.0},
                                     {'S', 0, 0.0},
                                     {'C', 1, 1.0},
                                     {'S', 1, 1.0},
                                     {'A', 2, 1.0},
                                     {'C', 2, 1.0},
                                     {'S', 2, 1.0},
                                     {'C', 3, 0.0},
                                     {'S', 3, 0.0}}));
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.0, 1.0, 1.0, 0.0}));
}

TEST_F(WritePath, UnusableHostValuesChangeAndAnnounceNothing) {
  const std::vector<double> before = plug.Values();
  vst::AEffect* fx = plug.GetAEffect();
  fx->setParameter(fx, 1, std::numeric_limits<float>::quiet_NaN());
  fx->setParameter(fx, 1, std::numeric_limits<float>::infinity());
  fx->setParameter(fx, 9, 0.5f);
  plug.SetParameterFromEditor(1, std::nan(""));
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 1, 0, const_cast<char*>("nan"), 0.0f), 0);
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 9, 0, const_cast<char*>("0.5"), 0.0f), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(plug.Values(), before);
}

TEST_F(WritePath, ChunksKeepTheirReadingRules) {
  // NaN takes the parameter's default, infinities clamp.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(SetChunk(ProgramChunk({nan, inf, -inf, 0.5})), 1);
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.2, 1.0, 0.0, 0.5}));

  // Cut inside parameter 2: it reads as 0, parameter 3 keeps its value, the
  // host hears of the failure, and still every parameter is announced once.
  for (int i = 0; i < plug.NParams(); ++i)
    plug.GetParam(i)->Set(0.9);
  log.clear();
  EXPECT_EQ(SetChunk(ProgramChunk({0.1, 0.2, 0.3, 0.4}, 12)), 0);
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.1, 0.2, 0.0, 0.9}));
  EXPECT_EQ(log, Sweep({0.1, 0.2, 0.0, 0.9}));
}

} // namespace

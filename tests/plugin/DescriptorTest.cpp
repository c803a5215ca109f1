// The descriptor, fixed answers and texts as a host sees them through the
// built plug-in.
#include "support/LoadedPlugin.h"
#include "support/TableDefaults.h"

#include <gtest/gtest.h>

using namespace testhost;

namespace {
// Each test makes its own host the current one for its whole run and clears it afterwards, so no
// test is left pointing at another fixture's host.
class PluginTest : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  Host host;
  Library lib;
};
} // namespace

// Both entry points are loaded in turn and must hand back the same descriptor; only the first
// check names the entry, so a failure there shows which one differs.
TEST_F(PluginTest, DescriptorFromBothEntryPoints) {
  for (const char* entry : {"VSTPluginMain", "main"}) {
    Plugin plug(lib, entry);
    vst::AEffect* e = plug.effect();
    EXPECT_EQ(e->magic, 0x56737450) << entry;
    EXPECT_EQ(e->numParams, 105);
    EXPECT_EQ(e->numPrograms, 128);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, 0x33627469);
    EXPECT_EQ(e->version, 10502);
    // Each flag is masked out on its own, so other set bits (an editor flag, for one) do not fail
    // these checks; the chunk and mono flags below must both be clear.
    EXPECT_EQ(e->flags & vst::effFlagsCanReplacing, vst::effFlagsCanReplacing);
    EXPECT_EQ(e->flags & vst::effFlagsCanDoubleReplacing, vst::effFlagsCanDoubleReplacing);
    EXPECT_EQ(e->flags & vst::effFlagsIsSynth, vst::effFlagsIsSynth);
    EXPECT_EQ(e->flags & (vst::effFlagsProgramChunks | vst::effFlagsCanMono), 0);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    EXPECT_NE(e->process, nullptr);
  }
}

TEST_F(PluginTest, FixedOpcodeAnswers) {
  Plugin plug(lib);
  EXPECT_EQ(plug.Dispatch(vst::effIdentify), 1316373862);
  EXPECT_EQ(plug.Dispatch(vst::effGetVstVersion), 2400);
  EXPECT_EQ(plug.Dispatch(vst::effGetPlugCategory), 2);
  // Automation is answered with 1 for every index tried, including 105 and -1, which the text
  // requests below treat as out of range.
  for (int i : {0, 50, 104, 105, -1})
    EXPECT_EQ(plug.Dispatch(vst::effCanBeAutomated, i), 1);
  EXPECT_EQ(plug.Dispatch(vst::effGetVendorVersion), 0);
  // An opcode the plug-in does not know answers 0.
  EXPECT_EQ(plug.Dispatch(9999), 0);
  char name[64] = {};
  EXPECT_EQ(plug.Dispatch(vst::effGetEffectName, 0, 0, name), 1);
  EXPECT_STREQ(name, "Thudmaker 1.5 FREE");
  EXPECT_EQ(plug.Dispatch(vst::effGetVendorString, 0, 0, name), 1);
  EXPECT_STREQ(name, "Grindwerk");
  EXPECT_EQ(plug.Dispatch(vst::effGetProductString, 0, 0, name), 1);
  // The product string is empty, yet the request still answers 1; only a null buffer makes a text
  // request answer 0.
  EXPECT_STREQ(name, "");
  EXPECT_EQ(plug.Dispatch(vst::effGetEffectName, 0, 0, nullptr), 0);
}

TEST_F(PluginTest, CanDoAnswers) {
  Plugin plug(lib);
  const struct {
    const char* text;
    intptr_t answer;
  } cases[] = {
      {"receiveVstTimeInfo", 1},
      {"sendVstEvents", 1},
      {"sendVstMidiEvent", 1},
      {"receiveVstEvents", 1},
      {"receiveVstMidiEvent", 1},
      {"hasCockosExtensions", 0xBEEF0000},
      {"hasCockosViewAsConfig", 0xBEEF0000},
      {"receivevstmidievent", 0},
      {"bypass", 0},
      {"", 0},
  };
  // Matching is exact and case-sensitive: the all-lower-case spelling of a supported request
  // answers 0, as do an unknown text and an empty one.
  for (auto& c : cases)
    EXPECT_EQ(plug.Dispatch(vst::effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
  EXPECT_EQ(plug.Dispatch(vst::effCanDo, 0, 0, nullptr), 0);
}

TEST_F(PluginTest, ParameterTexts) {
  Plugin plug(lib);
  // The table defaults are loaded first, so each expected display is the default of its parameter;
  // the formats differ by parameter, from "1" to six decimals.
  LoadTableDefaults(plug);
  const struct {
    int index;
    const char* name;
    const char* display;
    const char* label;
  } cases[] = {
      {0, "Oscillator 1 On/Off", "1", ""},
      {26, "Osc2 LFO freq.", "0.000", ""},
      {41, "Osc3 LFO freq.", "0.000", "Hz"},
      {45, "Volume Env. Attack", "0.050", "s"},
      {47, "Volume Env. Sustain", "0.250", "%"},
      {61, "Bass-Layer click", "0.0", ""},
      {63, "Kick/drum transpose mode", "0", ""},
      {65, "Pitch Amount", "0.350", ""},
      {87, "Cutoff", "0.000", "Hz"},
      {91, "Filter Transition", "0.000000", ""},
      {95, "Ring Waveform", "0.0", ""},
      {104, "Output volume", "0.500", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(plug.Text(vst::effGetParamName, c.index), c.name);
    EXPECT_EQ(plug.Text(vst::effGetParamDisplay, c.index), c.display) << c.name;
    EXPECT_EQ(plug.Text(vst::effGetParamLabel, c.index), c.label) << c.name;
  }
  EXPECT_FLOAT_EQ(plug.Get(104), 0.5f);
  EXPECT_FLOAT_EQ(plug.Get(87), 0.0f);
  // Reads outside 0..104 give exactly 0, hence plain equality rather than a float comparison.
  EXPECT_EQ(plug.Get(105), 0.0f);
  EXPECT_EQ(plug.Get(-1), 0.0f);

  // Invalid indices leave the host's buffer untouched.
  for (int op : {vst::effGetParamName, vst::effGetParamDisplay, vst::effGetParamLabel}) {
    // The buffer is pre-filled so that any write for index -1 or 105 would show as a changed
    // string.
    char buf[16] = "untouched";
    plug.Dispatch(op, -1, 0, buf);
    EXPECT_STREQ(buf, "untouched");
    plug.Dispatch(op, 105, 0, buf);
    EXPECT_STREQ(buf, "untouched");
  }
}

TEST_F(PluginTest, SetParameterAndDisplay) {
  Plugin plug(lib);
  plug.Set(65, 0.35f);
  EXPECT_EQ(plug.Text(vst::effGetParamDisplay, 65), "0.350");
  plug.Set(87, 0.75f);
  EXPECT_FLOAT_EQ(plug.Get(87), 0.75f);
  // Values past the maximum clamp there; out-of-range indices are ignored.
  plug.Set(87, 1.7f);
  // 1.7 lies past the maximum, so the value read back is 1.0, and the NaN set below must keep that
  // 1.0.
  EXPECT_FLOAT_EQ(plug.Get(87), 1.0f);
  plug.Set(105, 0.3f);
  plug.Set(-5, 0.3f);
  // A host sending NaN leaves the parameter as it was.
  plug.Set(87, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(plug.Get(87), 1.0f);
}

TEST_F(PluginTest, StringToParameter) {
  Plugin plug(lib);
  // The text is parsed and clamped like a set value ("7" becomes 1.0, "-3" becomes 0.0) and still
  // answers 1; an unknown index or a null text answers 0 and sets nothing.
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 87, 0, const_cast<char*>("0.25")), 1);
  EXPECT_FLOAT_EQ(plug.Get(87), 0.25f);
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 87, 0, const_cast<char*>("7")), 1);
  EXPECT_FLOAT_EQ(plug.Get(87), 1.0f); // clamped to the maximum
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 87, 0, const_cast<char*>("-3")), 1);
  EXPECT_FLOAT_EQ(plug.Get(87), 0.0f); // and to the minimum
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 105, 0, const_cast<char*>("0.5")), 0);
  EXPECT_EQ(plug.Dispatch(vst::effString2Parameter, 87, 0, nullptr), 0);
}

TEST_F(PluginTest, VendorSpecificDisplayRequest) {
  Plugin plug(lib);
  LoadTableDefaults(plug);
  char buf[64] = "untouched";
  // Sub-request 7 formats the float argument as the display text of the parameter given as value,
  // without setting it: 0.5 on 65 gives "0.500" while 65 keeps its default 0.35, and 1.0 on
  // parameter 0 gives "1".
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 7, 65, buf, 0.5f), 0xBEEF);
  EXPECT_STREQ(buf, "0.500");
  EXPECT_FLOAT_EQ(plug.Get(65), 0.35f); // the parameter itself is unchanged
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 7, 0, buf, 1.0f), 0xBEEF);
  EXPECT_STREQ(buf, "1");
  std::strcpy(buf, "untouched");
  // An index past the parameters still answers the marker but writes nothing, while a null buffer
  // answers 0.
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 7, 300, buf, 0.5f), 0xBEEF);
  EXPECT_STREQ(buf, "untouched");
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 7, 65, nullptr, 0.5f), 0);
  // Sub-request 8 answers 0 for double parameters (all of them here).
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 8, 65), 0);
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 3, 65), 0);
}

TEST_F(PluginTest, TextsStayInsideHostBuffers) {
  Plugin plug(lib);
  // A name longer than any host buffer: the copies stop at their bounds.
  std::string longName(300, 'x');
  plug.Dispatch(vst::effSetProgramName, 0, 0, longName.data());
  unsigned char buf[512];
  std::memset(buf, 0xAA, sizeof(buf));
  plug.Dispatch(vst::effGetProgramName, 0, 0, buf);
  size_t len = std::strlen(reinterpret_cast<char*>(buf));
  // The program name is cut to 63 characters plus its terminator, so every byte from 64 onward
  // keeps the fill pattern; the indexed request obeys the same bound.
  EXPECT_EQ(len, 63u);
  for (size_t i = 64; i < sizeof(buf); ++i)
    ASSERT_EQ(buf[i], 0xAA) << i;
  std::memset(buf, 0xAA, sizeof(buf));
  EXPECT_EQ(plug.Dispatch(vst::effGetProgramNameIndexed, 0, 0, buf), 1);
  for (size_t i = 64; i < sizeof(buf); ++i)
    ASSERT_EQ(buf[i], 0xAA) << i;
  for (int op : {vst::effGetParamName, vst::effGetParamDisplay, vst::effGetParamLabel}) {
    std::memset(buf, 0xAA, sizeof(buf));
    plug.Dispatch(op, 63, 0, buf);
    // Parameter texts stay within 32 bytes, so everything from byte 32 onward must keep the fill
    // pattern.
    for (size_t i = 32; i < sizeof(buf); ++i)
      ASSERT_EQ(buf[i], 0xAA) << op;
  }
}

TEST_F(PluginTest, HostOwnedFieldsAreLeftAlone) {
  Plugin plug(lib);
  vst::AEffect* e = plug.effect();
  // The host's own fields are set before any other call, then the instance is started, changed,
  // rendered and saved, and all three values must come through unchanged.
  e->resvd1 = intptr_t(0x1234);
  e->resvd2 = intptr_t(0x5678);
  e->user = reinterpret_cast<void*>(0x9abc);
  plug.Start();
  plug.Set(3, 0.5f);
  plug.Dispatch(vst::effSetProgram, 0, 3);
  std::vector<float> l, r;
  plug.Render(l, r, 256);
  plug.GetChunk(true);
  EXPECT_EQ(e->resvd1, intptr_t(0x1234));
  EXPECT_EQ(e->resvd2, intptr_t(0x5678));
  EXPECT_EQ(e->user, reinterpret_cast<void*>(0x9abc));
}

TEST_F(PluginTest, PinPropertiesAndSpeakers) {
  Plugin plug(lib);
  vst::VstPinProperties pin{};
  // Output 0 is active and stereo, output 1 only active; a third output and any input answer 0,
  // matching the two outputs and no inputs of the descriptor.
  EXPECT_EQ(plug.Dispatch(vst::effGetOutputProperties, 0, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "Output 1");
  EXPECT_EQ(pin.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo);
  EXPECT_EQ(plug.Dispatch(vst::effGetOutputProperties, 1, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "Output 2");
  EXPECT_EQ(pin.flags, vst::kVstPinIsActive);
  EXPECT_EQ(plug.Dispatch(vst::effGetOutputProperties, 2, 0, &pin), 0);
  EXPECT_EQ(plug.Dispatch(vst::effGetInputProperties, 0, 0, &pin), 0);
  vst::VstSpeakerArrangement* in = nullptr;
  vst::VstSpeakerArrangement* out = nullptr;
  // The value argument carries the address of the input pointer and the pointer argument that of
  // the output pointer; the plug-in points both at its own arrangements, an empty one for the
  // input and a two-channel stereo one for the output.
  EXPECT_EQ(plug.Dispatch(vst::effGetSpeakerArrangement, 0, intptr_t(&in), &out), 1);
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->type, vst::kSpeakerArrEmpty);
  EXPECT_EQ(out->type, vst::kSpeakerArrStereo);
  EXPECT_EQ(out->numChannels, 2);
}

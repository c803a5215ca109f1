#pragma once
// The VST 2.4 binding of the plug-in base: the effect descriptor, the
// dispatcher, the audio and parameter callbacks, MIDI intake and the requests
// made back into the host.
#include "frame/IPlugBase.h"
#include "frame/VstAbi.h"

class IPlugVST : public IPlugBase {
public:
  // Bounds for texts copied into host buffers, including the terminator. The
  // interface's nominal sizes (8 for parameter texts, 24 for program names)
  // are too small for this instrument's names; hosts in use pass 64 bytes or
  // more, so parameter texts are bounded at 32 (the longest a parameter holds)
  // and program names at 64.
  static constexpr size_t kHostParamTextSize = 32;
  static constexpr size_t kHostProgramNameSize = 64;

  IPlugVST(vst::HostCallback host, int nParams, const char* channelIO, int nPrograms,
           const char* effectName, const char* productName, const char* vendorName,
           int vendorVersion, int uniqueId, bool doesMidi, bool isInstrument);
  ~IPlugVST() override;

  vst::AEffect* GetAEffect() { return &aEffect; }
  static IPlugVST* FromAEffect(vst::AEffect* effect);

  // Host requests.
  void BeginParameterEdit(int index) override;
  void AutomateParameter(int index, double normalized) override;
  void EndParameterEdit(int index) override;
  void RequestHostDisplayUpdate() override;
  bool IsRenderingOffline() override;
  int HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTimeInfo(TimeInfo* info) override;
  int HostIdentity() override;
  void EditorResized() override;
  void HostSpecificInit() override;
  void AttachEditor(IEditorSurface* surface) override;
  void SetLatency(int frames) override;
  bool SendMidiToHost(const IMidiMsg& msg) override;
  bool SendSysExToHost(const ISysEx& msg) override;

  // The dispatcher as the host calls it (public for the entry point and tests).
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

private:
  static intptr_t VSTDispatcher(vst::AEffect* e, int32_t opcode, int32_t index, intptr_t value,
                                void* ptr, float opt);
  static void VSTProcess(vst::AEffect* e, float** inputs, float** outputs, int32_t frames);
  static void VSTProcessReplacing(vst::AEffect* e, float** inputs, float** outputs, int32_t frames);
  static void VSTProcessDoubleReplacing(vst::AEffect* e, double** inputs, double** outputs,
                                        int32_t frames);
  static float VSTGetParameter(vst::AEffect* e, int32_t index);
  static void VSTSetParameter(vst::AEffect* e, int32_t index, float value);

  intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  const vst::VstTimeInfo* GetTimeInfo(int32_t filter);

  // ---- dispatcher (IPlugVSTDispatch.cpp) ----
  struct DispatchCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    void* ptr;
    float opt;
  };
  using OpcodeHandler = intptr_t (IPlugVST::*)(const DispatchCall& call);
  struct Route {
    int32_t opcode;
    OpcodeHandler handler;
  };
  static const Route kRoutes[];
  // The calls that run without the dispatcher's plug-in lock.
  static bool IsWindowCall(int32_t opcode, int32_t index);
  // One handler per opcode group; each answers as the dispatcher does.
  intptr_t SetupOpcode(const DispatchCall& call);     // open, rate, block size, resume, pins
  intptr_t ProgramOpcode(const DispatchCall& call);   // select, rename, program names
  intptr_t ParameterOpcode(const DispatchCall& call); // names, labels, displays, text entry
  intptr_t ChunkOpcode(const DispatchCall& call);     // get and set chunk
  intptr_t EditorOpcode(const DispatchCall& call);    // editor rectangle, window, idle, keys
  intptr_t EventOpcode(const DispatchCall& call);     // MIDI events, key names
  intptr_t IdentityOpcode(const DispatchCall& call);  // names, category, can-do, vendor
  intptr_t CanDo(const char* text) const;
  intptr_t VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt);
  bool StringToParameter(int index, const char* text);
  void ProcessEvents(const vst::VstEvents* events);
  void RefreshSpeakerArrangements();
  bool GetPinProperties(bool input, int index, vst::VstPinProperties* props);
  void SetSpeakerArrangement(const vst::VstSpeakerArrangement* arr, bool input);
  // Whether ProcessBlock may run: a sample rate, a block size and a resume.
  bool ReadyToProcess() const;
  enum class FloatMode { kReplace, kAccumulate };
  // Zeroes the host's output buffers: all of them (an unprepared instance
  // plays silence) or those of disconnected outputs (which ProcessBlock does
  // not write).
  template <typename Sample>
  void SilenceOutputs(Sample** outputs, int frames, bool disconnectedOnly);
  void ProcessFloat(float** inputs, float** outputs, int frames, FloatMode mode);
  void ProcessDouble(double** inputs, double** outputs, int frames);

  vst::HostCallback hostCallback;
  vst::AEffect aEffect{};
  vst::ERect editRect{};
  vst::VstSpeakerArrangement inputArrangement{};
  vst::VstSpeakerArrangement outputArrangement{};
  bool hostInitDone = false;
  bool active = false;
  // The chunks handed to the host by get chunk, valid until the next get
  // chunk of the same kind (set chunk reads into a buffer of its own).
  ByteChunk programScratch;
  ByteChunk bankScratch;
  // Per-call pointer tables for ProcessBlock (sized to the channel counts).
  std::vector<double*> inPtrs, outPtrs;
};

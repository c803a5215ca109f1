#pragma once
// The plug-in base: parameters, program slots and state chunks, channel
// buffers, sample rate and block size, host identity, the editor surface and
// the plug-in lock. Knows nothing of the host interface or of DSP.
//
// Threads: the host calls from its audio thread and its user-interface
// thread; every public entry takes the plug-in lock (re-entrant), so parameter
// changes, program changes and chunk transfers never overlap a block. Holds
// are kept short: while audio runs, parameter values from the host wait in
// lock-free slots for the audio callback (SetParameterFromHost), and a bank
// chunk is parsed before the lock is taken to apply it.
#include "frame/BankImage.h"
#include "frame/ByteChunk.h"
#include "frame/IMidiMsg.h"
#include "frame/IParam.h"
#include "frame/PendingParameters.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class IEditorSurface;

class IPlugBase {
public:
  static constexpr int kProgramNameSize = 259; // bytes including the terminator
  static constexpr int32_t kChunkMagic = 0x70666674;
  static constexpr int32_t kChunkVersion = 0x00010000;
  static constexpr int kMaxChunkBytes = 16 << 20; // larger host chunks are refused
  // Frames the channel buffers hold at most; a larger block size is accepted
  // and its blocks are processed in pieces of this length.
  static constexpr int kMaxBufferFrames = 4096;

  struct Program {
    bool initialized = false;
    char name[kProgramNameSize] = "empty";
    ByteChunk state;
  };

  struct InChannel {
    bool connected = false;
    double* src = nullptr;      // host (or internal) samples of the current block
    std::vector<double> buffer; // internal doubles, block-size long
  };
  struct OutChannel {
    bool connected = false;
    double* dest = nullptr;     // where ProcessBlock writes in the current block
    float* floatDest = nullptr; // host's float buffer of the current block
    std::vector<double> buffer; // internal doubles, block-size long
  };

  // channelIO: space-separated "in-out" pairs, e.g. "0-1 0-2".
  IPlugBase(int nParams, const char* channelIO, int nPrograms, const char* effectName,
            const char* productName, const char* vendorName, int vendorVersion, int uniqueId,
            bool doesMidi, bool isInstrument);
  virtual ~IPlugBase();
  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  // ---- virtual operations (slot order) ----
  virtual void ResetProcessing();
  virtual void ParameterChanged(int index);
  virtual void ProcessBlock(double** inputs, double** outputs, int frames);
  virtual void ProcessBlockFloat(float** inputs, float** outputs, int frames);
  virtual void EditorOpened() {}
  virtual void EditorClosed() {}
  virtual void Idle() {}
  virtual void ActivationChanged(bool active);
  virtual void HandleMidiMessage(const IMidiMsg& msg) { (void)msg; }
  virtual void HandleSysEx(const ISysEx& msg) { (void)msg; }
  // Writes an empty text and answers false; `text` holds at least 64 bytes.
  virtual bool MidiNoteName(int note, char* text);
  virtual bool WriteState(ByteChunk& chunk);
  virtual int ReadState(const ByteChunk& chunk, int pos);
  virtual bool StateEquals(const double* values, int first);
  virtual void OnHostIdentified() {}
  virtual void OnEditorResized() {}
  virtual void OnHostSpecificInit() {}
  virtual void OnReserved18() {}
  virtual void SetParameterFromEditor(int index, double normalized);
  virtual void BeginParameterEdit(int index) = 0;
  virtual void AutomateParameter(int index, double normalized) = 0;
  virtual void EndParameterEdit(int index) = 0;
  virtual void RequestHostDisplayUpdate() = 0;
  virtual bool IsRenderingOffline() = 0;
  virtual int HostSamplePosition() = 0;
  virtual double HostTempo() = 0;
  virtual void HostTimeSignature(int* numerator, int* denominator) = 0;
  struct TimeInfo {
    double samplePos = 0, ppqPos = 0, tempo = 0, lastBar = 0, cycleStart = 0, cycleEnd = 0;
    int numerator = 0, denominator = 0;
    bool transportPlaying = false, cycleActive = false;
  };
  virtual void HostTimeInfo(TimeInfo* info) = 0;
  virtual int HostIdentity() = 0;
  virtual int BindingKind() const { return 0; }
  virtual void EditorResized() {}
  virtual void HostSpecificInit() {}
  virtual void AttachEditor(IEditorSurface* surface);
  virtual void SetLatency(int frames);
  virtual bool SendMidiToHost(const IMidiMsg& msg) = 0;
  virtual bool SendSysExToHost(const ISysEx& msg) = 0;
  virtual void PushAllParametersToEditor();
  virtual void OnReserved38() {}
  virtual void ProgramNameChanged() {}
  // New block size (frames): the channel buffers are allocated first (at most
  // kMaxBufferFrames long), then the size is stored; when the memory cannot
  // be obtained the old size and buffers stay.
  virtual void SetBlockSize(int frames);
  // Draws editor page `page` into `pixels` (width x height words 0xAARRGGBB,
  // rows top-down). False here: a plug-in with an editor that can draw its
  // pages without a window overrides it.
  virtual bool RenderEditorPage(int page, uint32_t* pixels, int width, int height) {
    (void)page;
    (void)pixels;
    (void)width;
    (void)height;
    return false;
  }

  // ---- parameters ----
  int NParams() const { return int(params.size()); }
  // nullptr for an index outside the list.
  IParam* GetParam(int index);
  const IParam* GetParam(int index) const;

  // The one way a parameter value is written. `value` is normalised (0..1,
  // mapped through the parameter's range and shape) or real (plain).
  enum class ValueDomain { kNormalized, kReal };
  // Who writes: the host (set parameter, text entry), an editor control, a
  // program slot, a host chunk, a preset file, or the start-up sweeps.
  enum class ParamSource { kHost, kEditor, kProgram, kChunk, kPresetFile, kStartUp };
  // Under the plug-in lock, always in this order: the value is clamped to
  // [min, max] and stored; an editor edit is reported to the host as
  // automation (normalised); ParameterChanged(index) runs; the editor surface,
  // if any, follows with the normalised value. A NaN or infinite value from
  // the host or the editor changes and announces nothing; from a stored state
  // (program, chunk, preset file, start-up) NaN takes the parameter's default
  // and infinities clamp. False when nothing was stored (unknown index,
  // unusable value).
  bool SetParameter(int index, double value, ValueDomain domain, ParamSource source);
  // The plain value a stored state (program, chunk, preset file, start-up)
  // gives parameter `index`: NaN takes the default, the rest is clamped to
  // [min, max]. Any thread (the ranges never change).
  double StoredValue(int index, double plain) const;

  // ---- parameter values from the host (get and set parameter) ----
  // Any thread. While deferring (audio runs) the value waits in a lock-free
  // slot and the next ApplyPendingParameters applies it; otherwise it is
  // applied at once under the lock. NaN and infinities are ignored.
  void SetParameterFromHost(int index, double normalized);
  // Any thread, without the lock: the waiting value if one waits, else the
  // stored one (normalised); 0 for an unknown index.
  double ParameterForHost(int index) const;
  // The same as a plain value (what the parameter will hold once applied).
  double LatestValue(int index) const;
  // Under the plug-in lock: every waiting host value goes through
  // SetParameter, in index order. The audio callbacks call it at the start
  // of each block, the editor's dispatcher calls (open, idle) before they
  // draw.
  void ApplyPendingParameters();
  // Switches deferral on (audio about to run) or off (the waiting values are
  // then applied at once).
  void DeferHostParameters(bool on);

  // ---- programs ----
  int NPrograms() const { return int(programs.size()); }
  int GetCurrentProgram() const { return currentProgram; }
  void MakeDefaultPrograms(int count, const char* name);
  bool MakeProgramFromValues(const char* name, const double* values);
  void StoreCurrentProgram(const char* name);
  bool SelectProgram(int index);
  // "" for an invalid index.
  const char* ProgramName(int index) const;
  void NameForNewProgram(char* buf, size_t size) const;
  bool ProgramInitialized(int index) const;
  bool WriteBank(ByteChunk& chunk);
  int ReadBank(const ByteChunk& chunk, int pos);
  // Any thread, without the lock: the bank in `chunk` from `pos` as plain
  // values (see BankImage).
  BankImage ParseBank(const ByteChunk& chunk, int pos) const;
  // Under the lock: the parsed bank into the slots, then the current program
  // selected again; `image` is consumed. Returns its end position.
  int CommitBank(BankImage& image);
  // Reads a host chunk: bank (isBank) or single program. The host's bytes
  // are copied into a buffer of their own first (they may lie inside a chunk
  // this plug-in handed out), a bank is parsed without the lock and applied
  // in one short hold. Returns true on success.
  bool ReadChunkFromHost(const void* data, int size, bool isBank);
  // Fills `out` with header + program state or header + bank.
  bool WriteChunkForHost(ByteChunk& out, bool isBank);

  // ---- audio set-up ----
  double GetSampleRate() const { return sampleRate; }
  void SetSampleRate(double rate) { sampleRate = rate; }
  // The block size the host announced (frames).
  int GetBlockSize() const { return blockSize; }
  // Frames the channel buffers hold: the block size up to kMaxBufferFrames.
  int BufferFrames() const { return bufferFrames; }
  int NInChannels() const { return int(inChannels.size()); }
  int NOutChannels() const { return int(outChannels.size()); }
  int GetLatency() const { return latency; }

  // ---- identity ----
  const char* GetEffectName() const { return effectName; }
  const char* GetProductName() const { return productName; }
  const char* GetVendorName() const { return vendorName; }
  int GetVendorVersion() const { return vendorVersion; }
  int GetUniqueID() const { return uniqueId; }
  bool DoesMidi() const { return doesMidi; }
  bool IsInstrument() const { return isInstrument; }
  int GetHost() const { return host; }
  int GetHostVersion() const { return hostVersion; }

  IEditorSurface* GetGUI() const { return graphics; }
  std::recursive_mutex& Mutex() { return mutex; }

protected:
  // Captures the live parameters into `chunk` (appends).
  bool CaptureState(ByteChunk& chunk);
  // Reads a state record from `pos` and sets every parameter from it, in
  // index order, through SetParameter: a value cut short reads as 0 and ends
  // the record, later parameters keep their values and are announced as
  // well. Returns the new position, -1 when the record was cut short.
  int ReadParameters(const ByteChunk& chunk, int pos, ParamSource source);
  void SetHostIdentity(int hostCallback, int version) {
    host = hostCallback;
    hostVersion = version;
  }

  std::vector<IParam> params;
  std::vector<Program> programs;
  int currentProgram = 0;
  std::vector<InChannel> inChannels;
  std::vector<OutChannel> outChannels;
  std::vector<std::pair<int, int>> channelIO; // allowed (inputs, outputs) pairs
  double sampleRate = 44100.0;
  int blockSize = 0;
  int bufferFrames = 0;
  int latency = 0;
  IEditorSurface* graphics = nullptr;

private:
  char effectName[128];
  char productName[128];
  char vendorName[128];
  int vendorVersion;
  int uniqueId;
  bool doesMidi;
  bool isInstrument;
  int host = -1;
  int hostVersion = 0;
  std::recursive_mutex mutex;
  PendingParameters pending;
  std::atomic<bool> deferring{false};
};

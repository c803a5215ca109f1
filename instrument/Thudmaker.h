#pragma once
// The instrument: its parameters, 128 program slots, 64 voices, the note
// queue, the effect chain and the output stage behind the VST 2.4 binding.
//
// Threads: the host's audio thread runs ProcessBlock; its user-interface
// thread runs parameter changes, program changes and chunk transfers. All of
// them hold the plug-in lock, so the units and `settings` need no lock.
#include "editor/IGwInstrument.h"
#include "frame/IPlugVST.h"
#include "instrument/Engine.h"
#include "instrument/IdleWatch.h"
#include "instrument/NoteQueue.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IGraphics;
struct EditorParts;

class Thudmaker : public IPlugVST, public IGwInstrument {
public:
  static constexpr int kVersion = 0x00010502;  // 1.5.2
  static constexpr int kUniqueId = 0x33627469; // '3bti'
  static constexpr const char* kEffectName = "Thudmaker 1.5 FREE";
  static constexpr const char* kVendorName = "Grindwerk";
  static constexpr const char* kChannelIO = "0-1 0-2";
  static constexpr int kNumPrograms = 128;

  // Makes the editor surface the instrument builds its editor on; the default
  // is the Linux surface (tests pass a surface with stand-in platform services).
  using EditorSurfaceFactory = std::function<std::unique_ptr<IGraphics>(IPlugBase*)>;

  explicit Thudmaker(vst::HostCallback host, const EditorSurfaceFactory& makeSurface = {});
  ~Thudmaker() override;

  // Audio thread, under the plug-in lock. outputs: two arrays of `frames`.
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // Any thread; take the plug-in lock themselves.
  void ResetProcessing() override;
  void ParameterChanged(int index) override;
  void HandleMidiMessage(const IMidiMsg& msg) override;

  // Preset text files (editor thread): the live state to a file, or a file
  // into the live state and the current program slot. False when the file
  // cannot be written or opened; a failed load changes nothing.
  bool SavePreset(const char* path) override;
  bool LoadPreset(const char* path) override;

  // Last plain value seen by ParameterChanged, one per parameter in index order.
  const std::array<double, Grindwerk::kNumParams>& Settings() const { return engine.settings; }
  const VoicePool& Voices() const { return engine.voices; }
  const Grindwerk::VoiceContext& VoiceContext() const { return engine.voiceContext; }
  const Grindwerk::WaveformProvider& Waveforms() const { return engine.provider; }
  const Grindwerk::ADSR& VolumeDisplayEnvelope() const { return engine.volumeDisplayEnvelope; }
  const Grindwerk::ADSR& FilterDisplayEnvelope() const { return engine.filterDisplayEnvelope; }
  const Grindwerk::PitchEnvelope& PitchEnv() const { return engine.pitchEnvelope; }
  const OutputStage& Output() const { return engine.output; }
  const EffectChain& Effects() const { return engine.effects; }
  // Frames processed at a time (longer blocks go in pieces); 0 before any buffer exists.
  int PieceFrames() const { return pieceFrames; }
  const NoteQueue& Notes() const { return noteQueue; }

  // ---- editor (user-interface thread) ----
  IGraphics* Editor() const;
  // The editor's pages, read-outs and curve displays; null without an editor.
  EditorParts* EditorState() const { return editor.get(); }
  // Draws editor page `page` (0 synth, 1 about) as a whole into `pixels`
  // (width x height words 0xAARRGGBB, rows top-down); the page shown before
  // comes back afterwards. False without an editor, for another size or page.
  bool RenderEditorPage(int page, uint32_t* pixels, int width, int height) override;

  // ---- what the editor's own controls read and do (IGwInstrument) ----
  double LastNoteFrequency() override;
  std::string LastNoteText() override;
  void SyncRingFrequency(double normalized) override;
  void PeakLevels(double& left, double& right) override;
  void RequestPeakReset() override;

private:
  void InitParameters();
  // Renders at most the work buffers' length.
  void ProcessPiece(double* left, double* right, int frames);
  // Creates the surface, builds the editor on it and attaches it.
  void CreateEditor(const EditorSurfaceFactory& makeSurface);
  // The editor follows parameter `index`: its controls take the plain value,
  // and its value texts and curve displays are rewritten. No editor: nothing.
  void UpdateEditor(int index);
  // The value texts and curve displays of parameter `index` (the editor's
  // change listener; editor thread).
  void RewriteEditorTexts(int index);
  friend class EditorTexts;

  // Ends a skip of the chain (see IdleState).
  void Resume(bool chainOn, bool bassPath);
  // Resumes a skipped chain with the current settings (before a change).
  void WakeChain();

  // Silence: after a quiet quarter second with no voice and nothing moving,
  // the effect chain is skipped until the next note, parameter change or reset.
  struct IdleState {
    IdleWatch watch;
    bool skipping = false;
    long long skipped = 0;     // frames skipped so far
    unsigned long changes = 0; // the engine's parameter changes when the skip began
    unsigned long resets = 0;  // the chain's resets last seen
    void Wake() {
      skipping = false;
      skipped = 0;
      watch.Restart();
    }
  };
  IdleState idle;

  Engine engine;
  NoteQueue noteQueue;

  // Work buffers, at least pieceFrames long (sized by ResetProcessing).
  std::vector<double> mixLeft, mixRight, bassLayer, bassScratch;
  // Longest piece every buffer of the instrument holds (work buffers, voices,
  // effect units); longer blocks are processed in pieces.
  int pieceFrames = 0;

  // Last, so it goes first: its controls point at the instrument.
  std::unique_ptr<EditorParts> editor;
};

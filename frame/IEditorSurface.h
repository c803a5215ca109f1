#pragma once
// What the plug-in base needs from an editor surface. The editor implements it;
// the frame knows nothing else of the editor. SetParameterFromPlug comes from
// any thread under the plug-in lock; the window operations come from the
// host's editor thread without the plug-in lock (the editor takes it where it
// reads the plug-in), so the audio thread never waits for drawing.
class IEditorSurface {
public:
  virtual ~IEditorSurface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A parameter changed outside the editor (host automation, program, chunk):
  // the control bound to it follows. `normalized` tells which domain `value` is in.
  virtual void SetParameterFromPlug(int index, double value, bool normalized) = 0;
  // Opens the editor window inside the host's parent window (an X11 window id
  // on Linux); false when no window could be opened.
  virtual bool OpenWindow(void* parent) = 0;
  virtual void CloseWindow() = 0;
  // The host's editor-idle call: window events and a due redraw.
  virtual void Idle() {}
  // A key the host passes on (editor key down or up): its character, its
  // virtual key code (vst::VstVirtualKey) and modifier bits
  // (vst::VstModifierKey). True when the editor used it.
  virtual bool HostKey(int character, int virtualKey, int modifiers, bool down) {
    (void)character;
    (void)virtualKey;
    (void)modifiers;
    (void)down;
    return false;
  }
};

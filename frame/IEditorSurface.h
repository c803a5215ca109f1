#pragma once
// What the plug-in base needs from an editor surface. The editor implements it;
// the frame knows nothing else of the editor. Called on the user-interface
// thread or under the plug-in lock from the host's threads.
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
};

#pragma once
// The editor surface on Linux. Images come from the PNGs embedded in the
// module, decoded on first use and shared process-wide through the surface's
// image cache. There is no window binding yet: OpenWindow answers false,
// PresentRect succeeds without a window, and menus, dialogs, text entry and
// web links answer "cancelled". Tests replace a platform service by deriving
// and overriding the virtual operation.
//
// Threads: as IGraphics (user-interface thread); image decoding is safe from
// any thread.
#include "editor/EmbeddedImages.h"
#include "editor/IGraphics.h"
#include "editor/LiceBitmap.h"

#include <string>

class IGraphicsLinux : public IGraphics {
public:
  // Fill of the bitmap that stands in for a missing or undecodable image.
  static constexpr LICE_pixel kPlaceholderColor = 0xFF7F007F; // opaque purple
  // Size of that bitmap when the image's listed size is unknown.
  static constexpr int kPlaceholderSize = 32;
  // What ShowMessage answers: the cancel button.
  static constexpr int kMessageCancelled = 2;

  using IGraphics::IGraphics;

  bool PresentRect(const Rect& r) override;
  void CancelTextEntry() override {}
  int ShowMessage(const char* text, const char* caption, int type) override;
  IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const Rect& anchor) override;
  void OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r, const char* text,
                     IParam* param) override;
  // The folder of the running program, of this module, and the home folder.
  void GetHostFolder(std::string& folder) override;
  void GetModuleFolder(std::string& folder) override;
  void GetUserFolder(std::string& folder) override;
  void ChooseFile(std::string& file, int action, std::string& dir, const char* extensions) override;
  bool ChooseColor(Color& color, const char* prompt) override;
  bool OpenWebAddress(const char* address, const char* title, const char* confirmation,
                      const char* error) override;
  bool OpenWindow(void* parent) override;
  void CloseWindow() override {}
  void* GetWindow() override { return nullptr; }
  // The embedded PNG of `number`, decoded on first use. A file name that does
  // not end in ".png" (any case) gives no image. A number that is not embedded
  // or whose bytes are not a PNG gives a plain placeholder bitmap at the listed
  // size (kPlaceholderSize square when unknown); a body that fails to decode
  // later turns into the same placeholder. Each such failure writes one line
  // to stderr per resource number.
  LICE_IBitmap* LoadImageResource(int number, const char* fileName) override;

protected:
  // Where the PNG of a resource number comes from: the module's embedded
  // images. False when there is none.
  virtual bool FindImage(int number, EmbeddedImage& image);
};

// The Linux editor surface: embedded images decoded on first use and shared,
// a plain placeholder and one log line for an image that is missing or
// broken, and platform services that answer "cancelled" while there is no
// window.
#include "EditorTestSupport.h"

#include "editor/EmbeddedImages.h"
#include "editor/IGraphicsLinux.h"
#include "editor/IPopupMenu.h"
#include "editor/LicePngImage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace edtest;

namespace {

// A surface whose image bytes come from the test for resource numbers 97xx
// (this file's range) and from the module otherwise.
class TestImageSurface : public IGraphicsLinux {
public:
  using IGraphicsLinux::IGraphicsLinux;
  // Test-supplied image bytes by resource number, consulted before the module's own images.
  std::map<int, EmbeddedImage> images;
  // Counts every lookup, so a load served from the shared cache shows no increase.
  int lookups = 0;

protected:
  // Numbers from 9700 up never fall through to the module, so an unlisted one there is always
  // missing.
  bool FindImage(int number, EmbeddedImage& image) override {
    ++lookups;
    auto it = images.find(number);
    if (it != images.end()) {
      image = it->second;
      return true;
    }
    return number < 9700 && IGraphicsLinux::FindImage(number, image);
  }
};

// Each log message ends in one newline, so newlines count messages.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text)
    n += c == '\n';
  return n;
}

LICE_pixel PixelOf(LICE_IBitmap* bm, int x, int y) {
  return LICE_GetPixel(bm, x, y);
}

// Two loads on one surface and one on another must share one placeholder and write one log line in
// total.
TEST(LinuxSurface, MissingImageGivesAPlaceholderAndOneLogLine) {
  TestImageSurface g(nullptr);
  testing::internal::CaptureStderr();
  BitmapStrip s = g.LoadStrip(9701, "knobs/missing.png", 2);
  BitmapStrip again = g.LoadStrip(9701, "knobs/missing.png", 2);
  TestImageSurface other(nullptr);
  delete other.LoadImageResource(9701, "knobs/missing.png"); // a second surface asks again
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(s.bitmap, nullptr);
  EXPECT_EQ(s.bitmap, again.bitmap);
  EXPECT_EQ(s.W, IGraphicsLinux::kPlaceholderSize);
  EXPECT_EQ(s.H, IGraphicsLinux::kPlaceholderSize);
  EXPECT_EQ(PixelOf(s.bitmap, 5, 5), IGraphicsLinux::kPlaceholderColor);
  EXPECT_EQ(CountLines(log), 1) << log;
  EXPECT_NE(log.find("9701"), std::string::npos);
}

TEST(LinuxSurface, BytesThatAreNoPngGiveAPlaceholderOfTheListedSize) {
  static const unsigned char kJunk[] = "this is not a picture at all, just some text bytes";
  TestImageSurface g(nullptr);
  // 48 x 40 with 2 frames are the listed size; sizeof includes the trailing NUL.
  g.images[9702] = {9702, "junk.png", kJunk, kJunk + sizeof(kJunk), 48, 40, 2};
  testing::internal::CaptureStderr();
  BitmapStrip s = g.LoadStrip(9702, "junk.png", 2);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.W, 48);
  EXPECT_EQ(s.H, 40);
  // 40 rows over 2 frames give frames 20 high.
  EXPECT_EQ(s.FrameHeight(), 20);
  // The far corner is placeholder colour, so the placeholder fills the whole listed size.
  EXPECT_EQ(PixelOf(s.bitmap, 47, 39), IGraphicsLinux::kPlaceholderColor);
  EXPECT_EQ(CountLines(log), 1) << log;
}

TEST(LinuxSurface, BrokenImageBodyTurnsIntoAPlaceholderWhenFirstDrawn) {
  // A real PNG whose compressed data is cut short: the header still reads.
  const EmbeddedImage* real = FindEmbeddedImage(1305);
  ASSERT_NE(real, nullptr);
  // The first half of resource 1305's bytes.
  std::vector<unsigned char> cut(real->begin, real->begin + (real->end - real->begin) / 2);
  TestImageSurface g(nullptr, 100, 60);
  g.images[9703] = {9703, "cut.png", cut.data(), cut.data() + cut.size(), 48, 40, 2};
  testing::internal::CaptureStderr();
  BitmapStrip s = g.LoadStrip(9703, "cut.png", 2);
  const std::string beforeDraw = testing::internal::GetCapturedStderr();
  // Loading reads only the header for the size; the body waits until drawing.
  EXPECT_EQ(CountLines(beforeDraw), 0) << "nothing is decoded before it is drawn";
  auto* png = dynamic_cast<LICE_PngImage*>(s.bitmap);
  ASSERT_NE(png, nullptr);
  EXPECT_FALSE(png->Decoded());
  EXPECT_EQ(s.W, 48);
  EXPECT_EQ(s.H, 40);

  // The 48 x 40 strip drawn at 10, 10 covers pixel (20, 20) checked below.
  g.AddControl(new IBitmapControl(nullptr, 10, 10, s));
  testing::internal::CaptureStderr();
  // Drawing twice must fail the decode once and log once.
  ASSERT_TRUE(g.Draw(Rect(0, 0, 100, 60)));
  ASSERT_TRUE(g.Draw(Rect(0, 0, 100, 60)));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(png->Failed());
  EXPECT_EQ(CountLines(log), 1) << log;
  EXPECT_EQ(LICE_GetPixel(g.GetDrawBitmap(), 20, 20), IGraphicsLinux::kPlaceholderColor);
}

TEST(LinuxSurface, AFileNameThatIsNoPngGivesNoImage) {
  TestImageSurface g(nullptr);
  testing::internal::CaptureStderr();
  // The name's extension decides: resource 1305 exists, yet a .bmp name gives null and one log
  // line.
  EXPECT_EQ(g.LoadImageResource(1305, "buttons/sync_button.bmp"), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountLines(log), 1);
  // Any case of the extension is a PNG name.
  std::unique_ptr<LICE_IBitmap> upper(g.LoadImageResource(1305, "buttons/SYNC_BUTTON.PNG"));
  EXPECT_NE(upper, nullptr);
}

TEST(LinuxSurface, EmbeddedImagesDecodeOnceAndAreSharedByEverySurface) {
  TestImageSurface a(nullptr), b(nullptr);
  BitmapStrip first = a.LoadStrip(1036, "knobs/GW_Volume_Knob_50px.png", 128);
  // Lookups so far, taken after the first load.
  const int lookups = a.lookups + b.lookups;
  BitmapStrip second = b.LoadStrip(1036, "knobs/GW_Volume_Knob_50px.png", 128);
  EXPECT_EQ(first.bitmap, second.bitmap);
  EXPECT_EQ(a.lookups + b.lookups, lookups); // the second came from the cache
  EXPECT_EQ(first.W, 50);
  // 128 frames of height 50 stack to 6400 rows.
  EXPECT_EQ(first.H, 6400);
  EXPECT_EQ(first.FrameHeight(), 50);
  auto* png = dynamic_cast<LICE_PngImage*>(first.bitmap);
  ASSERT_NE(png, nullptr);
  ASSERT_NE(png->PixelPointer(), nullptr);
  EXPECT_TRUE(png->Decoded());
  EXPECT_FALSE(png->Failed());
  // One decoded copy is at least 50 * 6400 * 4 = 1,280,000 bytes.
  EXPECT_GE(IGraphics::ImageCacheBytes(), size_t(50 * 6400 * 4));
}

TEST(LinuxSurface, PlatformServicesAnswerCancelledWithoutAWindow) {
  IGraphicsLinux g(nullptr);
  // With no window, each service below returns its cancelled answer and leaves its in/out
  // arguments as they were.
  EXPECT_FALSE(g.OpenWindow(nullptr));
  EXPECT_EQ(g.GetWindow(), nullptr);
  EXPECT_FALSE(g.HasWindow());
  g.CloseWindow();
  // Presenting without a window still reports success.
  EXPECT_TRUE(g.PresentRect(Rect(0, 0, 10, 10)));
  IPopupMenu menu;
  menu.AddItem("one");
  EXPECT_EQ(g.ShowPopupMenu(&menu, Rect(0, 0, 10, 10)), nullptr);
  std::string file = "kept.gw", dir = "/kept/";
  g.ChooseFile(file, IGraphics::kFileOpen, dir, "gw bgp");
  EXPECT_EQ(file, "kept.gw");
  EXPECT_EQ(dir, "/kept/");
  EXPECT_EQ(g.ShowMessage("text", "caption", 0), IGraphicsLinux::kMessageCancelled);
  Color c(255, 1, 2, 3);
  EXPECT_FALSE(g.ChooseColor(c, "colour"));
  EXPECT_FALSE(g.OpenWebAddress("https://gw.example", "", nullptr, nullptr));
  std::string folder;
  // Both folders end with '/', so file names can be appended directly.
  g.GetModuleFolder(folder);
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  g.GetHostFolder(folder);
  EXPECT_EQ(folder.back(), '/');
}

} // namespace

// The editor as a host sees it through the built plug-in: the has-editor
// flag, the editor rectangle, no window yet, safe idle and close, and the
// plug-in's own request that draws a page into the host's buffer.
#include "editor/EmbeddedImages.h"
#include "editor/LiceDraw.h"
#include "editor/LicePng.h"
#include "support/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace testhost;

namespace {

class EditorPlugin : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }

  // Draws a page through the request; the answer and the pixels.
  intptr_t Snapshot(Plugin& plug, int page, std::vector<uint32_t>& pixels, int width = 1024,
                    int height = 760) {
    pixels.assign(size_t(width) * size_t(height), 0);
    vst::EditorSnapshot request{width, height, pixels.data()};
    return plug.Dispatch(vst::effVendorSpecific, vst::kEditorSnapshot, page, &request);
  }

  Host host;
  Library lib;
};

// Opaque pixels of frame `frame` (1-based, of `frames`) of image `number`
// placed at (x, y) that differ from the picture.
int Differences(const std::vector<uint32_t>& pixels, int number, int frames, int frame, int x,
                int y) {
  const EmbeddedImage* e = FindEmbeddedImage(number);
  if (!e) return -1;
  std::unique_ptr<LICE_MemBitmap> bm(LICE_DecodePngBytes(e->begin, size_t(e->end - e->begin)));
  if (!bm) return -1;
  const int h = bm->Height() / frames;
  int differing = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < bm->Width(); ++i) {
      const LICE_pixel src = LICE_GetPixel(bm.get(), i, (frame - 1) * h + j);
      if (LICE_GETA(src) != 255) continue;
      const uint32_t got = pixels[size_t(y + j) * 1024 + size_t(x + i)];
      differing += (got & 0xFFFFFF) != (src & 0xFFFFFF);
    }
  return differing;
}

} // namespace

TEST_F(EditorPlugin, AnnouncesAnEditorOf1024By760) {
  Plugin plug(lib);
  EXPECT_EQ(plug.effect()->flags & vst::effFlagsHasEditor, vst::effFlagsHasEditor);
  vst::ERect* rect = nullptr;
  ASSERT_EQ(plug.Dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 760);
  EXPECT_EQ(rect->right, 1024);
  EXPECT_EQ(plug.Dispatch(vst::effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(EditorPlugin, NoWindowYetAndIdleAndCloseAreSafeWithoutOne) {
  Plugin plug(lib);
  // Idle and close before any open.
  EXPECT_EQ(plug.Dispatch(vst::effEditIdle), 0);
  EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
  EXPECT_EQ(plug.Dispatch(vst::effEditIdle), 0);
  // Open answers false: there is no window binding on this platform yet.
  int parent = 0;
  EXPECT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, &parent), 0);
  EXPECT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(plug.Dispatch(vst::effEditIdle), 0);
  EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
  vst::ERect* rect = nullptr;
  EXPECT_EQ(plug.Dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
  plug.Start();
  std::vector<float> l, r;
  plug.Render(l, r, 512); // still plays
}

TEST_F(EditorPlugin, SnapshotRequestDrawsBothPages) {
  Plugin plug(lib);
  plug.Start();
  std::vector<uint32_t> synth, about;
  ASSERT_EQ(Snapshot(plug, 0, synth), 1);
  ASSERT_EQ(Snapshot(plug, 1, about), 1);
  // The tabs: the synth tab pressed (frame 2) on the synth page, the about tab
  // on the about page.
  EXPECT_EQ(Differences(synth, 1313, 2, 2, 427, 722), 0);
  EXPECT_EQ(Differences(synth, 1312, 2, 1, 512, 722), 0);
  EXPECT_EQ(Differences(about, 1313, 2, 1, 427, 722), 0);
  EXPECT_EQ(Differences(about, 1312, 2, 2, 512, 722), 0);
  // The about page shows its logo image; the synth page does not.
  EXPECT_EQ(Differences(about, 2005, 1, 1, 450, 625), 0);
  EXPECT_GT(Differences(synth, 2005, 1, 1, 450, 625), 100);
  // Every pixel is opaque.
  for (uint32_t p : synth)
    ASSERT_EQ(p >> 24, 0xFFu);
}

TEST_F(EditorPlugin, SnapshotShowsTheValuesTheHostSet) {
  Plugin plug(lib);
  plug.Start();
  std::vector<uint32_t> pixels;
  // "Pitch env. On/Off" (64): its switch at (488, 56) shows frame 2 when on.
  plug.Set(64, 1.0f);
  ASSERT_EQ(Snapshot(plug, 0, pixels), 1);
  EXPECT_EQ(Differences(pixels, 201, 2, 2, 488, 56), 0);
  plug.Set(64, 0.0f);
  ASSERT_EQ(Snapshot(plug, 0, pixels), 1);
  EXPECT_EQ(Differences(pixels, 201, 2, 1, 488, 56), 0);
}

TEST_F(EditorPlugin, SnapshotRefusesBadRequestsAndOtherRequestsKeepTheirAnswers) {
  Plugin plug(lib);
  std::vector<uint32_t> pixels;
  EXPECT_EQ(Snapshot(plug, 2, pixels), 0);           // no such page
  EXPECT_EQ(Snapshot(plug, -1, pixels), 0);          //
  EXPECT_EQ(Snapshot(plug, 0, pixels, 800, 600), 0); // another size
  vst::EditorSnapshot noPixels{1024, 760, nullptr};
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, vst::kEditorSnapshot, 0, &noPixels), 0);
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, vst::kEditorSnapshot, 0, nullptr), 0);
  // The parameter-text request and unknown indices answer as before.
  char text[64] = "";
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 7, 65, text, 0.35f), 0xBEEF);
  EXPECT_STREQ(text, "0.350");
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, 8, 65), 0);
  EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, vst::FourCC('T', 'M', 's', 'x'), 0, text), 0);
}

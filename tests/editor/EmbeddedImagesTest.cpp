// The embedded editor images: every resource number the editor loads decodes
// from the module's own bytes at its layout size and frame count.
#include "editor/EmbeddedImages.h"
#include "editor/LicePng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Row of the parameterized image test. number is the lookup key, and file is the name that
// FindEmbeddedImage must report for it.
struct ImageCase {
  int number;
  const char* file;
  int width, height, frames;
};

// The editor's image table: number, file, size of the whole strip, frames.
const ImageCase kImages[] = {
    {111, "Thudmaker_GUI_background_Free.png", 1024, 760, 1},
    {112, "Controls_Background_920x690.png", 920, 690, 1},
    {201, "switches/GW_on_off_20px.png", 20, 40, 2},
    {1001, "knobs/GW_Pitch_Knob_40px.png", 40, 5120, 128},
    {1002, "knobs/GW_Disto_Knob_40px.png", 40, 5120, 128},
    {1003, "knobs/GW_Osc_Pitch_Tune_Knob_30px.png", 30, 3840, 128},
    {1004, "knobs/GW_Osc_Pitch_Tune_Knob_30px.png", 30, 3840, 128},
    {1005, "knobs/GW_Filter_Knob_40px.png", 40, 5120, 128},
    {1006, "knobs/GW_Resonance_Knob_40px.png", 40, 5120, 128},
    {1007, "knobs/GW_Osc_Pan_Knob_30px.png", 30, 3840, 128},
    {1008, "knobs/GW_Osc_Saturation_Knob_30px.png", 30, 3840, 128},
    {1009, "knobs/GW_Osc_Volume_Knob_30px.png", 30, 3840, 128},
    {1010, "knobs/GW_LFO_Knob_30px.png", 30, 3840, 128},
    {1011, "knobs/GW_ADSR_Volume_Knob_30px.png", 30, 3840, 128},
    {1012, "knobs/GW_ADSR_Filter_Knob_30px.png", 30, 3840, 128},
    {1013, "knobs/GW_Unison_Knob_40px.png", 40, 5120, 128},
    {1014, "knobs/GW_Unison_Knob_2_states_40px.png", 40, 80, 2},
    {1017, "knobs/GW_Fm_Modulation_Knob_40px.png", 40, 5120, 128},
    {1018, "knobs/GW_ModFx_Knob_30px.png", 30, 3840, 128},
    {1019, "knobs/GW_ModFx_Amt_Knob_30px.png", 30, 3840, 128},
    {1020, "knobs/GW_Disto_BitCrash_30px.png", 30, 3840, 128},
    {1021, "knobs/GW_Disto_SmpRate_30px.png", 30, 3840, 128},
    {1022, "knobs/GW_Disto_Gate_30px.png", 30, 3840, 128},
    {1032, "knobs/GW_EQ_High_Knob_35px.png", 35, 4480, 128},
    {1033, "knobs/GW_EQ_Mid_Knob_35px.png", 35, 4480, 128},
    {1034, "knobs/GW_EQ_Low_Knob_35px.png", 35, 4480, 128},
    {1035, "knobs/GW_DumpExp_Knob_35px.png", 35, 4480, 128},
    {1036, "knobs/GW_Volume_Knob_50px.png", 50, 6400, 128},
    {1037, "knobs/GW_Dry_Wet_Knob_35px.png", 35, 4480, 128},
    {1038, "knobs/GW_Pan_Knob_35px.png", 35, 4480, 128},
    {1039, "knobs/GW_Saturation_Knob_35px.png", 35, 4480, 128},
    {1040, "knobs/GW_Global_Tune_Knob_50px.png", 50, 6400, 128},
    {1041, "knobs/GW_Bass-Layer_Knob_40px.png", 40, 5120, 128},
    {1042, "knobs/GW_ModFx_Waveform_Knob_30px.png", 30, 150, 5},
    {1043, "knobs/GW_Filter_InputDrive_Knob_30px.png", 30, 3840, 128},
    {1044, "knobs/GW_Filter_Transition_Knob_30px.png", 30, 90, 3},
    {1101, "displays/Waveform_Display_80x35_osc1.png", 94, 49, 1},
    {1102, "displays/Waveform_Display_80x35_osc2.png", 94, 49, 1},
    {1103, "displays/Waveform_Display_80x35_osc3.png", 94, 49, 1},
    {1104, "displays/Pitch_Display_150x50.png", 170, 70, 1},
    {1105, "displays/Volume_Envelope_120x45.png", 140, 65, 1},
    {1106, "displays/Filter_Envelope_120x45.png", 140, 65, 1},
    {1107, "displays/preset_display_185x20.png", 185, 20, 1},
    {1108, "displays/disto_display_110x38.png", 110, 38, 1},
    {1109, "displays/Distortion_Curve_Display_111x93.png", 127, 109, 1},
    {1110, "displays/Dump-Expand_Display_31x20.png", 50, 40, 1},
    {1111, "displays/info_display_540x30.png", 560, 50, 1},
    {1112, "displays/EQ_Frequency_Display_217x20.png", 217, 20, 1},
    {1201, "switches/Prev_WF_up_20px.png", 20, 40, 2},
    {1202, "switches/Next_WF_down_20px.png", 20, 40, 2},
    {1203, "switches/mode_on_off_48px_40px.png", 48, 40, 2},
    {1204, "switches/Prev_up_18px.png", 18, 36, 2},
    {1205, "switches/Next_down_18px.png", 18, 36, 2},
    {1206, "switches/Prev_left_20px.png", 20, 40, 2},
    {1207, "switches/Next_right_20px.png", 20, 40, 2},
    {1208, "switches/disto_mode_on_off_48px_40px.png", 48, 40, 2},
    {1209, "switches/loud_on_off_48px_40px.png", 48, 40, 2},
    {1301, "buttons/invert_button_48x40.png", 48, 40, 2},
    {1302, "buttons/filter_button_48x40.png", 48, 40, 2},
    {1303, "buttons/solo_button_48x40.png", 48, 40, 2},
    {1304, "buttons/click_button_48x40.png", 48, 40, 2},
    {1305, "buttons/sync_button_48x40.png", 48, 40, 2},
    {1306, "buttons/kick_mode_button_60x60.png", 60, 60, 2},
    {1307, "buttons/load_on_off_48x40.png", 48, 40, 2},
    {1308, "buttons/save_on_off_48x40.png", 48, 40, 2},
    {1309, "buttons/limit_on_off_48x40.png", 48, 40, 2},
    {1310, "buttons/reset_on_off_48x40.png", 48, 40, 2},
    {1311, "buttons/bypass_fx_button_84x60.png", 84, 60, 2},
    {1312, "buttons/tab_about_85x50.png", 85, 50, 2},
    {1313, "buttons/tab_synth_85x50.png", 85, 50, 2},
    {1314, "buttons/invert_filter_envelope_80x40.png", 80, 40, 2},
    {1401, "slider_handle_14px_14px.png", 14, 14, 1},
    {1402, "slider_background_82px_14px.png", 82, 14, 1},
    {1403, "slider_background_104px_14px.png", 104, 14, 1},
    {1405, "GW_Version_1_5_Free.png", 152, 72, 1},
    {1406, "bass_kick_design_tool.png", 325, 21, 1},
    {2001, "Grindwerk_logo_txt_740x450.png", 740, 450, 1},
    {2002, "GW_Free_Text.png", 810, 102, 1},
    {2003, "GW_Team_Text.png", 300, 51, 1},
    {2005, "VST_Logo.png", 125, 77, 1},
    {2008, "GW_URL_icon.png", 100, 100, 1},
    {2009, "FB_URL_icon.png", 100, 100, 1},
};

// True when frame a and frame b of a vertical strip hold the same pixels.
bool SameFrame(LICE_IBitmap* bm, int frameHeight, int a, int b) {
  // Compares the two frames row by row. Row y of frame f starts (f * frameHeight + y) * RowSpan
  // pixels into the buffer; for example, frame 1, row 3 of a 40-row frame is buffer row 43. Only
  // Width pixels of each row are compared.
  const LICE_pixel* px = bm->PixelPointer();
  const int span = bm->RowSpan();
  for (int y = 0; y < frameHeight; ++y) {
    // The row index is widened to size_t before it is multiplied by the span, so a 5120-row strip
    // does not multiply in int.
    const LICE_pixel* ra = px + size_t(a * frameHeight + y) * size_t(span);
    const LICE_pixel* rb = px + size_t(b * frameHeight + y) * size_t(span);
    // Returns false at the first row that differs.
    if (std::memcmp(ra, rb, size_t(bm->Width()) * sizeof(LICE_pixel)) != 0) return false;
  }
  return true;
}

class EmbeddedImageTest : public testing::TestWithParam<ImageCase> {};

// For each table row, the number must be found and must report its file name. The image must
// decode as PNG to exactly the listed size and split evenly into the listed frames.
TEST_P(EmbeddedImageTest, DecodesAtLayoutSizeWithWholeFrames) {
  const ImageCase& c = GetParam();
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  const char* name = nullptr;
  ASSERT_TRUE(FindEmbeddedImage(c.number, &bytes, &size, &name));
  EXPECT_STREQ(name, c.file);
  // unique_ptr frees the decoded bitmap at the end of the test; a null result means the bytes did
  // not decode.
  std::unique_ptr<LICE_MemBitmap> bm(LICE_DecodePngBytes(bytes, size));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->Width(), c.width);
  EXPECT_EQ(bm->Height(), c.height);
  // The strip's height must divide evenly by its frame count, for example 5120 / 128 = 40 rows per
  // knob frame.
  EXPECT_EQ(bm->Height() % c.frames, 0);
  // Stacked frames of a strip are pictures of different states.
  if (c.frames >= 2) {
    const int fh = bm->Height() / c.frames;
    EXPECT_FALSE(SameFrame(bm.get(), fh, 0, c.frames - 1));
    EXPECT_FALSE(SameFrame(bm.get(), fh, 0, c.frames / 2));
  }
}

// Creates one test per table row, named after its number, for example Image1003. The names stay
// distinct because CarriesExactlyTheTable checks that the numbers repeat none.
INSTANTIATE_TEST_SUITE_P(Table, EmbeddedImageTest, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<ImageCase>& param) {
                           return "Image" + std::to_string(param.param.number);
                         });

// The table maps 1003 and 1004 to the same file. The lookup must return the same byte pointer and
// size for both, and more than the 8 bytes of a PNG signature.
TEST(EmbeddedImages, TwoNumbersOfOneFileShareTheBytes) {
  const unsigned char *a = nullptr, *b = nullptr;
  size_t sa = 0, sb = 0;
  // The name out-parameter is left out of this lookup.
  ASSERT_TRUE(FindEmbeddedImage(1003, &a, &sa));
  ASSERT_TRUE(FindEmbeddedImage(1004, &b, &sb));
  EXPECT_EQ(a, b);
  EXPECT_EQ(sa, sb);
  EXPECT_GT(sa, 8u);
}

// A failed lookup must return false and leave size and name as they were before the call; both are
// preset and checked afterwards.
TEST(EmbeddedImages, UnknownNumbersAreNotFound) {
  // Numbers that the editor never loads and values outside any range.
  for (int number : {0, -1, 101, 1015, 1315, 1404, 2004, 2006, 2007, 99999}) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>("x");
    size_t size = 7;
    const char* name = "untouched";
    EXPECT_FALSE(FindEmbeddedImage(number, &bytes, &size, &name)) << number;
    EXPECT_EQ(size, 7u);
    EXPECT_STREQ(name, "untouched");
  }
}

// The module's list must have the table's count, contain only table numbers and repeat none.
// Together these make it exactly the table's set of numbers.
TEST(EmbeddedImages, CarriesExactlyTheTable) {
  size_t count = 0;
  // EmbeddedImages returns the array and writes its length through count.
  const EmbeddedImage* all = EmbeddedImages(&count);
  ASSERT_EQ(count, std::size(kImages));
  std::set<int> expected;
  for (const ImageCase& c : kImages)
    expected.insert(c.number);
  std::set<int> seen;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_TRUE(expected.count(all[i].number)) << all[i].number;
    EXPECT_TRUE(seen.insert(all[i].number).second) << "twice: " << all[i].number;
  }
}

} // namespace

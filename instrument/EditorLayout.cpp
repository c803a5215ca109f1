// The instrument's editor layout: every control of the synth page and the
// about page with its parameter, position and image, built in z-order (later
// controls paint over earlier ones). Positions are editor pixels, rectangles
// (left, top, right, bottom) with right and bottom excluded.
#include "editor/IControl.h"
#include "editor/IGwButtons.h"
#include "editor/IGwCaptionControl.h"
#include "editor/IGwCurve.h"
#include "editor/IGwModeSwitch.h"
#include "editor/IGwPresetControls.h"
#include "editor/IGwReadouts.h"
#include "instrument/EditorParts.h"
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

using namespace Grindwerk;

// The short form fits under the web icon next to the social text.
const char* const kMakerWebAddress = "https://gw.example";
const char* const kMakerWebShort = "gw.example";
const char* const kMakerSocialAddress = "https://social.gw.example/grindwerk";
const char* const kMakerSocialShort = "social.gw.example";

namespace {

// ---- images: number, file under resources/img/grindwerk/, frames ----

struct ImageEntry {
  // number is the key Builder::Strip searches for and the id handed to LoadStrip. frames is the
  // strip's frame count: 128 for continuous knobs, 2 for two-state switches and buttons, 1 for
  // still images.
  int number;
  const char* file;
  int frames;
};

// Builder::Strip searches this table in order and takes the first match, so numbers must be
// unique; row order does not matter otherwise. A number missing from the table gives an empty
// BitmapStrip. Two numbers may share one file, as 1003 and 1004 do.
const ImageEntry kImages[] = {
    {111, "Thudmaker_GUI_background_Free.png", 1},
    {112, "Controls_Background_920x690.png", 1},
    {201, "switches/GW_on_off_20px.png", 2},
    {1001, "knobs/GW_Pitch_Knob_40px.png", 128},
    {1002, "knobs/GW_Disto_Knob_40px.png", 128},
    {1003, "knobs/GW_Osc_Pitch_Tune_Knob_30px.png", 128},
    {1004, "knobs/GW_Osc_Pitch_Tune_Knob_30px.png", 128},
    {1005, "knobs/GW_Filter_Knob_40px.png", 128},
    {1006, "knobs/GW_Resonance_Knob_40px.png", 128},
    {1007, "knobs/GW_Osc_Pan_Knob_30px.png", 128},
    {1008, "knobs/GW_Osc_Saturation_Knob_30px.png", 128},
    {1009, "knobs/GW_Osc_Volume_Knob_30px.png", 128},
    {1010, "knobs/GW_LFO_Knob_30px.png", 128},
    {1011, "knobs/GW_ADSR_Volume_Knob_30px.png", 128},
    {1012, "knobs/GW_ADSR_Filter_Knob_30px.png", 128},
    {1013, "knobs/GW_Unison_Knob_40px.png", 128},
    {1014, "knobs/GW_Unison_Knob_2_states_40px.png", 2},
    {1017, "knobs/GW_Fm_Modulation_Knob_40px.png", 128},
    {1018, "knobs/GW_ModFx_Knob_30px.png", 128},
    {1019, "knobs/GW_ModFx_Amt_Knob_30px.png", 128},
    {1020, "knobs/GW_Disto_BitCrash_30px.png", 128},
    {1021, "knobs/GW_Disto_SmpRate_30px.png", 128},
    {1022, "knobs/GW_Disto_Gate_30px.png", 128},
    {1032, "knobs/GW_EQ_High_Knob_35px.png", 128},
    {1033, "knobs/GW_EQ_Mid_Knob_35px.png", 128},
    {1034, "knobs/GW_EQ_Low_Knob_35px.png", 128},
    {1035, "knobs/GW_DumpExp_Knob_35px.png", 128},
    {1036, "knobs/GW_Volume_Knob_50px.png", 128},
    {1037, "knobs/GW_Dry_Wet_Knob_35px.png", 128},
    {1038, "knobs/GW_Pan_Knob_35px.png", 128},
    {1039, "knobs/GW_Saturation_Knob_35px.png", 128},
    {1040, "knobs/GW_Global_Tune_Knob_50px.png", 128},
    {1041, "knobs/GW_Bass-Layer_Knob_40px.png", 128},
    {1042, "knobs/GW_ModFx_Waveform_Knob_30px.png", 5},
    {1043, "knobs/GW_Filter_InputDrive_Knob_30px.png", 128},
    {1044, "knobs/GW_Filter_Transition_Knob_30px.png", 3},
    {1101, "displays/Waveform_Display_80x35_osc1.png", 1},
    {1102, "displays/Waveform_Display_80x35_osc2.png", 1},
    {1103, "displays/Waveform_Display_80x35_osc3.png", 1},
    {1104, "displays/Pitch_Display_150x50.png", 1},
    {1105, "displays/Volume_Envelope_120x45.png", 1},
    {1106, "displays/Filter_Envelope_120x45.png", 1},
    {1107, "displays/preset_display_185x20.png", 1},
    {1108, "displays/disto_display_110x38.png", 1},
    {1109, "displays/Distortion_Curve_Display_111x93.png", 1},
    {1110, "displays/Dump-Expand_Display_31x20.png", 1},
    {1111, "displays/info_display_540x30.png", 1},
    {1112, "displays/EQ_Frequency_Display_217x20.png", 1},
    {1201, "switches/Prev_WF_up_20px.png", 2},
    {1202, "switches/Next_WF_down_20px.png", 2},
    {1203, "switches/mode_on_off_48px_40px.png", 2},
    {1204, "switches/Prev_up_18px.png", 2},
    {1205, "switches/Next_down_18px.png", 2},
    {1206, "switches/Prev_left_20px.png", 2},
    {1207, "switches/Next_right_20px.png", 2},
    {1208, "switches/disto_mode_on_off_48px_40px.png", 2},
    {1209, "switches/loud_on_off_48px_40px.png", 2},
    {1301, "buttons/invert_button_48x40.png", 2},
    {1302, "buttons/filter_button_48x40.png", 2},
    {1303, "buttons/solo_button_48x40.png", 2},
    {1304, "buttons/click_button_48x40.png", 2},
    {1305, "buttons/sync_button_48x40.png", 2},
    {1306, "buttons/kick_mode_button_60x60.png", 2},
    {1307, "buttons/load_on_off_48x40.png", 2},
    {1308, "buttons/save_on_off_48x40.png", 2},
    {1309, "buttons/limit_on_off_48x40.png", 2},
    {1310, "buttons/reset_on_off_48x40.png", 2},
    {1311, "buttons/bypass_fx_button_84x60.png", 2},
    {1312, "buttons/tab_about_85x50.png", 2},
    {1313, "buttons/tab_synth_85x50.png", 2},
    {1314, "buttons/invert_filter_envelope_80x40.png", 2},
    {1401, "slider_handle_14px_14px.png", 1},
    {1402, "slider_background_82px_14px.png", 1},
    {1403, "slider_background_104px_14px.png", 1},
    {1405, "GW_Version_1_5_Free.png", 1},
    {1406, "bass_kick_design_tool.png", 1},
    {2001, "Grindwerk_logo_txt_740x450.png", 1},
    {2002, "GW_Free_Text.png", 1},
    {2003, "GW_Team_Text.png", 1},
    {2005, "VST_Logo.png", 1},
    {2008, "GW_URL_icon.png", 1},
    {2009, "FB_URL_icon.png", 1},
};

// ---- text styles 1..11: colour (A, R, G, B), size, alignment; all "Arial",
// non-antialiased ----

struct StyleEntry {
  Color color;
  int size;
  int align;
};

constexpr int kCentre = TextStyle::kAlignCenter;
constexpr int kLeft = TextStyle::kAlignNear;

// Indexed by style number minus one, so Style accepts only 1 to 11; the trailing comments give
// those numbers.
const StyleEntry kStyles[] = {
    {{255, 255, 255, 255}, 13, kCentre}, // 1 section labels, value captions
    {{255, 255, 255, 255}, 13, kLeft},   // 2 distortion type and interpolation
    {{255, 160, 225, 255}, 13, kLeft},   // 3 oscillator 1 waveform name
    {{255, 160, 255, 255}, 13, kLeft},   // 4 oscillator 2 waveform name
    {{255, 160, 255, 225}, 13, kLeft},   // 5 oscillator 3 waveform name
    {{255, 255, 255, 0}, 13, kCentre},   // 6
    {{255, 255, 127, 0}, 13, kCentre},   // 7
    {{255, 255, 0, 0}, 13, kCentre},     // 8
    {{255, 255, 255, 255}, 13, kLeft},   // 9 host information line
    {{255, 255, 255, 255}, 13, kLeft},   // 10 peak read-out
    {{255, 255, 255, 255}, 15, kCentre}, // 11
};

// Builds a fresh TextStyle on each call. For example, Style(3) reads kStyles[2]: size 13,
// left-aligned, non-antialiased Arial.
TextStyle Style(int number) {
  const StyleEntry& s = kStyles[number - 1];
  return TextStyle(s.size, s.color, "Arial", TextStyle::kStyleNormal, s.align, 0,
                   TextStyle::kQualityNonAntiAliased);
}

// Every caption kind below kPlainCaption is an IGwCaptionControl format.
constexpr int kPlainCaption = -1; // ICaptionControl with its unit label
constexpr int kDb = IGwCaptionControl::kDecibels;
constexpr int kPercent = IGwCaptionControl::kPercent;
constexpr int kSemitones = IGwCaptionControl::kSemitones;
constexpr int kBipolar = IGwCaptionControl::kBipolar;
constexpr int kCentred = IGwCaptionControl::kCentred;
constexpr int kScaled = IGwCaptionControl::kScaled;
constexpr int kScaledCoarse = IGwCaptionControl::kScaledCoarse;

// x and y are the knob's top-left corner in editor pixels. image is a kImages number; rows with 0
// rely on the caller passing an image to Builder::Knob.
struct KnobRow {
  int param;
  int x, y;
  int image;
};
struct LabelRow {
  const char* text;
  Rect r;
};
// unit and scale reach only IGwCaptionControl; rows of kind kPlainCaption ignore them, because
// Builder::Caption does not pass them to ICaptionControl.
struct CaptionRow {
  int param;
  Rect r;
  int kind; // kPlainCaption or an IGwCaptionControl kind
  const char* unit;
  double scale;
};

// ---- oscillator 1; oscillators 2 and 3 move down by 145 and 290 pixels and
// use the parameters 15 and 30 further on ----

constexpr int kOscRowHeight = 145;
// Derived from the distance between the first two oscillators' ids. Oscillator n uses the
// oscillator 1 id plus n times this stride, so all three oscillators must keep the same parameter
// order. For example, oscillator 3 (index 2) moves down 290 pixels and adds twice the stride.
constexpr int kOscParamStride = kOsc2On - kOsc1On;

// Row order matters: BuildOscillator adds rows 0 to 2, then switches, then rows 3 and 4, then the
// filter fader, then the rest. Moving a row changes its z-order and the switches it is grouped
// with.
const KnobRow kOscKnobs[] = {
    {kOsc1Pitch, 88, 146, 1003},       {kOsc1Tune, 138, 146, 1004},
    {kOsc1LfoFreq, 203, 146, 1010},    {kOsc1FilterCutoff, 248, 96, 1005},
    {kOsc1FilterRezo, 303, 96, 1006},  {kOsc1Pan, 353, 146, 1007},
    {kOsc1Saturation, 393, 146, 1008}, {kOsc1Volume, 433, 146, 1009},
    {kOsc1LfoRing, 353, 81, 1010},     {kOsc1LfoTune, 393, 81, 1010},
    {kOsc1LfoFilter, 433, 81, 1010},
};
// Labels wider than a knob's 60 pixels ("Resonance") get the room they need.
const LabelRow kOscLabels[] = {
    {"Pitch", {73, 132, 133, 148}},      {"Tune", {123, 132, 183, 148}},
    {"LFO freq.", {188, 132, 248, 148}}, {"Cutoff", {238, 81, 298, 97}},
    {"Resonance", {288, 81, 358, 97}},   {"Ampl.", {338, 68, 398, 84}},
    {"Freq.", {378, 68, 438, 84}},       {"Filter", {418, 68, 478, 84}},
    {"Pan", {338, 133, 398, 149}},       {"Sat", {378, 133, 438, 149}},
    {"Vol", {418, 133, 478, 149}},
};
// The cutoff and resonance captions sit 40 pixels under their knobs' tops, because those knobs are
// 50 pixels higher than the pitch row. Their labels and captions have different rectangles.
const CaptionRow kOscCaptions[] = {
    {kOsc1Pitch, {73, 176, 133, 192}, kSemitones, "", 1.0},
    {kOsc1Tune, {123, 176, 183, 192}, kBipolar, "", 1.0},
    {kOsc1LfoFreq, {188, 176, 248, 192}, kScaled, "Hz", 20.0},
    {kOsc1Pan, {338, 176, 398, 192}, kCentred, "", 1.0},
    {kOsc1Saturation, {378, 176, 438, 192}, kPercent, "", 1.0},
    {kOsc1Volume, {418, 176, 478, 192}, kDb, "", 1.0},
    {kOsc1FilterCutoff, {238, 136, 298, 152}, kPlainCaption, "", 1.0},
    {kOsc1FilterRezo, {293, 136, 353, 152}, kPlainCaption, "", 1.0},
    {kOsc1LfoRing, {338, 111, 398, 127}, kPlainCaption, "", 1.0},
    {kOsc1LfoTune, {378, 111, 438, 127}, kPlainCaption, "", 1.0},
    {kOsc1LfoFilter, {418, 111, 478, 127}, kPlainCaption, "", 1.0},
};

// ---- volume envelope; the filter envelope moves right by 205 pixels and
// uses the parameters 5 further on ----

constexpr int kEnvelopeShift = 205;
// Adding this stride to a volume-envelope id gives the matching filter-envelope id; BuildEnvelope
// adds it to every knob and caption row.
constexpr int kEnvelopeParamStride = kFilterEnvAttack - kVolumeEnvAttack;

// Image 0 in each row is never used: BuildEnvelope always passes 1011 or 1012, and Builder::Knob
// takes a non-zero override.
const KnobRow kEnvelopeKnobs[] = {
    {kVolumeEnvAttack, 87, 583, 0},    {kVolumeEnvDecay, 133, 583, 0},
    {kVolumeEnvSustain, 179, 583, 0},  {kVolumeEnvRelease, 225, 583, 0},
    {kVolumeEnvDuration, 225, 519, 0},
};
const LabelRow kEnvelopeLabels[] = {
    {"Attack", {72, 570, 132, 586}},    {"Decay", {118, 570, 178, 586}},
    {"Sustain", {164, 570, 224, 586}},  {"Release", {210, 570, 270, 586}},
    {"Duration", {210, 506, 270, 522}},
};
// Attack, decay and release times, rewritten by the parameter changes.
const Rect kEnvelopeTimeRects[EditorParts::kEnvelopeTimes] = {
    {72, 613, 132, 629}, {118, 613, 178, 629}, {210, 613, 270, 629}};
// Only sustain and duration get captions. The attack, decay and release values appear in the text
// controls at kEnvelopeTimeRects.
const CaptionRow kEnvelopeCaptions[] = {
    {kVolumeEnvSustain, {164, 613, 224, 629}, kPercent, "", 1.0},
    {kVolumeEnvDuration, {210, 549, 270, 565}, kScaled, "s", 5.0},
};

// ---- the other sections ----

const KnobRow kPitchKnobs[] = {
    {kPitchAmount, 488, 139, 1001},
    {kPitchDuration, 538, 139, 1001},
    {kPitchPower, 588, 139, 1001},
    {kPitchDown, 638, 139, 1001},
};
const LabelRow kPitchLabels[] = {
    {"Amount", {478, 130, 538, 146}},
    {"Duration", {528, 130, 588, 146}},
    {"Power", {578, 130, 638, 146}},
    {"Down", {628, 130, 688, 146}},
};
const CaptionRow kPitchCaptions[] = {
    {kPitchAmount, {478, 176, 538, 192}, kPlainCaption, "", 1.0},
    {kPitchDuration, {528, 176, 588, 192}, kPlainCaption, "", 1.0},
    {kPitchPower, {578, 176, 638, 192}, kPlainCaption, "", 1.0},
    {kPitchDown, {628, 176, 688, 192}, kPlainCaption, "", 1.0},
};

// Two-line labels are as tall as their two lines (down to the knobs' tops).
const KnobRow kUnisonKnobs[] = {
    {kUnisonVoices, 633, 554, 1014},
    {kUnisonDetune, 683, 554, 1013},
    {kFmAmount, 583, 554, 1017},
};
const LabelRow kUnisonLabels[] = {
    {"Unison\nVoices", {623, 524, 683, 554}},
    {"Unison\nDetune", {673, 524, 733, 554}},
    {"FM\ncarrier", {573, 524, 633, 554}},
};
// Unison voices has no caption row: BuildUnisonAndFm puts a text control at the same spot under
// the voices knob and keeps it in parts.unisonVoices.
const CaptionRow kUnisonCaptions[] = {
    {kUnisonDetune, {673, 594, 733, 610}, kPlainCaption, "", 1.0},
    {kFmAmount, {573, 594, 633, 610}, kPlainCaption, "", 1.0},
};

// Cutoff and transition have no caption rows. BuildFilter adds text controls for them at caption
// height and keeps them in parts.cutoff and parts.transition.
const KnobRow kFilterKnobs[] = {
    {kFilterInputDrive, 501, 243, 1043},
    {kFilterCutoff, 551, 233, 1005},
    {kFilterResonance, 606, 233, 1006},
    {kFilterTransition, 666, 243, 1044},
};
const LabelRow kFilterLabels[] = {
    {"In-Drive", {486, 228, 546, 244}},
    {"Cutoff", {541, 220, 601, 236}},
    {"Resonance", {591, 220, 661, 236}},
    {"Transition", {651, 228, 711, 244}},
};
const CaptionRow kFilterCaptions[] = {
    {kFilterInputDrive, {486, 273, 546, 289}, kPlainCaption, "", 1.0},
    {kFilterResonance, {596, 273, 656, 289}, kPlainCaption, "", 1.0},
};

// The ring waveform knob uses image 1042, which has 5 frames, and has no caption row. Its value
// text is parts.ringWaveform, added in BuildModulationEffects.
const KnobRow kModFxKnobs[] = {
    {kRingAmount, 750, 291, 1019},   {kRingFreq, 730, 233, 1018},
    {kRingWaveform, 780, 233, 1042}, {kPhaserAmount, 885, 291, 1019},
    {kPhaserRate, 865, 233, 1018},   {kPhaserFeedback, 915, 233, 1018},
};
const LabelRow kModFxLabels[] = {
    {"Rate", {715, 220, 775, 236}},   {"Waveform", {765, 220, 825, 236}},
    {"Amount", {735, 278, 795, 294}}, {"Rate", {850, 220, 910, 236}},
    {"Feedb.", {900, 220, 960, 236}}, {"Amount", {870, 278, 930, 294}},
};
// Units and scales go to IGwCaptionControl unchanged: 4000 with kScaledCoarse for the ring rate,
// 10 with kScaled for the phaser rate.
const CaptionRow kModFxCaptions[] = {
    {kRingFreq, {715, 263, 775, 279}, kScaledCoarse, "Hz", 4000.0},
    {kPhaserRate, {850, 263, 910, 279}, kScaled, "Hz", 10.0},
    {kRingAmount, {735, 321, 795, 337}, kPlainCaption, "", 1.0},
    {kPhaserAmount, {870, 321, 930, 337}, kPlainCaption, "", 1.0},
    {kPhaserFeedback, {900, 263, 960, 279}, kPlainCaption, "", 1.0},
};

// These knobs have no caption rows. BuildDistortion adds text controls under them and keeps them
// in parts.bitDepth, parts.effectiveRate and parts.gate.
const KnobRow kDistortionKnobs[] = {
    {kBitCrushQuantize, 490, 434, 1020},
    {kSampleRateReduction, 534, 434, 1021},
    {kGateCrack, 578, 434, 1022},
};
// The three knob columns are 44 pixels apart, narrower than their texts: the
// outer labels and values sit a few pixels outward so neighbours do not touch.
const LabelRow kDistortionLabels[] = {
    {"Distortion Curve", {678, 465, 786, 481}},
    {"Amount", {612, 409, 672, 425}},
    {"BitCrash", {469, 420, 529, 436}},
    {"SmpRate", {523, 420, 583, 436}},
    {"Gate", {563, 420, 623, 436}},
};

// No caption rows. BuildEqualizer puts a gain text 50 pixels apart under each of the first three
// knobs, and the dump/expand text under the fourth.
const KnobRow kEqKnobs[] = {
    {kEqBass, 748, 558, 1034},
    {kEqMid, 798, 558, 1033},
    {kEqHigh, 848, 558, 1032},
    {kDumpExpand, 905, 558, 1035},
};
const LabelRow kEqLabels[] = {
    {"Bass", {735, 544, 795, 560}},
    {"Mid", {785, 544, 845, 560}},
    {"High", {835, 544, 895, 560}},
    {"Dump/Exp.", {892, 544, 952, 560}},
};

// The volume knob uses a 50-pixel image, so it starts 8 pixels higher than its neighbours. Its
// label and caption sit higher and lower than theirs.
const KnobRow kOutputKnobs[] = {
    {kOutputPan, 748, 653, 1038},
    {kOutputSaturation, 798, 653, 1039},
    {kDryWet, 848, 653, 1037},
    {kOutputVolume, 898, 645, 1036},
};
const LabelRow kOutputLabels[] = {
    {"Pan", {735, 639, 795, 655}},
    {"Sat", {785, 639, 845, 655}},
    {"Dry/Wet", {835, 639, 895, 655}},
    {"Volume", {893, 628, 953, 644}},
};
const CaptionRow kOutputCaptions[] = {
    {kOutputPan, {735, 688, 795, 704}, kCentred, "", 1.0},
    {kOutputSaturation, {785, 688, 845, 704}, kPercent, "", 1.0},
    {kDryWet, {835, 688, 895, 704}, kPercent, "", 1.0},
    {kOutputVolume, {893, 695, 953, 711}, kDb, "", 1.0},
};

// Moves both corners, so width and height are kept. For example, shifting the first envelope time
// rectangle by 205 gives (277, 613, 337, 629).
Rect Shifted(const Rect& r, int dx, int dy) {
  return Rect(r.L + dx, r.T + dy, r.R + dx, r.B + dy);
}

// Appends controls to the surface and records each in the current page.
class Builder {
public:
  // g is bound to *editorParts.surface here, so the surface must exist before the Builder is made.
  // The Builder keeps references, so the instrument and the parts must outlive it.
  Builder(Thudmaker& instrument, EditorParts& editorParts)
      : plug(instrument), parts(editorParts), g(*editorParts.surface) {}

  // Every Add records the control under the page current at that moment. Only BuildAboutPage
  // changes it, so everything added before goes on the synth page.
  int page = IGwPages::kSynth;

  // Records AddControl's return value under the current page; BuildEditorLayout later passes those
  // values to GetControl. Returns the control itself so callers can keep a pointer to it.
  template <typename C> C* Add(C* control) {
    parts.pages.Add(page, g.AddControl(control));
    return control;
  }

  // A linear search through kImages. Each call calls LoadStrip again, even for a number used
  // before, such as 1010 on several knobs. An unknown number skips LoadStrip and returns an empty
  // strip.
  BitmapStrip Strip(int number) {
    for (const ImageEntry& e : kImages)
      if (e.number == number) return g.LoadStrip(e.number, e.file, e.frames);
    return BitmapStrip();
  }

  IBitmapControl* Image(int number, int x, int y) {
    return Add(new IBitmapControl(&plug, x, y, Strip(number)));
  }
  ISwitchControl* Switch(int param, int x, int y, int image) {
    return Add(new ISwitchControl(&plug, x, y, Strip(image), param));
  }
  // dx and dy move the knob and dp moves its parameter; a non-zero image replaces the row's. For
  // example, oscillator 2's pitch knob is placed at (88, 291) with kOsc1Pitch plus one stride.
  void Knob(const KnobRow& k, int dx = 0, int dy = 0, int dp = 0, int image = 0) {
    Add(new IKnobMultiControl(&plug, k.x + dx, k.y + dy, k.param + dp,
                              Strip(image ? image : k.image), kKnobGearing));
  }
  ITextControl* Text(const char* text, const Rect& r, int style = 1) {
    return Add(new ITextControl(&plug, r, Style(style), text));
  }
  void Label(const LabelRow& l, int dx = 0, int dy = 0) { Text(l.text, Shifted(l.r, dx, dy)); }
  // Every caption uses style 1; the offsets work as in Knob.
  void Caption(const CaptionRow& c, int dx = 0, int dy = 0, int dp = 0) {
    const Rect r = Shifted(c.r, dx, dy);
    if (c.kind == kPlainCaption)
      Add(new ICaptionControl(&plug, r, c.param + dp, Style(1), true));
    else
      Add(new IGwCaptionControl(&plug, c.param + dp, Style(1), c.kind, c.unit, r, c.scale));
  }
  // The samples point into EditorParts' buffers, and count is their size when the layout is built.
  // gradient is true only for the distortion transfer curve.
  IGwCurve* Curve(const double* samples, int count, bool gradient, const Rect& r) {
    return Add(new IGwCurve(&plug, samples, count, gradient, r));
  }
  // A horizontal fader over its track image, both at (x, y).
  void Fader(int param, int x, int y, int track, int travel) {
    Image(track, x, y);
    Add(new IFaderControl(&plug, x, y, travel, param, Strip(1401)));
  }
  // Pairs of these on one parameter make the previous and next arrows. wrap is true only for the
  // filter modes and the distortion interpolation.
  void ModeSwitch(int param, int x, int y, int image, int positions, bool wrap, int direction) {
    Add(new IGwModeSwitch(&plug, x, y, Strip(image), param, positions, wrap, direction));
  }

  // Taking the array by reference lets N be deduced, so each table is walked whole with no
  // offsets.
  template <typename T, size_t N> void Knobs(const T (&rows)[N]) {
    for (const T& k : rows)
      Knob(k);
  }
  template <typename T, size_t N> void Labels(const T (&rows)[N]) {
    for (const T& l : rows)
      Label(l);
  }
  template <typename T, size_t N> void Captions(const T (&rows)[N]) {
    for (const T& c : rows)
      Caption(c);
  }

  Thudmaker& plug;
  EditorParts& parts;
  IGraphics& g;

private:
  // Passed to every IKnobMultiControl the Builder creates.
  static constexpr double kKnobGearing = 4.0;
};

// The display image goes first so the curve, whose rectangle lies inside it, paints on top. The
// curve is kept in parts.pitchCurve.
void BuildPitchEnvelope(Builder& b) {
  EditorParts& p = b.parts;
  b.Image(1104, 498, 68);
  p.pitchCurve = b.Curve(p.pitch.data(), int(p.pitch.size()), false, Rect(510, 80, 656, 126));
  b.Switch(kPitchEnvOn, 488, 56, 201);
  b.Knobs(kPitchKnobs);
  b.Labels(kPitchLabels);
  b.Captions(kPitchCaptions);
}

// osc runs from 0 to 2. Rows move down by kOscRowHeight times osc and parameters by
// kOscParamStride times osc. The filter-envelope invert switch adds osc instead, so its three ids
// are consecutive. Controls are added in an interleaved order that sets what paints over what.
void BuildOscillator(Builder& b, int osc) {
  static const char* const kInitialNames[EditorParts::kOscillators] = {"waveform1", "waveform2",
                                                                       "waveform3"};
  EditorParts& p = b.parts;
  const int dy = kOscRowHeight * osc, dp = kOscParamStride * osc;
  b.Switch(kOsc1On + dp, 78, 56 + dy, 201);
  b.Image(1101 + osc, 81, 75 + dy);
  p.waveformCurve[osc] = b.Curve(p.waveform[osc].data(), int(p.waveform[osc].size()), false,
                                 Rect(89, 86 + dy, 167, 115 + dy));
  // Styles 3, 4 and 5 give each oscillator's waveform name its own colour.
  p.waveformName[osc] = b.Text(kInitialNames[osc], Rect(88, 119 + dy, 188, 135 + dy), 3 + osc);
  const int positions = WaveformProvider::kWaveformCount;
  // Both arrows drive the same waveform parameter with kWaveformCount positions and no wrap; one
  // steps back and one forward.
  b.ModeSwitch(kOsc1Waveform + dp, 173, 81 + dy, 1201, positions, false, IGwModeSwitch::kPrevious);
  b.ModeSwitch(kOsc1Waveform + dp, 173, 100 + dy, 1202, positions, false, IGwModeSwitch::kNext);
  for (int i = 0; i < 3; ++i) // pitch, tune, LFO frequency
    b.Knob(kOscKnobs[i], 0, dy, dp);
  b.Switch(kOsc1InvertWaveform + dp, 193, 81 + dy, 1301);
  b.Switch(kOsc1InvertFilterEnv + osc, 254, 166 + dy, 1314);
  for (int i = 3; i < 5; ++i) // cutoff, resonance
    b.Knob(kOscKnobs[i], 0, dy, dp);
  b.Fader(kOsc1FilterType + dp, 253, 151 + dy, 1402, 82);
  for (size_t i = 5; i < std::size(kOscKnobs); ++i) // pan, saturation, volume, LFO amounts
    b.Knob(kOscKnobs[i], 0, dy, dp);
  for (const LabelRow& l : kOscLabels)
    b.Label(l, 0, dy);
  for (const CaptionRow& c : kOscCaptions)
    b.Caption(c, 0, dy, dp);
}

// With filter set, the section moves right by kEnvelopeShift and its parameters by
// kEnvelopeParamStride, and uses images 1106 and 1012 instead of 1105 and 1011. Both calls read
// the same row tables.
void BuildEnvelope(Builder& b, bool filter) {
  EditorParts& p = b.parts;
  const int dx = filter ? kEnvelopeShift : 0, dp = filter ? kEnvelopeParamStride : 0;
  b.Image(filter ? 1106 : 1105, 76 + dx, 505);
  auto& samples = filter ? p.filter : p.volume;
  IGwCurve* curve =
      b.Curve(samples.data(), int(samples.size()), false, Rect(88 + dx, 519, 204 + dx, 559));
  curve->SetScale(40.0, 40.0); // 0..1 spans the 40 pixels above the bottom line
  (filter ? p.filterCurve : p.volumeCurve) = curve;
  for (const KnobRow& k : kEnvelopeKnobs)
    b.Knob(k, dx, 0, dp, filter ? 1012 : 1011);
  for (const LabelRow& l : kEnvelopeLabels)
    b.Label(l, dx);
  // times points at the chosen array of kEnvelopeTimes text pointers. Each starts as "0.0 s" at
  // the shifted kEnvelopeTimeRects.
  ITextControl** times = filter ? p.filterTimes : p.volumeTimes;
  for (int i = 0; i < EditorParts::kEnvelopeTimes; ++i)
    times[i] = b.Text("0.0 s", Shifted(kEnvelopeTimeRects[i], dx, 0));
  for (const CaptionRow& c : kEnvelopeCaptions)
    b.Caption(c, dx, 0, dp);
}

void BuildUnisonAndFm(Builder& b) {
  b.Knobs(kUnisonKnobs);
  b.Labels(kUnisonLabels);
  b.parts.unisonVoices = b.Text("voices", Rect(623, 594, 683, 610));
  b.Captions(kUnisonCaptions);
}

void BuildTranspose(Builder& b) {
  // The knob row is built inline because this section has a single knob. Image 1040 is the
  // 50-pixel tune knob.
  b.Knob({kGlobalTranspose, 503, 529, 1040});
  b.Switch(kKickDrumMode, 498, 603, 1306);
  b.Text("Global Transpose", Rect(468, 512, 588, 528));
  b.Text("Note Base Freq.", Rect(483, 582, 573, 598));
  // As wide as the section: "50175.4Hz [G10]" for the highest note, transposed up.
  b.parts.note = b.Add(new IGwNoteText(&b.plug, Style(1), Rect(474, 636, 582, 652), "0.0 Hz (-)"));
}

// Filter routing, solo and the click button are stacked at x 685, 21 pixels apart (633, 654, 675).
// The click button drives kBassLayerClick.
void BuildBassLayer(Builder& b) {
  b.Text("Bass-Layer", Rect(616, 633, 686, 649));
  b.Knob({kBassLayerAmount, 633, 648, 1041});
  b.Caption({kBassLayerAmount, {623, 688, 683, 704}, kPlainCaption, "", 1.0});
  b.Switch(kBassLayerToFilter, 685, 633, 1302);
  b.Switch(kBassLayerSolo, 685, 654, 1303);
  b.Add(new IGwClickButton(&b.plug, 685, 675, b.Strip(1304), kBassLayerClick));
}

void BuildFilter(Builder& b) {
  EditorParts& p = b.parts;
  b.Switch(kFilterOn, 488, 201, 201);
  b.Knobs(kFilterKnobs);
  b.Fader(kFilterType, 546, 292, 1403, 104);
  // Both filter mode switches have 4 positions, wrap, and step only forward, so repeated clicks
  // cycle through the modes.
  b.ModeSwitch(kFilterMode1, 491, 289, 1203, 4, true, IGwModeSwitch::kNext);
  b.ModeSwitch(kFilterMode2, 656, 289, 1203, 4, true, IGwModeSwitch::kNext);
  b.Labels(kFilterLabels);
  b.Captions(kFilterCaptions);
  // Placeholder texts for values with no caption control. They are kept in parts so they can be
  // rewritten later.
  p.cutoff = b.Text("cutoff", Rect(541, 273, 601, 289));
  p.transition = b.Text("transition", Rect(651, 273, 711, 289));
  p.modeOne = b.Text("fmode1", Rect(485, 313, 545, 329));
  p.modeTwo = b.Text("fmode2", Rect(650, 313, 710, 329));
  // As wide as the fader: the two shares need more than a knob's width.
  p.filterType = b.Text("type fader", Rect(546, 313, 650, 329));
}

void BuildModulationEffects(Builder& b) {
  b.Switch(kModFxOn, 725, 201, 201);
  b.Knobs(kModFxKnobs);
  // The sync button is given no parameter id, unlike the switches around it.
  b.Add(new IGwSyncButton(&b.plug, 810, 301, b.Strip(1305)));
  b.Labels(kModFxLabels);
  b.parts.ringWaveform = b.Text("ring form", Rect(765, 263, 825, 279));
  b.Captions(kModFxCaptions);
}

void BuildDistortion(Builder& b) {
  EditorParts& p = b.parts;
  b.Switch(kDistoOn, 488, 347, 201);
  b.Image(1108, 481, 364);
  // Two curves: the shaped output in the small display, and the transfer curve, the only one drawn
  // with a gradient, in the larger display.
  p.shapedCurve = b.Curve(p.shaped.data(), int(p.shaped.size()), false, Rect(487, 370, 585, 397));
  b.Image(1109, 669, 361);
  p.transferCurve =
      b.Curve(p.transfer.data(), int(p.transfer.size()), true, Rect(678, 371, 786, 460));
  b.Knob({kDistortion, 622, 424, 1002});
  const int types = Distortion::kCurveCount;
  // Previous and next arrows both drive kDistoType over kCurveCount positions without wrap. The
  // interpolation switch wraps and steps only forward.
  b.ModeSwitch(kDistoType, 589, 365, 1204, types, false, IGwModeSwitch::kPrevious);
  b.ModeSwitch(kDistoType, 589, 382, 1205, types, false, IGwModeSwitch::kNext);
  b.ModeSwitch(kDistoInterpolation, 618, 365, 1208, Distortion::kInterpolationCount, true,
               IGwModeSwitch::kNext);
  b.Switch(kDistoLoudness, 618, 386, 1209);
  b.Knobs(kDistortionKnobs);
  // Below the arrows the type name has room up to the amount knob's label.
  p.distortionType = b.Text("distortion", Rect(486, 401, 616, 417), 2);
  p.interpolation = b.Text("interpolation", Rect(683, 369, 793, 385), 2);
  b.Labels(kDistortionLabels);
  p.bitDepth = b.Text("64 bit", Rect(470, 464, 530, 480));
  p.effectiveRate = b.Text("44100 Hz", Rect(521, 464, 581, 480));
  p.gate = b.Text("-oo dB", Rect(568, 464, 628, 480));
}

void BuildEqualizer(Builder& b) {
  EditorParts& p = b.parts;
  b.Knobs(kEqKnobs);
  b.Image(1112, 737, 591);
  b.Strip(1110); // cached with the other images; no control shows it
  b.Labels(kEqLabels);
  // Gain texts are 50 pixels apart. For example, k = 2 gives x from 835 to 895, the same span as
  // the "High" label.
  for (int k = 0; k < EditorParts::kEqBands; ++k)
    p.eqGain[k] = b.Text("0.0 dB", Rect(735 + 50 * k, 594, 795 + 50 * k, 610));
  p.dumpExpand = b.Text("freq.", Rect(892, 594, 952, 610));
}

void BuildOutput(Builder& b) {
  b.Switch(kBypassAllEffects, 871, 483, 1311);
  b.Knobs(kOutputKnobs);
  b.Labels(kOutputLabels);
  b.Captions(kOutputCaptions);
}

void BuildPresets(Builder& b) {
  b.Image(1107, 500, 488);
  const TextStyle style = Style(1);
  // The menu gets the address of a local style and a background colour of all zeros. The load and
  // save selectors beside it are 48 pixels wide each, from 707 to 755 and from 755 to 803.
  b.Add(new IGwPresetMenu(&b.plug, Rect(500, 492, 682, 508), &style, Color(0, 0, 0, 0)));
  b.Add(new IGwPresetSwitch(&b.plug, 483, 488, b.Strip(1206), IGwPresetSwitch::kPrevious));
  b.Add(new IGwPresetSwitch(&b.plug, 682, 488, b.Strip(1207), IGwPresetSwitch::kNext));
  b.Add(new IGwFileSelector(&b.plug, IFileSelectorControl::kFileOpen, Rect(707, 488, 755, 508),
                            b.Strip(1307)));
  b.Add(new IGwFileSelector(&b.plug, IFileSelectorControl::kFileSave, Rect(755, 488, 803, 508),
                            b.Strip(1308)));
}

void BuildInfoBar(Builder& b) {
  b.Image(1111, 67, 660);
  // Two lines left of the limit button: the line does not fit in one.
  b.Add(new IGwHostInfoText(&b.plug, Style(9), Rect(87, 670, 385, 700)));
  b.Add(new IGwMaxLevelText(&b.plug, Style(10), Rect(490, 677, 622, 693)));
  b.Switch(kLimitOutput, 387, 674, 1309);
  b.Add(new IGwResetButton(&b.plug, 435, 674, b.Strip(1310)));
}

// From here every Add goes on the about page. The logo and the VST image are centred on x 512: 512
// - 740 / 2 gives 142, and 512 - 125 / 2 gives 450 in integer arithmetic.
void BuildAboutPage(Builder& b) {
  b.page = IGwPages::kAbout;
  b.Image(2001, 512 - 740 / 2, 35);
  b.Image(2002, 107, 470);
  b.Image(2003, 362, 570);
  b.Image(2005, 512 - 125 / 2, 625);
  IControl* web =
      b.Add(new IGwUrlButton(&b.plug, 760, 615, b.Strip(2008), kMakerWebAddress, kMakerWebShort));
  IControl* social = b.Add(
      new IGwUrlButton(&b.plug, 850, 608, b.Strip(2009), kMakerSocialAddress, kMakerSocialShort));
  // Each text takes its button's width, so the caption spans exactly its icon.
  const int webWidth = web->GetRect().W(), socialWidth = social->GetRect().W();
  b.Text(kMakerWebShort, Rect(760, 610, 760 + webWidth, 626));
  b.Text("Like us on FB!", Rect(850, 610, 850 + socialWidth, 626));
}

} // namespace

// SetGraphics comes first, so pages can look controls up. The 920-pixel panel is centred in 1024
// pixels at x 52. The tab buttons go straight to AddControl, not Builder::Add, so they belong to
// no page and show on both. The synth tab starts at 1.0 as the selected one.
void BuildEditorLayout(Thudmaker& plug, EditorParts& parts) {
  IGraphics& g = *parts.surface;
  parts.pages.SetGraphics(&g);
  Builder b(plug, parts);

  g.AddBackground(b.Strip(111));
  b.Image(112, (1024 - 920) / 2, 35);
  auto* synthTab = new IGwTabButton(&plug, 427, 722, b.Strip(1313), IGwPages::kSynth, &parts.pages);
  auto* aboutTab = new IGwTabButton(&plug, 512, 722, b.Strip(1312), IGwPages::kAbout, &parts.pages);
  synthTab->SetValue(1.0);
  g.AddControl(synthTab);
  g.AddControl(aboutTab);
  parts.pages.SetTab(IGwPages::kSynth, synthTab);
  parts.pages.SetTab(IGwPages::kAbout, aboutTab);

  BuildPitchEnvelope(b);
  for (int osc = 0; osc < EditorParts::kOscillators; ++osc)
    BuildOscillator(b, osc);
  BuildEnvelope(b, false);
  BuildEnvelope(b, true);
  BuildUnisonAndFm(b);
  BuildTranspose(b);
  BuildBassLayer(b);
  BuildFilter(b);
  BuildModulationEffects(b);
  BuildDistortion(b);
  BuildEqualizer(b);
  BuildOutput(b);
  BuildPresets(b);
  BuildInfoBar(b);
  // These two images are added last on the synth page, so they paint over earlier controls.
  b.Image(1405, 805, 387);
  b.Image(1406, 80, 638);

  BuildAboutPage(b);
  // Hides every about-page control so the editor opens on the synth page; indices with no control
  // are skipped.
  for (int index : parts.pages.Controls(IGwPages::kAbout))
    if (IControl* c = g.GetControl(index)) c->SetHidden(true);
}

// Parameter descriptions, mappings, lookup and the designs' identities.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using namespace DspTest;
using Dsp::ParamKind;
namespace BW = Dsp::Butterworth::Design;
namespace CH = Dsp::ChebyshevI::Design;
namespace RBJ = Dsp::RBJ::Design;

// Every identity is built as a two-channel smoothed design with direct form I, so the description
// checks also cover the smoothed wrapper.
template <class D> using Smoothed = Dsp::SmoothedFilterDesign<D, 2, Dsp::DirectFormI>;

// This is the expected identity of one design: its name, its kind number, its parameter kinds in
// block order, the maximum of its Order parameter and the label its Frequency parameter must
// carry.
struct Identity {
  std::unique_ptr<Dsp::Filter> filter;
  const char* name;
  int kind;
  std::vector<ParamKind> kinds;
  int maxOrder;
  const char* frequencyLabel;
};

// The Chebyshev low and high passes appear twice, with template order 2 and 4. Their names and
// kinds are the same, and only the order maximum follows the template argument. The RBJ designs
// have no Order parameter, so their maxOrder of 0 is never compared.
std::vector<Identity> identities() {
  using K = ParamKind;
  std::vector<Identity> v;
  auto add = [&](Dsp::Filter* f, const char* name, int kind, std::vector<ParamKind> kinds,
                 int maxOrder, const char* label) {
    v.push_back({std::unique_ptr<Dsp::Filter>(f), name, kind, std::move(kinds), maxOrder, label});
  };
  // Designs with a corner (pass and shelf types) expect the cutoff label, and band designs expect
  // the centre label.
  const char* cutoff = "Cutoff Frequency";
  const char* centre = "Center Frequency";
  add(new Smoothed<BW::LowShelf<2>>, "Butterworth Low Shelf", 4,
      {K::SampleRate, K::Order, K::Frequency, K::Gain}, 2, cutoff);
  add(new Smoothed<BW::HighShelf<2>>, "Butterworth High Shelf", 5,
      {K::SampleRate, K::Order, K::Frequency, K::Gain}, 2, cutoff);
  add(new Smoothed<BW::BandShelf<2>>, "Butterworth Band Shelf", 6,
      {K::SampleRate, K::Order, K::Frequency, K::BandwidthHz, K::Gain}, 2, centre);
  add(new Smoothed<BW::BandPass<2>>, "Butterworth Band Pass", 2,
      {K::SampleRate, K::Order, K::Frequency, K::BandwidthHz}, 2, centre);
  add(new Smoothed<BW::BandStop<2>>, "Butterworth Band Stop", 3,
      {K::SampleRate, K::Order, K::Frequency, K::BandwidthHz}, 2, centre);
  add(new Smoothed<CH::LowPass<2>>, "Chebyshev I Low Pass", 0,
      {K::SampleRate, K::Order, K::Frequency, K::Ripple}, 2, cutoff);
  add(new Smoothed<CH::HighPass<2>>, "Chebyshev I High Pass", 1,
      {K::SampleRate, K::Order, K::Frequency, K::Ripple}, 2, cutoff);
  add(new Smoothed<CH::LowPass<4>>, "Chebyshev I Low Pass", 0,
      {K::SampleRate, K::Order, K::Frequency, K::Ripple}, 4, cutoff);
  add(new Smoothed<CH::HighPass<4>>, "Chebyshev I High Pass", 1,
      {K::SampleRate, K::Order, K::Frequency, K::Ripple}, 4, cutoff);
  add(new Smoothed<RBJ::LowPass>, "RBJ Low Pass", 0, {K::SampleRate, K::Frequency, K::Q}, 0,
      cutoff);
  add(new Smoothed<RBJ::HighPass>, "RBJ High Pass", 1, {K::SampleRate, K::Frequency, K::Q}, 0,
      cutoff);
  add(new Smoothed<RBJ::BandPass1>, "RBJ Band Pass 1", 2,
      {K::SampleRate, K::Frequency, K::BandwidthOctaves}, 0, centre);
  add(new Smoothed<RBJ::BandStop>, "RBJ Band Stop", 3,
      {K::SampleRate, K::Frequency, K::BandwidthOctaves}, 0, centre);
  return v;
}

TEST(ParamInfo, EveryDesignDescribesItsParametersInBlockOrder) {
  for (const Identity& id : identities()) {
    const Dsp::Filter& f = *id.filter;
    EXPECT_STREQ(f.name(), id.name);
    EXPECT_EQ(f.kind(), id.kind) << id.name;
    EXPECT_EQ(f.channelCount(), 2);
    ASSERT_EQ(f.paramCount(), int(id.kinds.size())) << id.name;
    for (int i = 0; i < f.paramCount(); ++i) {
      const Dsp::ParamInfo info = f.paramInfo(i);
      EXPECT_EQ(info.kind, id.kinds[i]) << id.name << " " << i;
      if (info.kind == ParamKind::Frequency) {
        EXPECT_STREQ(info.label, id.frequencyLabel);
      }
      if (info.kind == ParamKind::Order) {
        EXPECT_EQ(info.max, id.maxOrder);
      }
      // findParam must return the index at which each listed kind sits, so a design that listed a
      // kind twice would fail here.
      EXPECT_EQ(f.findParam(info.kind), i) << id.name;
    }
    // Every kind the design does not list must be reported absent with -1.
    for (ParamKind kind :
         {ParamKind::SampleRate, ParamKind::Frequency, ParamKind::Q, ParamKind::BandwidthOctaves,
          ParamKind::BandwidthHz, ParamKind::Gain, ParamKind::Order, ParamKind::Ripple}) {
      const bool listed = std::find(id.kinds.begin(), id.kinds.end(), kind) != id.kinds.end();
      if (!listed) {
        EXPECT_EQ(f.findParam(kind), -1) << id.name << " " << int(kind);
      }
    }
  }
}

TEST(ParamInfo, AnIndexPastTheListIsALogicError) {
  for (const Identity& id : identities()) {
    // Indices at or past paramCount and the negative index -1 must all throw. Reaching ADD_FAILURE
    // means no exception came.
    for (int bad : {id.filter->paramCount(), id.filter->paramCount() + 3, -1}) {
      try {
        id.filter->paramInfo(bad);
        ADD_FAILURE() << id.name << " accepted index " << bad;
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "invalid usage of ParamInfo");
      }
    }
  }
}

TEST(ParamInfo, FindParamGivesMinusOneForAnAbsentKind) {
  Smoothed<CH::LowPass<2>> filter;
  EXPECT_EQ(filter.findParam(ParamKind::Gain), -1);
  EXPECT_EQ(filter.findParam(ParamKind::Q), -1);
  // Ripple is the fourth entry of a Chebyshev block (sample rate, order, frequency, ripple), hence
  // index 3.
  EXPECT_EQ(filter.findParam(ParamKind::Ripple), 3);
}

TEST(ParamInfo, DefaultsAndRanges) {
  Smoothed<BW::BandShelf<2>> shelf;
  const Dsp::FilterParams d = shelf.defaultParams();
  EXPECT_EQ(d[0], 44100);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 2000);
  EXPECT_EQ(d[3], 1720);
  EXPECT_EQ(d[4], -6);
  // Index 5 lies past the band shelf's five parameters and is expected to hold 0.
  EXPECT_EQ(d[5], 0);
  Smoothed<RBJ::BandStop> notch;
  const Dsp::FilterParams n = notch.defaultParams();
  // The RBJ band stop has no order, so its frequency is at index 1 and its bandwidth at index 2.
  EXPECT_EQ(n[1], 2000);
  EXPECT_EQ(n[2], 1);
  Smoothed<CH::HighPass<4>> cheb;
  EXPECT_EQ(cheb.defaultParams()[3], 0.01);

  const Dsp::ParamInfo fs = Dsp::sampleRateParam();
  EXPECT_EQ(fs.min, 11025);
  EXPECT_EQ(fs.max, 192000);
  EXPECT_STREQ(fs.slug, "Fs");
  EXPECT_STREQ(Dsp::rippleParam().label, "Ripple dB");
  EXPECT_STREQ(Dsp::bandwidthOctavesParam().label, "Bandwidth (Octaves)");
}

TEST(ParamInfo, Mappings) {
  const Dsp::ParamInfo freq = Dsp::cutoffFrequencyParam();
  const Dsp::ParamInfo q = Dsp::qParam();
  const Dsp::ParamInfo ripple = Dsp::rippleParam();
  const Dsp::ParamInfo gain = Dsp::gainParam();
  const Dsp::ParamInfo order = Dsp::orderParam(4);
  const Dsp::ParamInfo width = Dsp::bandwidthHzParam();
  for (double c : {0.0, 0.1, 0.25, 0.5, 0.77, 1.0}) {
    // Frequency and Hz bandwidth both map exponentially, from 10 Hz at control 0 to 22040 Hz at
    // control 1. The tolerance scales with the value.
    EXPECT_NEAR(freq.toNative(c), 10 * std::pow(2204.0, c), 1e-9 * freq.toNative(c));
    EXPECT_NEAR(width.toNative(c), 10 * std::pow(2204.0, c), 1e-9 * width.toNative(c));
    EXPECT_NEAR(freq.toControl(freq.toNative(c)), c, 1e-12);
    // Q spans 2^-4 to 2^4, which gives Q 1 at control 0.5.
    EXPECT_NEAR(q.toNative(c), std::pow(2.0, 8 * c - 4), 1e-12);
    EXPECT_NEAR(q.toControl(q.toNative(c)), c, 1e-12);
    EXPECT_NEAR(ripple.toNative(c), 0.001 + 11.999 * c, 1e-12);
    EXPECT_NEAR(gain.toNative(c), -24 + 48 * c, 1e-12);
    EXPECT_NEAR(gain.toControl(-24 + 48 * c), c, 1e-12);
  }
  // Control 0.5 is the geometric middle of the range: 10 * sqrt(2204), about 469.47 Hz.
  EXPECT_NEAR(freq.toNative(0.5), 469.47, 0.01);
  EXPECT_EQ(q.toNative(0.0), 1.0 / 16);
  EXPECT_EQ(q.toNative(1.0), 16.0);
  // Rounded: 1 + 3c rounded to the nearest integer.
  EXPECT_EQ(order.toNative(0.0), 1);
  // With a maximum of 4, control 0.3 maps to 1.9 and rounds to 2. Control 0.5 maps to 2.5 and is
  // expected to give 3, and 0.9 maps to 3.7 and gives 4.
  EXPECT_EQ(order.toNative(0.3), 2);
  EXPECT_EQ(order.toNative(0.5), 3);
  EXPECT_EQ(order.toNative(0.9), 4);
  // The inverse is linear and unrounded: (3 - 1) / 3.
  EXPECT_NEAR(order.toControl(3), 2.0 / 3, 1e-12);
}

TEST(ParamInfo, TextsUseAPointAndTheUnit) {
  const std::string hz = Dsp::cutoffFrequencyParam().toText(2000);
  // Frequencies are shown with one decimal, gains with two and orders with none, each with a point
  // and its unit.
  EXPECT_EQ(hz, "2000.0 Hz");
  EXPECT_EQ(Dsp::gainParam().toText(-6.5), "-6.50 dB");
  EXPECT_EQ(Dsp::orderParam(4).toText(3), "3");
}

} // namespace

/*
 * Hands each filter design to a visitor together with its parameters and a label, so that one test
 * can run the same check over every design at sample rate fs. The visitor's visit template is
 * instantiated once per design type and called in the listed order, and some types are visited
 * twice with different parameters.
 */
#pragma once

// Every design the library offers, each with parameters that put its
// interesting region well inside the audio band at sample rate fs.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

namespace DspTest {

// Calls visitor.template visit<Design>(params, label) for each design.
template <class Visitor> void forEachDesign(double fs, Visitor& visitor) {
  namespace BW = Dsp::Butterworth::Design;
  namespace CH = Dsp::ChebyshevI::Design;
  namespace RBJ = Dsp::RBJ::Design;
  // Shelf parameters are sample rate, order, corner Hz and gain dB; a runtime order of 1 under the
  // LowShelf<2> type exercises the first-order path.
  visitor.template visit<BW::LowShelf<2>>(params({fs, 2, 400, -12}), "low shelf");
  visitor.template visit<BW::LowShelf<2>>(params({fs, 1, 400, 12}), "low shelf order 1");
  visitor.template visit<BW::HighShelf<2>>(params({fs, 2, 4400, 9}), "high shelf");
  // Band designs take a centre Hz and a width Hz after the order; the band shelf adds its gain dB
  // last.
  visitor.template visit<BW::BandShelf<2>>(params({fs, 2, 2400, 4000, -9}), "band shelf");
  visitor.template visit<BW::BandPass<2>>(params({fs, 2, 2400, 4000}), "band pass");
  visitor.template visit<BW::BandPass<2>>(params({fs, 1, 800, 300}), "band pass order 1");
  visitor.template visit<BW::BandStop<2>>(params({fs, 2, 2400, 4000}), "band stop");
  visitor.template visit<CH::LowPass<2>>(params({fs, 2, 2000, 1}), "chebyshev low pass 2");
  visitor.template visit<CH::HighPass<2>>(params({fs, 2, 2000, 0.01}), "chebyshev high pass 2");
  visitor.template visit<CH::LowPass<4>>(params({fs, 4, 2000, 1}), "chebyshev low pass 4");
  // An odd order of 3 inside a LowPass<4> type.
  visitor.template visit<CH::LowPass<4>>(params({fs, 3, 2000, 1}), "chebyshev low pass 3");
  visitor.template visit<CH::HighPass<4>>(params({fs, 4, 2000, 3}), "chebyshev high pass 4");
  // The RBJ designs take three values and no order.
  visitor.template visit<RBJ::LowPass>(params({fs, 1000, 2}), "rbj low pass");
  visitor.template visit<RBJ::HighPass>(params({fs, 1000, 0.5}), "rbj high pass");
  visitor.template visit<RBJ::BandPass1>(params({fs, 3000, 1}), "rbj band pass 1");
  visitor.template visit<RBJ::BandStop>(params({fs, 3000, 4}), "rbj band stop");
}

} // namespace DspTest

#pragma once
// Bilinear-transform mappings of an analog prototype into a digital layout.
// Frequencies in cycles per sample (0..0.5); pure functions, no allocation.

#include "dsp/PoleZeroLayout.h"

namespace Dsp {

// Bilinear-transform based mappings of an analog prototype layout (cutoff
// 1 rad/s) into a digital layout. Frequencies are normalised (cycles per
// sample, 0..0.5). Each replaces the digital layout's contents.

// Low pass at fc; normal frequency and gain copied.
void lowPassTransform(double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog);

// High pass at fc; normal frequency W becomes pi - W, gain copied.
void highPassTransform(double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog);

// Band pass centred on fc, bw wide; every analog root gives two digital
// roots. The band edges are held inside (1e-3, pi - 0.05) rad. Normal at the
// geometric band centre (for a normal of 0), gain copied.
void bandPassTransform(double fc, double bw, PoleZeroLayout& digital, const PoleZeroLayout& analog);

// Band stop centred on fc, bw wide; edges held as for the band pass. Normal
// at pi for fc < 0.25, else 0; gain copied.
void bandStopTransform(double fc, double bw, PoleZeroLayout& digital, const PoleZeroLayout& analog);

} // namespace Dsp

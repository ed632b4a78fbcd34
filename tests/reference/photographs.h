/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Natural photographs for holding pictures against the reference: faces,
// text and fine texture, read from the files a Debian package installs
// (python3-skimage's data folder).  Tests skip a photograph that is not
// installed, and fail for it under CI, where every dependency must be.
#pragma once

#include <string>

#include "sim/scanout/rgb_image.h"

namespace sorva::reference {

struct Photograph {
    const char *name;  // file name in the data folder, without ".png"
    unsigned x, y;     // the corner of the part the tests use
};

// The folder the package installs its photographs into.
std::string photograph_folder();

// The part of the photograph width x height pixels from its corner, grey
// photographs as R = G = B.  An empty picture, with why in *missing, when
// the file is not there or not a PNG that large.
sim::RgbImage photograph(const Photograph &p, unsigned width, unsigned height, std::string *missing);

// Whether a missing optional input fails the test rather than skipping it:
// under CI (CI=true) every dependency is installed.
bool missing_input_fails();

}  // namespace sorva::reference

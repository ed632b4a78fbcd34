// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/reference/photographs.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace sorva::reference {

namespace {

// Lets unique_ptr close the file on every return path. unique_ptr does not call it for a null
// pointer, so a failed fopen never reaches fclose.
struct FileClose {
    void operator()(FILE *f) const { std::fclose(f); }
};

// The whole file as 8-bit RGB, or an empty picture with the reason.
sim::RgbImage read_png(const std::string &path, std::string *missing)
{
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *missing = path + ": " + std::strerror(errno);
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file.get())) {
        *missing = path + ": " + image.message;
        return {};
    }
    // Set between reading the header and reading the pixels: libpng then converts whatever the
    // file holds to 8-bit RGB, grey becoming R = G = B.
    image.format = PNG_FORMAT_RGB;
    sim::RgbImage rgb(image.width, image.height);
    // The row stride of 0 stands for tightly packed rows, width * 3 bytes each, as the copy in
    // photograph expects.
    if (!png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr)) {
        *missing = path + ": " + image.message;
        png_image_free(&image);
        return {};
    }
    return rgb;
}

}  // namespace

std::string photograph_folder()
{
    return "/usr/lib/python3/dist-packages/skimage/data";
}

sim::RgbImage photograph(const Photograph &p, unsigned width, unsigned height, std::string *missing)
{
    const sim::RgbImage whole = read_png(photograph_folder() + "/" + p.name + ".png", missing);
    if (whole.pixels.empty())
        return {};
    if (p.x + width > whole.width || p.y + height > whole.height) {
        *missing = std::string(p.name) + " is smaller than the part asked for";
        return {};
    }
    sim::RgbImage part(width, height);
    // Copies row by row, three bytes a pixel. With a photograph 512 wide and the corner at (100,
    // 50), row 0 starts at byte (50 * 512 + 100) * 3 = 77100.
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(&part.pixels[size_t{y} * width * 3], &whole.pixels[(size_t{p.y + y} * whole.width + p.x) * 3],
                    size_t{width} * 3);
    return part;
}

bool missing_input_fails()
{
    // Only the exact text "true" counts; an unset CI or CI=1 gives false.
    const char *ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace sorva::reference

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/gst/reference_image.h"

#include <png.h>

#include "gst/video_formats.h"

namespace sorva_gst_test {

using sorva::reference::ReferenceError;

// Uses libpng's simplified API in two steps: the header first, which gives the size to allocate,
// then the pixels. A failure in either step gives the same empty picture.
RgbImage read_png(const std::string &path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Choosing the format after the header is read makes libpng convert whatever the file holds to
    // 8-bit RGB, three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    RgbImage picture(image.width, image.height);
    // A row stride of 0 means rows without padding, so pixels must hold exactly width * height * 3
    // bytes.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        return {};
    return picture;
}

RgbImage reference_window(const RawFrame &frame, unsigned width, unsigned height)
{
    const GstVideoInfo &info = frame.info;
    sorva::reference::SourceFrame source;
    source.fourcc = sorva_gst::fourcc_for(GST_VIDEO_INFO_FORMAT(&info), sorva_gst::known_formats());
    // 0 is the lookup's answer for a format that is not in the sink's list.
    if (source.fourcc == 0)
        throw ReferenceError(std::string("no FourCC for ") + GST_VIDEO_INFO_NAME(&info));
    source.width = GST_VIDEO_INFO_WIDTH(&info);
    source.height = GST_VIDEO_INFO_HEIGHT(&info);
    const bool packed = GST_VIDEO_INFO_N_PLANES(&info) == 1;
    // Planar formats are addressed by component, not by plane, so plane[] comes out as Y, U, V
    // even for YV12, which stores V first.
    for (unsigned c = 0; c < (packed ? 1u : 3u); ++c) {
        const size_t offset = packed ? GST_VIDEO_INFO_PLANE_OFFSET(&info, 0) : GST_VIDEO_INFO_COMP_OFFSET(&info, c);
        // Borrowed, not copied: the frame must stay alive until the scaling below is done.
        source.plane[c] = frame.bytes.data() + offset;
        source.stride[c] =
            static_cast<size_t>(packed ? GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) : GST_VIDEO_INFO_COMP_STRIDE(&info, c));
    }
    sorva::reference::ScaleRequest request;
    request.width = width;
    request.height = height;
    // Any other matrix keeps the request's default standard.
    if (GST_VIDEO_INFO_COLORIMETRY(&info).matrix == GST_VIDEO_COLOR_MATRIX_BT709)
        request.standard = sorva::reference::ColourStandard::bt709;
    return sorva::reference::scale_to_rgb(source, request);
}

double window_psnr(const RgbImage &screen, unsigned x, unsigned y, const RawFrame &frame, unsigned width,
                   unsigned height)
{
    // The crop has the size asked of the reference, so both pictures match pixel for pixel.
    return sorva::reference::psnr(sorva::reference::crop(screen, x, y, width, height),
                                  reference_window(frame, width, height))
        .worst();
}

}  // namespace sorva_gst_test

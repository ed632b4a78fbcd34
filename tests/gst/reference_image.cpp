#include "tests/gst/reference_image.h"

#include <cmath>

#include <png.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace sorva_gst_test {

namespace {

// GStreamer's formats as libswscale names them; swap_chroma where the V
// plane comes before U (libswscale knows only the U-first order).
bool av_format(GstVideoFormat format, AVPixelFormat &av, bool &swap_chroma)
{
    swap_chroma = format == GST_VIDEO_FORMAT_YV12 || format == GST_VIDEO_FORMAT_YVU9;
    switch (format) {
    case GST_VIDEO_FORMAT_YUY2: av = AV_PIX_FMT_YUYV422; return true;
    case GST_VIDEO_FORMAT_UYVY: av = AV_PIX_FMT_UYVY422; return true;
    case GST_VIDEO_FORMAT_YVYU: av = AV_PIX_FMT_YVYU422; return true;
    case GST_VIDEO_FORMAT_I420:
    case GST_VIDEO_FORMAT_YV12: av = AV_PIX_FMT_YUV420P; return true;
    case GST_VIDEO_FORMAT_YVU9: av = AV_PIX_FMT_YUV410P; return true;
    case GST_VIDEO_FORMAT_GRAY8: av = AV_PIX_FMT_GRAY8; return true;
    case GST_VIDEO_FORMAT_RGB16: av = AV_PIX_FMT_RGB565LE; return true;
    case GST_VIDEO_FORMAT_BGR16: av = AV_PIX_FMT_BGR565LE; return true;
    case GST_VIDEO_FORMAT_RGB15: av = AV_PIX_FMT_RGB555LE; return true;
    case GST_VIDEO_FORMAT_BGR15: av = AV_PIX_FMT_BGR555LE; return true;
    case GST_VIDEO_FORMAT_BGRx: av = AV_PIX_FMT_BGR0; return true;
    case GST_VIDEO_FORMAT_RGBx: av = AV_PIX_FMT_RGB0; return true;
    default: return false;
    }
}

}  // namespace

RgbPicture read_png(const std::string &path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbPicture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb = std::move(rgb);
    return picture;
}

RgbPicture crop(const RgbPicture &picture, unsigned x, unsigned y, unsigned width, unsigned height)
{
    RgbPicture part;
    if (x + width > picture.width || y + height > picture.height)
        return part;
    part.width = width;
    part.height = height;
    part.rgb.reserve(size_t{width} * height * 3);
    for (unsigned row = 0; row < height; ++row)
        part.rgb.insert(part.rgb.end(), picture.at(x, y + row), picture.at(x, y + row) + size_t{width} * 3);
    return part;
}

RgbPicture reference_rgb(const RawFrame &frame, unsigned width, unsigned height)
{
    RgbPicture picture;
    AVPixelFormat av;
    bool swap_chroma;
    if (!av_format(GST_VIDEO_INFO_FORMAT(&frame.info), av, swap_chroma))
        return picture;
    const int w = GST_VIDEO_INFO_WIDTH(&frame.info), h = GST_VIDEO_INFO_HEIGHT(&frame.info);
    SwsContext *sws = sws_getContext(w, h, av, static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_RGB24,
                                     SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (sws == nullptr)
        return picture;
    const uint8_t *planes[4] = {};
    int strides[4] = {};
    for (unsigned i = 0; i < GST_VIDEO_INFO_N_PLANES(&frame.info); ++i) {
        planes[i] = frame.bytes.data() + GST_VIDEO_INFO_PLANE_OFFSET(&frame.info, i);
        strides[i] = GST_VIDEO_INFO_PLANE_STRIDE(&frame.info, i);
    }
    if (swap_chroma) {
        std::swap(planes[1], planes[2]);
        std::swap(strides[1], strides[2]);
    }
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(size_t{width} * height * 3);
    uint8_t *out[4] = {picture.rgb.data()};
    const int out_strides[4] = {static_cast<int>(width * 3)};
    sws_scale(sws, planes, strides, 0, h, out, out_strides);
    sws_freeContext(sws);
    return picture;
}

double psnr(const RgbPicture &a, const RgbPicture &b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = double(a.rgb[i]) - double(b.rgb[i]);
        sum += d * d;
    }
    if (sum == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 * double(a.rgb.size()) / sum);
}

}  // namespace sorva_gst_test

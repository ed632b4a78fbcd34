// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/reference/reference_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include <sorva/fourcc.h>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace sorva::reference {

namespace {

// Frees the context also when set_option or initialise throws halfway through the setup.
struct ContextFree {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
using Context = std::unique_ptr<SwsContext, ContextFree>;

// How libswscale names a YUV source, with its chroma subsampling as shifts.
struct YuvFormat {
    // A shift of 1 halves the chroma plane in that direction and a shift of 2 quarters it; 0
    // leaves it at luma size.
    AVPixelFormat format;
    unsigned h_shift, v_shift;
};

bool yuv_format(uint32_t fourcc, YuvFormat &yuv)
{
    // Codes that differ only in the order of their chroma planes share one entry. libswscale reads
    // plane 1 as U and plane 2 as V, so the frame's plane pointers must already be in that order.
    switch (fourcc) {
    case SORVA_FOURCC_YUY2: yuv = {AV_PIX_FMT_YUYV422, 1, 0}; return true;
    case SORVA_FOURCC_UYVY: yuv = {AV_PIX_FMT_UYVY422, 1, 0}; return true;
    case SORVA_FOURCC_YVYU: yuv = {AV_PIX_FMT_YVYU422, 1, 0}; return true;
    case SORVA_FOURCC_YV12:
    case SORVA_FOURCC_I420:
    case SORVA_FOURCC_IYUV: yuv = {AV_PIX_FMT_YUV420P, 1, 1}; return true;
    case SORVA_FOURCC_YVU9:
    case SORVA_FOURCC_IF09: yuv = {AV_PIX_FMT_YUV410P, 2, 2}; return true;
    default: return false;
    }
}

// An RGB source: bytes per pixel and each channel's place in the
// little-endian pixel word.  The B-named codes have red in the high bits.
struct RgbFormat {
    // For BGR16 the word 0xF800 is pure red: shifted right by 11 it gives 31, the largest value of
    // five bits.
    unsigned bytes;
    unsigned shift[3], bits[3];  // red, green, blue
};

bool rgb_format(uint32_t fourcc, RgbFormat &rgb)
{
    switch (fourcc) {
    case SORVA_FOURCC_BGR15: rgb = {2, {10, 5, 0}, {5, 5, 5}}; return true;
    case SORVA_FOURCC_RGB15: rgb = {2, {0, 5, 10}, {5, 5, 5}}; return true;
    case SORVA_FOURCC_BGR16: rgb = {2, {11, 5, 0}, {5, 6, 5}}; return true;
    case SORVA_FOURCC_RGB16: rgb = {2, {0, 5, 11}, {5, 6, 5}}; return true;
    case SORVA_FOURCC_BGR32: rgb = {4, {16, 8, 0}, {8, 8, 8}}; return true;
    case SORVA_FOURCC_RGB32: rgb = {4, {0, 8, 16}, {8, 8, 8}}; return true;
    default: return false;
    }
}

int sws_filter(Filter filter)
{
    return filter == Filter::bicubic ? SWS_BICUBIC : SWS_BILINEAR;
}

// The chroma position option of libswscale: the place of chroma pixel 0 in
// 1/256 luma pixels, for a plane subsampled by 1 << shift.
int chroma_position(ChromaSiting siting, unsigned shift)
{
    // Centred chroma lies in the middle of the luma pixels it covers. Shift 1 gives 256 - 128 =
    // 128, half a luma pixel; shift 2 gives 512 - 128 = 384, one and a half.
    return siting == ChromaSiting::co_sited ? 0 : (128 << shift) - 128;
}

void set_option(SwsContext *context, const char *name, int64_t value)
{
    // An option that is refused ends the scaling with an error, because a picture made with a
    // default in its place would be a wrong reference.
    if (av_opt_set_int(context, name, value, 0) < 0)
        throw ReferenceError(std::string("libswscale refuses the option ") + name);
}

// Returns a context with its options set but not yet initialised: the callers still add the chroma
// positions, which must be in place before initialise runs.
Context make_context(unsigned src_w, unsigned src_h, AVPixelFormat src, unsigned dst_w, unsigned dst_h,
                     AVPixelFormat dst, int flags)
{
    Context context(sws_alloc_context());
    if (!context)
        throw ReferenceError("libswscale has no memory for a context");
    set_option(context.get(), "srcw", src_w);
    set_option(context.get(), "srch", src_h);
    set_option(context.get(), "src_format", src);
    set_option(context.get(), "dstw", dst_w);
    set_option(context.get(), "dsth", dst_h);
    set_option(context.get(), "dst_format", dst);
    // Accurate rounding keeps libswscale off its fast unscaled paths, which
    // pick chroma instead of interpolating it.
    set_option(context.get(), "sws_flags", flags | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP);
    // Dither 0 is none, so no pattern is added to the picture that is compared.
    set_option(context.get(), "sws_dither", 0);
    return context;
}

void initialise(SwsContext *context)
{
    if (sws_init_context(context, nullptr, nullptr) < 0)
        throw ReferenceError("libswscale cannot scale these sizes or formats");
}

RgbImage scale_yuv(const SourceFrame &frame, const YuvFormat &yuv, const ScaleRequest &request);

// At an unchanged height libswscale's way from subsampled YUV straight to
// RGB does not centre the chroma lines it interpolates (nor honour
// src_v_chr_pos): its 4:4:4 output does.  So such a picture is scaled to
// 4:4:4 first and converted to RGB at that size, with no chroma to scale.
RgbImage scale_yuv_through_444(const SourceFrame &frame, const YuvFormat &yuv, const ScaleRequest &request)
{
    // The heights are equal here, so luma is scaled in width only, while chroma is brought up to
    // the window's size in both directions.
    Context context = make_context(frame.width, frame.height, yuv.format, request.width, request.height,
                                   AV_PIX_FMT_YUV444P, sws_filter(request.filter));
    if (yuv.h_shift > 0)
        set_option(context.get(), "src_h_chr_pos", chroma_position(request.horizontal_siting, yuv.h_shift));
    // Needs no test of the shift: scale_yuv comes here only when v_shift is above 0.
    set_option(context.get(), "src_v_chr_pos", chroma_position(request.vertical_siting, yuv.v_shift));
    initialise(context.get());
    const size_t plane = size_t(request.width) * request.height;
    // One buffer holds the three full-size planes one after another. For a 320x240 window Y starts
    // at 0, U at 76800 and V at 153600.
    std::vector<uint8_t> full(3 * plane);
    const uint8_t *const src[4] = {frame.plane[0], frame.plane[1], frame.plane[2], nullptr};
    const int src_stride[4] = {int(frame.stride[0]), int(frame.stride[1]), int(frame.stride[2]), 0};
    uint8_t *const dst[4] = {full.data(), full.data() + plane, full.data() + 2 * plane, nullptr};
    const int dst_stride[4] = {int(request.width), int(request.width), int(request.width), 0};
    sws_scale(context.get(), src, src_stride, 0, int(frame.height), dst, dst_stride);

    // The copy keeps the other fields of the frame and points its planes into full, which
    // therefore has to live until the second scaling has returned.
    SourceFrame upsampled = frame;
    upsampled.width = request.width;
    upsampled.height = request.height;
    for (unsigned p = 0; p < 3; ++p) {
        upsampled.plane[p] = dst[p];
        upsampled.stride[p] = request.width;
    }
    // With both shifts 0 the second pass does not come back here, and Y800 has been replaced by
    // I420 before this point, so the recursion ends after one step.
    return scale_yuv(upsampled, YuvFormat{AV_PIX_FMT_YUV444P, 0, 0}, request);
}

// Goes one of three ways: grey gets neutral chroma and starts again as 4:2:0, subsampled lines at
// an unchanged height go through 4:4:4, and the rest is scaled and converted to RGB in a single
// pass.
RgbImage scale_yuv(const SourceFrame &frame, const YuvFormat &yuv, const ScaleRequest &request)
{
    if (frame.fourcc == SORVA_FOURCC_Y800) {
        // libswscale takes grey as full range: luma only goes in as 4:2:0
        // with neutral chroma, studio range like the rest.
        const size_t chroma_w = (frame.width + 1) / 2, chroma_h = (frame.height + 1) / 2;
        const std::vector<uint8_t> neutral(chroma_w * chroma_h, 128);
        SourceFrame with_chroma = frame;
        with_chroma.fourcc = SORVA_FOURCC_I420;
        // Both chroma planes can share one buffer because they are only read. It lives until the
        // call below returns.
        with_chroma.plane[1] = with_chroma.plane[2] = neutral.data();
        with_chroma.stride[1] = with_chroma.stride[2] = chroma_w;
        // The format given by the caller is replaced here; for Y800 scale_to_rgb passes an empty
        // one.
        return scale_yuv(with_chroma, YuvFormat{AV_PIX_FMT_YUV420P, 1, 1}, request);
    }
    if (yuv.v_shift > 0 && request.height == frame.height)
        return scale_yuv_through_444(frame, yuv, request);
    Context context = make_context(frame.width, frame.height, yuv.format, request.width, request.height,
                                   AV_PIX_FMT_RGB24, sws_filter(request.filter));
    if (yuv.h_shift > 0)
        set_option(context.get(), "src_h_chr_pos", chroma_position(request.horizontal_siting, yuv.h_shift));
    if (yuv.v_shift > 0)
        set_option(context.get(), "src_v_chr_pos", chroma_position(request.vertical_siting, yuv.v_shift));
    initialise(context.get());
    const int standard = request.standard == ColourStandard::bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    const int *coefficients = sws_getCoefficients(standard);
    // The source range 0 is studio and the destination range 1 is full, so luma 16 becomes black
    // and 235 white. Brightness 0 and 1 << 16 for contrast and saturation, 1.0 in 16.16 fixed
    // point, leave the picture unadjusted.
    if (sws_setColorspaceDetails(context.get(), coefficients, 0, coefficients, 1, 0, 1 << 16, 1 << 16) < 0)
        throw ReferenceError("libswscale cannot convert this colour standard");

    RgbImage out(request.width, request.height);
    const uint8_t *const src[4] = {frame.plane[0], frame.plane[1], frame.plane[2], nullptr};
    const int src_stride[4] = {int(frame.stride[0]), int(frame.stride[1]), int(frame.stride[2]), 0};
    // RGB24 is a single packed plane, so only the first pointer and stride are used, at three
    // bytes a pixel.
    uint8_t *const dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    const int dst_stride[4] = {int(request.width * 3), 0, 0, 0};
    sws_scale(context.get(), src, src_stride, 0, int(frame.height), dst, dst_stride);
    return out;
}

// Widens a channel to 8 bits so that its largest value becomes 255. With 5 bits, 31 gives 248 | 7
// = 255 and 16 gives 128 | 4 = 132. Fewer than 4 bits would make the second shift negative; the
// formats above have 5, 6 or 8.
uint8_t widen(uint32_t value, unsigned bits)
{
    // The caller has only shifted the word down, so the channels above this one are still in it
    // and are masked off here.
    value &= (1u << bits) - 1u;
    return uint8_t(bits >= 8 ? value : (value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// RGB sources: each channel widened to 8 bits by repeating its high bits
// and scaled on its own, so that no colour conversion comes between.
RgbImage scale_rgb(const SourceFrame &frame, const RgbFormat &rgb, const ScaleRequest &request)
{
    RgbImage out(request.width, request.height);
    // Both buffers are reused for the three channels; each pass overwrites them completely.
    std::vector<uint8_t> channel(size_t{frame.width} * frame.height);
    std::vector<uint8_t> scaled(size_t{request.width} * request.height);
    for (unsigned c = 0; c < 3; ++c) {
        for (unsigned y = 0; y < frame.height; ++y) {
            const uint8_t *line = frame.plane[0] + y * frame.stride[0];
            for (unsigned x = 0; x < frame.width; ++x) {
                uint32_t word = 0;
                // Building the word byte by byte gives the little-endian value on any host: the
                // bytes 0x34, 0x12 become 0x1234.
                for (unsigned b = 0; b < rgb.bytes; ++b)
                    word |= uint32_t{line[x * rgb.bytes + b]} << (8 * b);
                channel[size_t{y} * frame.width + x] = widen(word >> rgb.shift[c], rgb.bits[c]);
            }
        }
        // Grey goes in and grey comes out, so libswscale only resizes the channel.
        Context context = make_context(frame.width, frame.height, AV_PIX_FMT_GRAY8, request.width, request.height,
                                       AV_PIX_FMT_GRAY8, sws_filter(request.filter));
        initialise(context.get());
        const uint8_t *const src[4] = {channel.data(), nullptr, nullptr, nullptr};
        const int src_stride[4] = {int(frame.width), 0, 0, 0};
        uint8_t *const dst[4] = {scaled.data(), nullptr, nullptr, nullptr};
        const int dst_stride[4] = {int(request.width), 0, 0, 0};
        sws_scale(context.get(), src, src_stride, 0, int(frame.height), dst, dst_stride);
        // Puts the channel back among the others: pixel i has its red at 3 * i, green at 3 * i + 1
        // and blue at 3 * i + 2.
        for (size_t i = 0; i < scaled.size(); ++i)
            out.pixels[3 * i + c] = scaled[i];
    }
    return out;
}

double channel_psnr(double squared_error_sum, size_t samples)
{
    // Equal channels have no error to divide by and count as infinitely good. Otherwise a mean
    // squared error of 1 gives 10 * log10(65025), about 48.1 dB.
    if (squared_error_sum == 0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 * double(samples) / squared_error_sum);
}

}  // namespace

RgbImage scale_to_rgb(const SourceFrame &frame, const ScaleRequest &request)
{
    // Refused before a format is looked up, so the scaling functions can rely on sizes of at least
    // one pixel.
    if (frame.width == 0 || frame.height == 0 || request.width == 0 || request.height == 0)
        throw ReferenceError("cannot scale an empty frame or into an empty window");
    YuvFormat yuv{};
    // Y800 is tested by itself because yuv_format does not know it; yuv then stays empty.
    if (frame.fourcc == SORVA_FOURCC_Y800 || yuv_format(frame.fourcc, yuv))
        return scale_yuv(frame, yuv, request);
    RgbFormat rgb{};
    if (rgb_format(frame.fourcc, rgb))
        return scale_rgb(frame, rgb, request);
    char text[64];
    std::snprintf(text, sizeof text, "no reference for the pixel format 0x%08X", unsigned(frame.fourcc));
    throw ReferenceError(text);
}

double ChannelPsnr::worst() const
{
    // The smallest of the three, so that one bad channel is not hidden by two good ones.
    return std::min({red, green, blue});
}

ChannelPsnr psnr(const RgbImage &a, const RgbImage &b)
{
    if (a.width != b.width || a.height != b.height)
        throw ReferenceError("PSNR of pictures of different sizes: " + std::to_string(a.width) + "x" +
                             std::to_string(a.height) + " and " + std::to_string(b.width) + "x" +
                             std::to_string(b.height));
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        // The samples lie as R, G, B in turn, so the index modulo 3 picks the channel's sum.
        sum[i % 3] += d * d;
    }
    // Each channel has one sample per pixel, so this is a third of the number of bytes compared.
    const size_t samples = size_t{a.width} * a.height;
    return {channel_psnr(sum[0], samples), channel_psnr(sum[1], samples), channel_psnr(sum[2], samples)};
}

RgbImage crop(const RgbImage &picture, unsigned x, unsigned y, unsigned width, unsigned height)
{
    // Added in 64 bits, since x + width could wrap around in 32 and pass the test. A rectangle
    // that ends exactly at the edge is allowed: 600 + 40 fits a width of 640.
    if (uint64_t{x} + width > picture.width || uint64_t{y} + height > picture.height)
        throw ReferenceError("the rectangle " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                             std::to_string(x) + "+" + std::to_string(y) + " reaches outside the " +
                             std::to_string(picture.width) + "x" + std::to_string(picture.height) + " picture");
    RgbImage out(width, height);
    for (unsigned row = 0; row < height; ++row)
        std::copy_n(&picture.pixels[(size_t{y + row} * picture.width + x) * 3], size_t{width} * 3,
                    &out.pixels[size_t{row} * width * 3]);
    return out;
}

RgbImage test_pattern(unsigned width, unsigned height)
{
    // With at least 16 pixels each half is at least 8, so the divisions by middle_x and middle_y
    // hold and every one of the eight block columns is at least a pixel wide.
    if (width < 16 || height < 16)
        throw ReferenceError("a test pattern needs at least 16 x 16 pixels");
    constexpr Rgb white{255, 255, 255}, black{0, 0, 0}, grey{96, 96, 96};
    // The upper left quarter shows these in eight columns and two rows, the lower row moved on by
    // three so that a colour does not stand above itself. In a picture 640 wide a column is 40
    // pixels; column 6 of the lower row is (6 + 3) % 8 = 1.
    constexpr Rgb blocks[] = {{235, 200, 20}, {20, 200, 220}, {210, 30, 200}, {220, 40, 30},
                              {30, 60, 220},  {40, 190, 60},  {250, 250, 250}, {10, 10, 10}};
    RgbImage picture(width, height);
    // With an odd size the right and lower quarters get the extra pixel.
    const unsigned middle_x = width / 2, middle_y = height / 2;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            Rgb c;
            // The white border is tested first and so overrides the outer pixels of the quarters.
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                c = white;
            else if (y < middle_y && x < middle_x)
                c = blocks[(x * 8 / middle_x + (y * 2 / middle_y) * 3) % 8];  // colour blocks
            else if (y < middle_y) {
                // The stripes widen in four bands downwards. With a height of 480, middle_y is 240
                // and y = 130 gives 1 + 520 / 240 = 3: three black columns from the middle, then
                // three white.
                const unsigned run = 1 + (y * 4 / middle_y);  // stripes 1 to 4 wide
                c = ((x - middle_x) / run) % 2 ? white : black;
            } else if (x < middle_x)
                c = (x % 5 == 2 && y % 5 == 2) ? white : grey;  // single dots
            else
                c = ((x / 3) + (y / 3)) % 2 ? blocks[0] : blocks[4];  // yellow and blue squares
            picture.set(x, y, c);
        }
    }
    return picture;
}

std::string describe(const ChannelPsnr &measure)
{
    char text[96];
    // One decimal for each channel; an infinite value, from equal channels, prints as inf. Text
    // longer than the buffer would be cut, not written past its end.
    std::snprintf(text, sizeof text, "R %.1f dB, G %.1f dB, B %.1f dB", measure.red, measure.green, measure.blue);
    return text;
}

}  // namespace sorva::reference

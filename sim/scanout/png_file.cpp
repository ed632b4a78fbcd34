// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/png_file.h"

#include <cstdio>

#include <png.h>
#include <zlib.h>

#include "output_files/replacement_file.h"
#include "sim/sim_error.h"

namespace sorva::sim {

using output_files::ReplacementFile;

namespace {

// Where the encoder's bytes go (a file, or memory when file is null), and
// why it stopped when it did.
struct PngOutput {
    ReplacementFile *file;
    std::vector<uint8_t> *bytes;
    char failure[256];
};

// The file keeps the system's reason for a failed write.
void write_bytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<PngOutput *>(png_get_io_ptr(png));
    if (!out->file)
        out->bytes->insert(out->bytes->end(), data, data + length);
    else if (!out->file->stream().write(reinterpret_cast<const char *>(data), std::streamsize(length)))
        png_error(png, "write failed");
}

void flush_bytes(png_structp) {}

// Kept for the caller instead of printed; libpng then jumps back to encode.
void keep_failure(png_structp png, png_const_charp message)
{
    auto *out = static_cast<PngOutput *>(png_get_error_ptr(png));
    std::snprintf(out->failure, sizeof out->failure, "%s", message);
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// libpng reports errors through longjmp: this frame holds no C++ object
// with a destructor, only what the caller prepared.
bool encode(PngOutput *out, const RgbImage &image, png_bytep *rows, png_text *chunks, int chunk_count)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, out, keep_failure, ignore_warning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, write_bytes, flush_bytes);
    // One filter and run-length deflate take a third of the time of trying
    // every filter at zlib's default.  Paeth keeps a screen with video on
    // it within a few percent of the default's bytes (the up filter makes
    // such screens nearly three times as large, for a tenth less time).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (chunk_count > 0)
        png_set_text(png, info, chunks, chunk_count);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_rows(PngOutput *out, const RgbImage &image, const PngText &text)
{
    std::vector<png_text> chunks(text.size());
    std::vector<png_bytep> rows(image.height);
    for (size_t i = 0; i < text.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char *>(text[i].first.c_str());
        chunks[i].text = const_cast<char *>(text[i].second.c_str());
        chunks[i].text_length = text[i].second.size();
    }
    for (unsigned y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(&image.pixels[size_t{y} * image.width * 3]);
    return encode(out, image, rows.data(), chunks.data(), int(chunks.size()));
}

}  // namespace

std::vector<uint8_t> encode_png(const RgbImage &image, const PngText &text)
{
    if (image.width == 0 || image.height == 0)
        throw SimError(SimErrorCode::no_resources, "PNG encoding failed: no pixels");
    std::vector<uint8_t> bytes;
    bytes.reserve(image.pixels.size() / 4);
    PngOutput out{nullptr, &bytes, "no reason given"};
    if (!write_rows(&out, image, text))
        throw SimError(SimErrorCode::no_resources, "PNG encoding failed: " + std::string(out.failure));
    return bytes;
}

void write_png_file(const std::string &path, const std::vector<uint8_t> &bytes)
{
    try {
        ReplacementFile file(path);
        if (!file.stream().write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size())))
            throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": " + file.error_text());
        file.commit();
    } catch (const output_files::WriteError &failure) {
        throw SimError(SimErrorCode::no_resources, failure.what());
    }
}

void write_png(const std::string &path, const RgbImage &image, const PngText &text)
{
    if (image.width == 0 || image.height == 0)
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": PNG encoding failed: no pixels");
    try {
        ReplacementFile file(path);
        PngOutput out{&file, nullptr, "no reason given"};
        if (!write_rows(&out, image, text)) {
            const std::string why = file.error_text();
            throw SimError(SimErrorCode::no_resources,
                           "cannot write " + path + ": " +
                               (why.empty() ? "PNG encoding failed: " + std::string(out.failure) : why));
        }
        file.commit();
    } catch (const output_files::WriteError &failure) {
        // The machine's callers know one exception: a failed write is the
        // host's refusal of a resource.
        throw SimError(SimErrorCode::no_resources, failure.what());
    }
}

}  // namespace sorva::sim

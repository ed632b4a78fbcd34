#include "sim/scanout/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>
#include <zlib.h>

#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

void append_bytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng reports errors through longjmp: this frame holds no C++ object
// with a destructor, only what the caller prepared.
bool encode(std::vector<uint8_t> &out, const RgbImage &image, png_bytep *rows, png_text *chunks, int chunk_count)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
    png_set_write_fn(png, &out, append_bytes, no_flush);
    // A screen is flat colour, gradients and repeated lines: the up filter
    // with run-length deflate takes a fifth of the time of trying every
    // filter at zlib's default, for a few percent more bytes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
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

bool encode_rows(std::vector<uint8_t> &bytes, const RgbImage &image, const PngText &text)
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
    bytes.reserve(image.pixels.size() / 4);
    return image.width != 0 && image.height != 0 && encode(bytes, image, rows.data(), chunks.data(), int(chunks.size()));
}

}  // namespace

std::vector<uint8_t> encode_png(const RgbImage &image, const PngText &text)
{
    std::vector<uint8_t> bytes;
    if (!encode_rows(bytes, image, text))
        throw SimError(SimErrorCode::no_resources, "PNG encoding failed");
    return bytes;
}

void write_png_file(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": " + std::strerror(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": " + std::strerror(errno));
}

void write_png(const std::string &path, const RgbImage &image, const PngText &text)
{
    std::vector<uint8_t> bytes;
    if (!encode_rows(bytes, image, text))
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": PNG encoding failed");
    write_png_file(path, bytes);
}

}  // namespace sorva::sim

#include "sim/scanout/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// libpng reports errors through longjmp: this frame holds no C++ object
// with a destructor, only what the caller prepared.
bool encode(std::FILE *file, const RgbImage &image, png_bytep *rows, png_text *chunks, int chunk_count)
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
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (chunk_count > 0)
        png_set_text(png, info, chunks, chunk_count);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_rows(std::FILE *file, const RgbImage &image, const PngText &text)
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
    return encode(file, image, rows.data(), chunks.data(), int(chunks.size()));
}

}  // namespace

void write_png(const std::string &path, const RgbImage &image, const PngText &text)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": " + std::strerror(errno));
    if (image.width == 0 || image.height == 0 || !write_rows(file.get(), image, text))
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": PNG encoding failed");
    if (std::fflush(file.get()) != 0)
        throw SimError(SimErrorCode::no_resources, "cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace sorva::sim

/*
 * Moves RGBA images between memory and PNG files through libpng's simplified API, passing its
 * message on in `error` when a call fails.
 */
#include "render/Png.h"

#include <png.h>

namespace engine {

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The stride counts components, four to a pixel, so a row of 10 pixels advances 40; being
    // positive, it puts the top row first.
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.pixels.data(), image.width * 4, nullptr)) {
        error = "cannot write " + file.string() + ": " + png.message;
        return false;
    }
    return true;
}

bool readPng(const std::filesystem::path& file, RgbaImage& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        error = "cannot read " + file.string() + ": " + png.message;
        return false;
    }
    // Must follow the header read, which stores the file's own format here; the size below depends
    // on it, so 2 by 3 pixels take 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    // A zero stride means tightly packed rows. On failure `image` has already been resized,
    // whereas a failed open leaves it untouched.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        error = "cannot decode " + file.string() + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace engine

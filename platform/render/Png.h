#pragma once
// PNG files of RGBA images (rows from the top), for screenshots and their checks.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows from the top
};

// Returns false, with the reason in `error`, if the file cannot be written.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);
// Returns false, with the reason in `error`, if the file cannot be read as a PNG.
bool readPng(const std::filesystem::path& file, RgbaImage& image, std::string& error);

}  // namespace engine

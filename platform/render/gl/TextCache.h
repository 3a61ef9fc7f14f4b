#pragma once
// Texts turned into textures with SDL_ttf: red holds the glyphs, green their
// outline. Each distinct (text, pixel size) is rasterised once and kept
// while it is drawn; textures unused for a while are freed.
#include "compat/Gl.h"

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace engine::gl {

struct TextTexture {
    GLuint texture = 0;
    int width = 0;   // pixels
    int height = 0;
    uint64_t lastUsed = 0;
};

class TextCache {
public:
    // Throws std::runtime_error if SDL_ttf cannot start or the font cannot be opened.
    explicit TextCache(std::filesystem::path fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null for an empty text or a size below one pixel.
    const TextTexture* get(const std::string& text, int pixelSize);
    // Frees textures not used in the last couple of seconds.
    void endFrame();
    // After the context was lost: the textures are gone with it, nothing to delete.
    void forgetTextures() { textures_.clear(); }
    size_t size() const { return textures_.size(); }

private:
    _TTF_Font* font(int pixelSize);

    std::filesystem::path fontFile_;
    std::map<int, _TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, TextTexture> textures_;
    uint64_t frame_ = 0;
};

}  // namespace engine::gl

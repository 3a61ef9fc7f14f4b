/*
 * Draws each text twice with SDL_ttf, plain and outlined, and packs the two alpha masks into one
 * two-channel GL texture. get returns a cached texture or builds a new one, taking its font from
 * font, which keeps one open font per pixel size. endFrame advances the counter that get stamps on
 * textures, so it has to run once per frame for their age to mean anything. Building and freeing
 * textures need a current GL context.
 */
#include "render/gl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "assets/AssetFile.h"

namespace engine::gl {
namespace {

constexpr uint64_t kKeepFrames = 120;  // about two seconds: a counting score does not pile up textures
constexpr int kMaxPixelSize = 512;

SDL_Surface* render(TTF_Font* f, const std::string& text) {
    // A wrap width of 0 breaks lines only at newline characters.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return rgba;
}

}  // namespace

TextCache::TextCache(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf does not start: ") + TTF_GetError());
    if (!font(32)) {
        throw std::runtime_error("cannot open the font " + fontFile_.string() + ": " + TTF_GetError());
    }
}

TextCache::~TextCache() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    // The 1 hands the stream to SDL_ttf, which closes it. A failed open is not stored, so the next
    // call tries again.
    TTF_Font* f = TTF_OpenFontRW(assets::open(fontFile_), 1, pixelSize);
    if (f) fonts_[pixelSize] = f;
    return f;
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize) {
    if (text.empty() || pixelSize < 1) return nullptr;
    // Clamped before the key is made, so sizes 600 and 512 share one entry.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    auto key = std::make_pair(text, pixelSize);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixelSize);
    if (!f) return nullptr;
    const int outline = std::max(1, pixelSize / 12);
    SDL_Surface* fill = render(f, text);
    TTF_SetFontOutline(f, outline);
    SDL_Surface* line = render(f, text);
    // The font is shared by later calls, whose fill would come out outlined without this reset.
    TTF_SetFontOutline(f, 0);
    if (!fill || !line) {
        SDL_FreeSurface(fill);
        SDL_FreeSurface(line);
        return nullptr;
    }
    // The outlined glyphs are larger by the outline on every side: centre the fill in them.
    const int w = line->w, h = line->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 0);
    auto alphaAt = [](SDL_Surface* s, int x, int y) -> uint8_t {
        if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
        return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 2];
            // With size 32 the outline is 32 / 12 = 2, so texel (2, 2) takes fill pixel (0, 0);
            // the border reads outside the fill and gets 0.
            p[0] = alphaAt(fill, x - outline, y - outline);
            p[1] = alphaAt(line, x, y);
        }
    SDL_FreeSurface(fill);
    SDL_FreeSurface(line);

    TextTexture t;
    t.width = w;
    t.height = h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Rows are w * 2 bytes, unpadded: at width 5 that is 10, where the default alignment of 4
    // would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Map nodes do not move, so the pointer holds until endFrame or forgetTextures removes the
    // entry.
    return &textures_.emplace(std::move(key), t).first->second;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last used in frame 10 goes when the counter reaches 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl

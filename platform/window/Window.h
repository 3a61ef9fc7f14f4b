#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (vsync on), or
// OpenGL ES 3.0 where desktop GL is not to be had (phones); portrait 9:16 by
// default, resizable and high-DPI aware. Its events feed
// the runtime: the mouse acts as one touch, real touches are touches, some
// keys for developers, and the app lifecycle (background, minimise, quit).
#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Runtime;

enum class GlApi { Desktop33, Es30 };

struct WindowConfig {
    int width = 720;
    int height = 1280;
    std::string title = "Truck";
    bool vsync = true;
    GlApi api = GlApi::Desktop33;  // the first choice; the other one is tried if it fails
    int samples = 4;               // multisampling of the window's pixels; none where it is not to be had
};

class Window {
public:
    // Throws std::runtime_error with SDL's reason if the window or the GL context cannot be made.
    explicit Window(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the pending events to the runtime. Returns false once the window was closed.
    bool pumpEvents(Runtime& runtime);
    // While the app is in the background nothing is drawn; this waits for the next event.
    void waitWhilePaused(Runtime& runtime);

    glm::ivec2 drawableSize() const;
    GlApi api() const { return api_; }
    void swap();
    // A new GL context on the same window, as after a phone lost the old one;
    // the renderer must drop its objects first and rebuild them after.
    // Throws std::runtime_error if no context can be made.
    void recreateContext();
    SDL_Window* handle() const { return window_; }

private:
    glm::vec2 toPixels(float x, float y) const;  // window points, top-left origin → drawable pixels, bottom-left
    void handle(const ::SDL_Event& e, Runtime& runtime, bool& open);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool mouseDown_ = false;
    GlApi api_ = GlApi::Desktop33;
    bool vsync_ = true;
};

}  // namespace engine

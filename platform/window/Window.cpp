/*
 * Opens an SDL window with a GL context, trying up to four combinations, and translates SDL's
 * events into input and pause calls on a Runtime. pumpEvents drains the queue, while
 * waitWhilePaused is the slower variant for a paused game; both pass events to handle, which
 * clears a flag when the window is to close. Positions leave here as drawable pixels counted from
 * the bottom-left, whether they come from the mouse or a finger.
 */
#include "window/Window.h"

#include <SDL.h>
#include "compat/Gl.h"

#include <stdexcept>
#include <string_view>

#include "log/Log.h"
#include "scene/Runtime.h"
#ifdef __EMSCRIPTEN__
#include "web/WebPage.h"
#endif

namespace engine {
namespace {

// Touch finger ids from SDL are large and arbitrary; the mouse is finger 0.
int fingerId(SDL_FingerID id) { return 1 + static_cast<int>(static_cast<uint64_t>(id) % 1000000); }

// Leaves out unset for a key that is not listed, so the caller may read it only after a true
// result.
bool keyOf(SDL_Keycode k, Key& out) {
    switch (k) {
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_a: out = Key::A; return true;
        case SDLK_d: out = Key::D; return true;
        case SDLK_w: out = Key::W; return true;
        case SDLK_s: out = Key::S; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_ESCAPE: out = Key::Escape; return true;
        case SDLK_RETURN: out = Key::Enter; return true;
        case SDLK_AC_BACK: out = Key::Back; return true;
        case SDLK_F3: out = Key::F3; return true;
        case SDLK_F12: out = Key::F12; return true;
        default: return false;
    }
}

}  // namespace

Window::Window(const WindowConfig& config) {
    // Touches must not come back as mouse events too, nor the mouse as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Losing the focus must not minimise a fullscreen window, since the minimise event would pause
    // the game.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // With no display SDL falls back to drawing off screen: a game nobody can see, unless asked for.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen" && !(asked && std::string_view(asked) == "offscreen")) {
        // The destructor does not run when a constructor throws, so each failing path from here on
        // shuts the subsystems down itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: there is no display (set DISPLAY, or use --headless)");
    }
    // SDL reads these attributes when it makes the window and the context, so each attempt sets
    // them all again and opens its own window. A failed attempt leaves window_ null for the next
    // one; a successful one leaves window_, context_ and api_ set together.
    auto attempt = [&](GlApi api, int samples) -> bool {
        const bool es = api == GlApi::Es30;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            api_ = api;
            return true;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    };
    const GlApi other = config.api == GlApi::Desktop33 ? GlApi::Es30 : GlApi::Desktop33;
    // The chain stops at the first success. With the default config the order is desktop 3.3 with
    // 4 samples, desktop without, ES 3.0 with 4 samples, ES without: multisampling is given up
    // before the preferred API is.
    if (!attempt(config.api, config.samples) && !attempt(config.api, 0) && !attempt(other, config.samples) && !attempt(other, 0)) {
        // Copied before the shutdown below, because later SDL calls may change the error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: " + why);
    }
    vsync_ = config.vsync;
#ifdef __EMSCRIPTEN__
    // The page's animation frame is the display's pace; a hidden tab is the background.
    vsync_ = false;
    web::watchPageLifecycle();
#endif
    // The swap interval applies to the current context, so this has to follow its creation. After
    // a refusal vsync_ stays true, and recreateContext asks again.
    if (vsync_ && SDL_GL_SetSwapInterval(1) != 0) spdlog::warn("vsync is not available: {}", SDL_GetError());
    spdlog::info("graphics: {} on {} ({} video)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
}

// The context goes before its window and the video system goes last. context_ can be null here
// after a recreateContext that threw.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Counted in real pixels, which on a high-DPI display can be more than the window's size in
// points.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::recreateContext() {
    // The attributes of the context that worked are still set: the new one is made the same way.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw std::runtime_error(std::string("cannot make a new GL context: ") + SDL_GetError());
    if (vsync_) SDL_GL_SetSwapInterval(1);
    spdlog::info("graphics: a new context");
}

glm::vec2 Window::toPixels(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const glm::vec2 px(drawableSize());
    // Scales points to pixels and flips y. In a 720x1280 window with a 1440x2560 drawable, the
    // point (180, 320) becomes (360, 1920).
    return {x * px.x / static_cast<float>(w), (static_cast<float>(h) - y) * px.y / static_cast<float>(h)};
}

void Window::handle(const SDL_Event& e, Runtime& runtime, bool& open) {
    Input& input = runtime.input();
    const glm::vec2 drawable(drawableSize());
    switch (e.type) {
        case SDL_QUIT: open = false; break;
        // A LifecycleWatch on the same runtime acts on these two notices as they are sent and
        // leaves them queued, so setPaused can be called here a second time with the same value.
        case SDL_APP_WILLENTERBACKGROUND: runtime.setPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: runtime.setPaused(false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: runtime.setPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: runtime.setPaused(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: input.setScreenSize(drawable); break;
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL made out of a touch carry SDL_TOUCH_MOUSEID and are passed
            // over; the finger events below deliver that touch.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                input.queue({PointerEvent::Kind::Down, 0, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only during a press that was queued, so hovering sends no Move.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                input.queue({PointerEvent::Kind::Move, 0, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            // Testing mouseDown_ keeps each Up paired with an earlier Down.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input.queue({PointerEvent::Kind::Up, 0, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from the top-left, so they
            // scale by the drawable size directly. On a 720x1280 drawable, (0.25, 0.1) becomes
            // (180, 1152).
            const glm::vec2 p(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
            const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                       : PointerEvent::Kind::Move;
            input.queue({kind, fingerId(e.tfinger.fingerId), p});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k;
            // SDL repeats the key-down event while a key is held, so setKey may hear true several
            // times before the one false.
            if (keyOf(e.key.keysym.sym, k)) input.setKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        default: break;
    }
}

bool Window::pumpEvents(Runtime& runtime) {
    // Set on every call, so the runtime has the size before the first resize event and before this
    // round's positions are queued.
    runtime.input().setScreenSize(glm::vec2(drawableSize()));
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, runtime, open);
    return open;
}

void Window::waitWhilePaused(Runtime& runtime) {
    bool open = true;
    SDL_Event e;
#ifdef __EMSCRIPTEN__
    // A page never blocks: its next animation frame is the wait.
    while (SDL_PollEvent(&e)) handle(e, runtime, open);
#else
    // Returns after 100 ms at the latest, even with no event, and handles at most one; the rest
    // stay queued.
    if (SDL_WaitEventTimeout(&e, 100)) handle(e, runtime, open);
#endif
    // Nothing is returned from here, so a close goes back into the queue as SDL_QUIT. The next
    // pumpEvents finds it and returns false; another wait before that would only push it again.
    if (!open) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

}  // namespace engine

/*
 * Passes page visibility changes to the game as SDL events and lets the page read the game's
 * status as parsed JSON.
 */
#include "web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>

// The flag on `Module` keeps a second call from adding the listeners again and sending each event
// twice.
EM_JS(void, web_watch_page, (), {
    if (Module.pageWatched) return;
    Module.pageWatched = true;
    document.addEventListener("visibilitychange", function() { _web_page_event(document.hidden ? 1 : 2); });
    window.addEventListener("pagehide", function() { _web_page_event(3); });
});

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_event(int what) {
    SDL_Event event{};
    event.type = what == 1 ? SDL_APP_WILLENTERBACKGROUND : what == 2 ? SDL_APP_DIDENTERFOREGROUND : SDL_APP_TERMINATING;
    // SDL calls the event watches while it queues the event: the work is done before this returns.
    SDL_PushEvent(&event);
}

namespace {
std::function<std::string()>& statusSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_status() {
    // Static because the page reads the returned pointer after this function ends; the next call
    // overwrites the text.
    static std::string text;
    text = statusSource() ? statusSource()() : std::string("{}");
    return text.c_str();
}

EM_JS(void, web_expose_status, (), {
    Module.gameStatus = function() { return JSON.parse(UTF8ToString(_web_status())); };
});

namespace engine::web {

void watchPageLifecycle() { web_watch_page(); }

void setStatusSource(std::function<std::string()> source) {
    // The source is stored before the page gets its function, so the page's first call already
    // finds it.
    statusSource() = std::move(source);
    web_expose_status();
}

}  // namespace engine::web

#pragma once
// The page around the game's canvas, as a phone's app lifecycle: a hidden tab
// is an app in the background (the game pauses and writes its progress at
// once, since a hidden tab gets no more frames), a tab coming back is one in
// the foreground, and a page going away is one terminating. They arrive as
// SDL's app events, so the window's lifecycle watch handles them as it does
// on a phone.
#include <functional>
#include <string>

namespace engine::web {

void watchPageLifecycle();

// What the page's `Module.gameStatus()` returns (JSON text): the run as the
// game reports it, for the page and its tests. Empty until set.
void setStatusSource(std::function<std::string()> source);

}  // namespace engine::web

#pragma once
// The GL API of the engine's renderer: through libepoxy's loader on the
// desktop; in the browser WebGL2 is OpenGL ES 3.0 and its functions are linked
// directly. `engine::glIsDesktop()` tells which shader dialect the context takes.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
namespace engine {
inline bool glIsDesktop() { return false; }
}  // namespace engine
#else
#include <epoxy/gl.h>
namespace engine {
inline bool glIsDesktop() { return epoxy_is_desktop_gl(); }
}  // namespace engine
#endif

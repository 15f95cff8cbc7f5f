/* Compiled into Dear ImGui's OpenGL backend in the browser build (scripts/build-web.sh passes it
   with -include): the backend's reads of GL state go to the engine
   (engine/ui/src/web/imgui_gl_state.cpp), which answers the per-frame ones without asking
   WebGL. In Chromium each such read waits for the GPU process, milliseconds a frame. */
#pragma once

#include <GLES3/gl3.h>

#ifdef __cplusplus
extern "C" {
#endif
void splash_gl_state_integerv(GLenum name, GLint* out);
GLboolean splash_gl_state_is_enabled(GLenum capability);
#ifdef __cplusplus
}
#endif

#define glGetIntegerv splash_gl_state_integerv
#define glIsEnabled splash_gl_state_is_enabled

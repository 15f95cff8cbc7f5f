/* Compiled into Dear ImGui's OpenGL backend in the browser build (scripts/build-web.sh passes it
   with -include): the backend's reads of GL state go to the engine
   (engine/ui/src/web/imgui_gl_state.cpp), which answers the per-frame ones without asking
   WebGL. In Chromium each such read waits for the GPU process, milliseconds a frame. The vertex
   array the backend makes and deletes every frame is one array kept for good instead, whose
   attributes are switched on once: making, deleting and setting one up anew cost WebGL most of
   the UI's frame. */
#pragma once

#include <GLES3/gl3.h>

#ifdef __cplusplus
extern "C" {
#endif
void splash_gl_state_integerv(GLenum name, GLint* out);
GLboolean splash_gl_state_is_enabled(GLenum capability);
void splash_gl_gen_vertex_arrays(GLsizei n, GLuint* arrays);
void splash_gl_delete_vertex_arrays(GLsizei n, const GLuint* arrays);
void splash_gl_bind_vertex_array(GLuint array);
void splash_gl_enable_vertex_attrib_array(GLuint index);
#ifdef __cplusplus
}
#endif

#define glGetIntegerv splash_gl_state_integerv
#define glIsEnabled splash_gl_state_is_enabled
#define glGenVertexArrays splash_gl_gen_vertex_arrays
#define glDeleteVertexArrays splash_gl_delete_vertex_arrays
#define glBindVertexArray splash_gl_bind_vertex_array
#define glEnableVertexAttribArray splash_gl_enable_vertex_attrib_array

// Answers to the ImGui backend's GL state reads in the browser (engine/ui/web/imgui_gl_state.h
// routes them here). During the UI's drawing they describe the state GlRenderer::Draw leaves:
// blending, culling, depth, stencil and scissor tests off, alpha blending as the blend function,
// no program, buffer, vertex array or texture to keep, the whole back buffer as viewport. The
// backend restores that state after drawing, which the renderer sets again in every pass anyway.
#include "imgui_gl_state.h"

#include <GLES3/gl3.h>
#include <algorithm>

namespace {

bool g_known = false;
GLint g_viewport[4] = {0, 0, 0, 0};

// The UI's one vertex array, kept for the whole run, what is bound now, and which of its
// attributes are on.
GLuint g_uiArray = 0;
GLuint g_bound = 0;
unsigned g_uiAttributes = 0;

} // namespace

namespace engine::ui {

KnownGlState::KnownGlState(int width, int height) {
    g_known = true;
    g_viewport[2] = width;
    g_viewport[3] = height;
}

KnownGlState::~KnownGlState() {
    g_known = false;
}

} // namespace engine::ui

extern "C" {

void splash_gl_state_integerv(GLenum name, GLint* out) {
    if (!g_known) {
        glGetIntegerv(name, out);
        return;
    }
    switch (name) {
    case GL_VIEWPORT:
    case GL_SCISSOR_BOX:
        std::copy_n(g_viewport, 4, out);
        return;
    case GL_BLEND_SRC_RGB:
    case GL_BLEND_SRC_ALPHA:
        *out = GL_SRC_ALPHA;
        return;
    case GL_BLEND_DST_RGB:
    case GL_BLEND_DST_ALPHA:
        *out = GL_ONE_MINUS_SRC_ALPHA;
        return;
    case GL_BLEND_EQUATION_RGB:
    case GL_BLEND_EQUATION_ALPHA:
        *out = GL_FUNC_ADD;
        return;
    case GL_ACTIVE_TEXTURE:
        *out = GL_TEXTURE0;
        return;
    case GL_CURRENT_PROGRAM:
    case GL_TEXTURE_BINDING_2D:
    case GL_SAMPLER_BINDING:
    case GL_ARRAY_BUFFER_BINDING:
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
    case GL_VERTEX_ARRAY_BINDING:
        *out = 0;
        return;
    default:
        glGetIntegerv(name, out);
        return;
    }
}

GLboolean splash_gl_state_is_enabled(GLenum capability) {
    return g_known ? GL_FALSE : glIsEnabled(capability);
}

void splash_gl_gen_vertex_arrays(GLsizei n, GLuint* arrays) {
    if (n != 1) {
        glGenVertexArrays(n, arrays);
        return;
    }
    if (g_uiArray == 0)
        glGenVertexArrays(1, &g_uiArray);
    arrays[0] = g_uiArray;
}

void splash_gl_delete_vertex_arrays(GLsizei n, const GLuint* arrays) {
    if (n == 1 && arrays[0] == g_uiArray)
        return; // kept for the next frame
    glDeleteVertexArrays(n, arrays);
}

void splash_gl_bind_vertex_array(GLuint array) {
    g_bound = array;
    glBindVertexArray(array);
}

void splash_gl_enable_vertex_attrib_array(GLuint index) {
    const bool ui = g_bound != 0 && g_bound == g_uiArray && index < 32;
    if (ui && (g_uiAttributes & (1u << index)))
        return; // on since the first frame
    glEnableVertexAttribArray(index);
    if (ui)
        g_uiAttributes |= 1u << index;
}

} // extern "C"

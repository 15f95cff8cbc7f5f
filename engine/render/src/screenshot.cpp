// PNG writing with stb_image_write, and the read-back of the GL back buffer.
#include "engine/render/screenshot.h"

#include "engine/core/log.h"

#include "gl/gl_api.h"
#include <algorithm>
#include <vector>

#include <stb_image_write.h> // implemented in the system's libstb

namespace engine::render {

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba)
        return false;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        LogError(Str("render: cannot write ", path));
        return false;
    }
    return true;
}

bool WriteBackBufferPng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; PNG rows at the top.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255; // the window has no meaningful alpha
    return WritePng(path, width, height, flipped.data());
}

} // namespace engine::render

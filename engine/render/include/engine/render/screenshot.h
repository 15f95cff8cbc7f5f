// PNG screenshots of the current GL back buffer (read after rendering, before the swap).
#pragma once

#include <string>

namespace engine::render {

/// Reads the back buffer (width x height pixels) and writes it as a PNG; false on failure.
bool WriteBackBufferPng(const std::string& path, int width, int height);
/// Writes RGBA8 rows (top row first) as a PNG; false on failure.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba);

} // namespace engine::render

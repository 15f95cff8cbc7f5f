// What the relay's web port serves from its web root: the file a request path names (never one
// outside the root), its media type, a precompressed copy the browser accepts, and how long the
// browser may keep it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace netservice::web {

// The file under root that the request target names ("/" and folders give their index.html), or
// nothing when the target is malformed or would leave the root: "..", percent-encoded slashes
// or NULs, backslashes, and symbolic links that lead out of the root. The file must exist and be
// a regular file.
std::optional<std::filesystem::path> ResolveTarget(const std::filesystem::path& root,
                                                   std::string_view target);

// The media type by file extension ("application/wasm" for .wasm); application/octet-stream for
// the unknown.
std::string_view MediaType(const std::filesystem::path& file);

// Cache-Control for a file. The browser build's files keep their names from build to build, so
// the page, scripts, WebAssembly and data are revalidated on every load (by their ETag); images,
// fonts and icons may be kept for a day.
std::string_view CacheControl(const std::filesystem::path& file);

struct Representation {
    std::filesystem::path file; // what to send
    std::string_view encoding;  // "br", "gzip" or empty
};

// The precompressed copy (file.br, file.gz) to send for an Accept-Encoding header, preferring
// Brotli, or the file itself.
Representation ChooseRepresentation(const std::filesystem::path& file, std::string_view acceptEncoding);

// Whether an Accept-Encoding header accepts a coding (a q=0 parameter refuses it).
bool Accepts(std::string_view acceptEncoding, std::string_view coding);

} // namespace netservice::web

// What the relay's web port serves from its web root: the file a request path names (never one
// outside the root), its media type, a precompressed copy the browser accepts, and how long the
// browser may keep it.
#pragma once

#include <cstdint>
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

// Whether a file's name carries a content hash: a '.' and 8 or more hex digits just before its
// extension ("game.3fa9c0d1.js"). Such a name changes whenever the content does.
bool HasContentHash(const std::filesystem::path& file);

// Cache-Control for a file. By default a browser keeps a file but revalidates it on every load
// (by its ETag, answered 304 when unchanged); images, fonts and icons may be kept for a day, and a
// file whose name carries a content hash for a year, unrevalidated.
std::string_view CacheControl(const std::filesystem::path& file);

struct Representation {
    std::filesystem::path file; // what to send
    std::string_view encoding;  // "br", "gzip" or empty
};

// The precompressed copy (file.br, file.gz) to send for an Accept-Encoding header, preferring
// Brotli, or the file itself. A copy counts only when it is a regular file that, with symbolic
// links resolved, lies inside root, like the file itself (file as ResolveTarget gave it).
Representation ChooseRepresentation(const std::filesystem::path& root, const std::filesystem::path& file,
                                    std::string_view acceptEncoding);

// Whether an Accept-Encoding header accepts a coding (a q=0 parameter refuses it).
bool Accepts(std::string_view acceptEncoding, std::string_view coding);

// The validator of one representation: its size and modification time in nanoseconds, and its
// coding, as a quoted entity tag.
std::string EntityTag(std::uint64_t size, std::int64_t mtimeNs, std::string_view encoding);

// Whether an If-None-Match header names the tag ("*", or one of a list; W/ prefixes compare weakly).
bool NoneMatchHits(std::string_view ifNoneMatch, std::string_view etag);

} // namespace netservice::web

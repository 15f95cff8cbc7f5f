// Static files of the web port: safe path resolution, media types, cache policy, precompressed
// copies.
#include "netservice/web/static_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <utility>

namespace netservice::web {

namespace fs = std::filesystem;

namespace {
// Turns a request target into a file on disk and derives the headers that describe it.
// ResolveTarget() decodes the path and confines it to the root; ChooseRepresentation() may then
// swap the result for a compressed copy beside it. The media type and cache policy come from the
// plain file's name, while EntityTag() is made from the size and time of the copy sent, for
// NoneMatchHits() to compare with what the client holds. No state is kept between calls, so
// changes on disk show at the next request. File system errors end as no file or as the plain
// copy.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Percent-decodes a path; nothing when an escape is broken or decodes to a NUL, '/' or '\'.
std::optional<std::string> DecodePath(std::string_view s) {
    // Decodes exactly once: "%2e%2e" becomes ".." and meets the check in ResolveTarget(), while
    // "%252e" becomes the literal text "%2e".
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            // Both digits must be there: "%41" passes with i + 2 = 2 and size 3, "%4" is refused.
            if (i + 2 >= s.size())
                return std::nullopt;
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            c = static_cast<char>(hi * 16 + lo);
            if (c == '\0' || c == '/' || c == '\\')
                return std::nullopt;
            i += 2;
        } else if (c == '\\' || c == '\0') {
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Whether file (canonical) lies under base (canonical).
bool Inside(const fs::path& base, const fs::path& file) {
    // Compares whole path components. A text prefix would take /srv/web2/x for a file under
    // /srv/web; here "web" and "web2" differ, so the base is not used up.
    auto [rootEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    return rootEnd == base.end();
}
} // namespace

std::optional<fs::path> ResolveTarget(const fs::path& root, std::string_view target) {
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    // The query is cut before decoding, so an escaped "%3F" stays part of the file name.
    target = target.substr(0, target.find_first_of("?#"));
    auto decoded = DecodePath(target);
    if (!decoded)
        return std::nullopt;
    fs::path rel;
    std::string_view rest = *decoded;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Empty and "." parts vanish: "/a//./b" becomes a/b, and "/" leaves rel empty, which leads
        // to the root's index.html.
        if (part.empty() || part == ".")
            continue;
        // Refused rather than resolved, even where the path would stay inside: "/a/../b" gives
        // nothing.
        if (part == "..")
            return std::nullopt;
        rel /= fs::path(std::string(part));
    }
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec)
        return std::nullopt;
    // canonical() fails for a path that does not exist, so a missing file ends here.
    fs::path file = fs::canonical(base / rel, ec);
    if (ec)
        return std::nullopt;
    if (fs::is_directory(file, ec))
        file = fs::canonical(file / "index.html", ec);
    if (ec || !fs::is_regular_file(file, ec))
        return std::nullopt;
    // Symbolic links resolved: the file must still lie inside the root.
    if (!Inside(base, file))
        return std::nullopt;
    return file;
}

std::string_view MediaType(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".woff2", "font/woff2"},
        {".webmanifest", "application/manifest+json"},
    }};
    std::string ext = Lower(file.extension().string());
    for (const auto& [e, type] : kTypes)
        if (e == ext)
            return type;
    return "application/octet-stream";
}

// True for a name whose last part before the extension is at least 8 hex digits: "app.0123abcd.js"
// has the stem "app.0123abcd", and 12 - 3 - 1 = 8. "lib.min.js" fails on length. Plain digits
// count too, as in "data.12345678.bin".
bool HasContentHash(const fs::path& file) {
    std::string stem = file.stem().string();
    auto dot = stem.rfind('.');
    if (dot == std::string::npos || stem.size() - dot - 1 < 8)
        return false;
    return std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(dot) + 1, stem.end(),
                       [](char c) { return HexDigit(c) >= 0; });
}

std::string_view CacheControl(const fs::path& file) {
    // 31536000 seconds are 365 days, and immutable tells browsers not to ask again. A file with
    // such a name must therefore get a new name when its content changes.
    if (HasContentHash(file))
        return "public, max-age=31536000, immutable";
    std::string_view type = MediaType(file);
    if (type.starts_with("image/") || type.starts_with("font/"))
        return "public, max-age=86400";
    // no-cache lets the browser keep the file but makes it ask each time, which the ETag can
    // answer with a 304.
    return "no-cache";
}

// The first item naming the coding decides; without one the answer is no, and "*" is not taken as
// a match. The coding must be given in lower case.
bool Accepts(std::string_view header, std::string_view coding) {
    while (!header.empty()) {
        auto comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        auto semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        std::string_view params = semi == std::string_view::npos ? std::string_view{} : item.substr(semi + 1);
        auto trim = [](std::string_view s) {
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
                s.remove_prefix(1);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
                s.remove_suffix(1);
            return s;
        };
        if (Lower(trim(name)) != coding)
            continue;
        std::string p = Lower(params);
        p.erase(std::remove_if(p.begin(), p.end(), [](char c) { return c == ' ' || c == '\t'; }), p.end());
        // q=0, q=0.0, q=0.00, q=0.000 refuse the coding.
        if (p.starts_with("q=0") && p.find_first_not_of("0.", 2) == std::string::npos)
            return false;
        return true;
    }
    return false;
}

Representation ChooseRepresentation(const fs::path& root, const fs::path& file,
                                    std::string_view acceptEncoding) {
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec)
        return {file, {}};
    // The order is the preference: br wins whenever it is accepted and its copy exists, whatever q
    // values the client gave.
    for (std::string_view coding : {std::string_view("br"), std::string_view("gzip")}) {
        if (!Accepts(acceptEncoding, coding))
            continue;
        fs::path copy = file;
        // The suffix is added to the full name, so app.js has its copy in app.js.br.
        copy += coding == "br" ? ".br" : ".gz";
        // The copy may be a symbolic link: what it leads to must be a regular file inside the root.
        fs::path real = fs::canonical(copy, ec);
        if (!ec && fs::is_regular_file(real, ec) && Inside(base, real))
            return {real, coding};
    }
    return {file, {}};
}

// Size 1024 and time 255 give "400-ff" in quotes, and "400-ff-br" for a Brotli copy. The suffix
// keeps copies apart even when size and time agree.
std::string EntityTag(std::uint64_t size, std::int64_t mtimeNs, std::string_view encoding) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "\"%llx-%llx", static_cast<unsigned long long>(size),
                          static_cast<unsigned long long>(mtimeNs));
    std::string tag(buf, static_cast<std::size_t>(std::max(0, n)));
    if (!encoding.empty()) {
        tag += '-';
        tag += encoding;
    }
    tag += '"';
    return tag;
}

// A weak comparison: a W/ prefix on either side is ignored. Splitting at commas suits the tags
// made by EntityTag(), which contain none. "*" matches any tag, so the caller must already know
// that the file exists.
bool NoneMatchHits(std::string_view header, std::string_view etag) {
    auto opaque = [](std::string_view t) { return t.starts_with("W/") ? t.substr(2) : t; };
    std::string_view want = opaque(etag);
    while (!header.empty()) {
        auto comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (item == "*" || opaque(item) == want)
            return true;
    }
    return false;
}

} // namespace netservice::web

// The preference store's JSON file: read value by value so damage costs only the damaged value,
// copies of damaged files kept under names of their own, written atomically (temporary file,
// flush, fsync, rename).
#include "engine/core/prefs.h"

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "json_reader.h"
#include "storage_flush.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// Values are stored by type so an int never reads back as a float.
constexpr const char* kIntKey = "ints";
constexpr const char* kFloatKey = "floats";
constexpr const char* kStringKey = "strings";
constexpr const char* kCopyInfix = ".damaged.";

namespace fs = std::filesystem;

/// The kept copies of `path` with their sequence numbers, oldest first.
std::vector<std::pair<long, fs::path>> ListCopies(const std::string& path) {
    std::vector<std::pair<long, fs::path>> copies;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kCopyInfix;
    std::error_code ec;
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* after = nullptr;
        const long sequence = std::strtol(name.c_str() + prefix.size(), &after, 10);
        if (after != name.c_str() + prefix.size() && sequence > 0)
            copies.emplace_back(sequence, it->path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

/// Writes `text` to a new file (never over an existing one); false when the name is taken or the
/// write fails. Flushed to the device before it returns.
bool WriteNewFile(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

/// Reads the file whole in one go; false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& text, Prefs::FileIdentity& identity) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        identity = {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                    int64_t(st.st_mtim.tv_nsec)};
        text.resize(size_t(std::max<off_t>(st.st_size, 0)));
    }
    size_t done = 0;
    for (;;) {
        if (done == text.size())
            text.resize(std::max<size_t>(4096, text.size() * 2)); // grew since fstat, or no size
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    text.resize(done);
    ::close(fd);
    return true;
}

/// Whether `path` is still the very file described by `identity`.
bool Unchanged(const std::string& path, const Prefs::FileIdentity& identity) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 &&
           identity == Prefs::FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                                           int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

} // namespace

std::string Prefs::DefaultPath(const AppInfo& app) {
    const std::string& organisation = app.organisation.empty() ? app.name : app.organisation;
    char* dir = SDL_GetPrefPath(organisation.c_str(), app.name.c_str());
    if (!dir) {
        std::string local;
        for (char c : app.name)
            local += char(std::tolower(static_cast<unsigned char>(c)));
        return local + "-prefs.json";
    }
    std::string path = std::string(dir) + "prefs.json";
    SDL_free(dir);
    return path;
}

bool Prefs::Open(std::string path) {
    m_path = std::move(path);
    m_values.clear();
    m_otherSections.clear();
    m_loadedText.clear();
    m_copyReason.clear();
    m_copyKept = false;
    m_reportedKeys.clear();
    m_fileRead = false;
    if (!ReadWhole(m_path, m_loadedText, m_loadedFile))
        return true; // no file yet: first run
    m_fileRead = true;

    // One pass over the text. A value of the wrong type is left out and the reading goes on; text
    // that stops being JSON ends the reading, keeping the values read before it.
    json::Reader reader(m_loadedText);
    int damaged = 0;
    bool readable = reader.BeginObject();
    std::string section, key;
    json::Value value;
    auto drop = [&](std::string_view name, const json::Value& v, const char* wanted) {
        ++damaged;
        LogWarning(Str("Preference \"", name, "\" holds ", json::KindName(v.kind), ", not ", wanted,
                       "; using the default"));
    };
    while (readable && reader.NextMember(section)) {
        const bool known = section == kIntKey || section == kFloatKey || section == kStringKey;
        if (!known || !reader.NextIsObject()) {
            if (!reader.ReadValue(value))
                break;
            if (known || !IsValidUtf8(section) || !IsValidUtf8(value.raw)) {
                ++damaged;
                LogWarning(known ? Str("Preference section \"", section, "\" holds ",
                                       json::KindName(value.kind),
                                       ", not an object; its values use their defaults")
                                 : Str("Preference section of ", value.raw.size(),
                                       " bytes is not valid UTF-8; left out"));
            } else {
                // A later version's section: not ours to judge, kept as it is.
                m_otherSections[section] = std::string(value.raw);
            }
            continue;
        }
        reader.BeginObject();
        while (reader.NextMember(key) && reader.ReadValue(value)) {
            if (!IsValidUtf8(key)) {
                ++damaged;
                LogWarning(Str("Preference key of ", key.size(), " bytes is not valid UTF-8; left out"));
            } else if (section == kIntKey) {
                if (value.kind != json::Kind::Integer) {
                    drop(key, value, "an int");
                    continue;
                }
                // Anything past 32 bits is clamped, not wrapped.
                const long long number =
                    value.beyond64 ? (value.negative ? LLONG_MIN : LLONG_MAX) : value.integer;
                const int clamped = int(std::clamp<long long>(number, INT_MIN, INT_MAX));
                if (value.beyond64 || clamped != number) {
                    ++damaged;
                    LogWarning(Str("Preference \"", key, "\" = ", value.raw, " is out of range; clamped to ",
                                   clamped));
                }
                m_values[key] = clamped;
            } else if (section == kFloatKey) {
                if (value.kind == json::Kind::Integer && !value.beyond64) {
                    m_values[key] = float(value.integer);
                    continue;
                }
                if (value.kind != json::Kind::Integer && value.kind != json::Kind::Fraction) {
                    drop(key, value, "a number");
                    continue;
                }
                const double number = value.kind == json::Kind::Fraction ? value.fraction
                                      : value.negative                   ? -HUGE_VAL
                                                                         : HUGE_VAL;
                const float clamped = float(std::clamp<double>(number, -FLT_MAX, FLT_MAX));
                if (number > FLT_MAX || number < -FLT_MAX) {
                    ++damaged;
                    LogWarning(Str("Preference \"", key, "\" = ", value.raw, " is out of range; clamped to ",
                                   clamped));
                }
                m_values[key] = clamped;
            } else if (value.kind != json::Kind::String) {
                drop(key, value, "a string");
            } else if (!value.validUtf8) {
                ++damaged;
                LogWarning(Str("Preference \"", key, "\" is not valid UTF-8; using the default"));
            } else {
                m_values[key] = std::move(value.text);
            }
        }
    }
    if (!readable || reader.Failed() || !reader.AtEnd()) {
        const std::string why = reader.Failed() ? reader.Error() : "text after the end";
        LogError(Str("Preference file ", m_path, " is damaged (", why, "); ",
                     m_values.empty() ? "starting with defaults" : "keeping the values before the damage"));
        KeepCopy("not readable");
        return false;
    }
    if (damaged > 0)
        KeepCopy(Str(damaged, damaged == 1 ? " damaged value" : " damaged values"));
    return damaged == 0;
}

void Prefs::KeepCopy(std::string_view reason) {
    if (m_fileRead && !m_copyKept && m_copyReason.empty())
        m_copyReason = reason;
}

bool Prefs::MakeCopy() {
    const auto copies = ListCopies(m_path);
    long sequence = copies.empty() ? 1 : copies.back().first + 1;
    const std::string stamp = UtcStamp();
    std::string aside;
    // While the file is the one that was read, the copy is a second name for it, made just before
    // the save takes the first name away: no bytes to write. Otherwise the text read is written.
    bool link = Unchanged(m_path, m_loadedFile);
    // The sequence is taken as the next free one; another process taking it moves this one on.
    for (int attempt = 0; attempt < 100 && !m_copyKept; ++attempt, ++sequence) {
        char number[24];
        std::snprintf(number, sizeof number, "%06ld", sequence);
        aside = m_path + kCopyInfix + number + "." + stamp;
        if (link && ::link(m_path.c_str(), aside.c_str()) == 0) {
            m_copyKept = true;
        } else if (link && errno != EEXIST) {
            link = false; // no hard links here: write the copy instead, under the same name
            --attempt, --sequence;
        } else if (!link && WriteNewFile(aside, m_loadedText)) {
            m_copyKept = true;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!m_copyKept) {
        LogError(Str("Preference file ", m_path, " (", m_copyReason, "): cannot keep a copy as ", aside, ": ",
                     std::strerror(errno), "; not saving over it"));
        return false;
    }
    LogWarning(Str("Preference file ", m_path, " (", m_copyReason, "): the file as read is kept as ", aside));
    const auto all = ListCopies(m_path);
    std::error_code ec;
    for (size_t i = 0; i + kKeptCopies < all.size(); ++i)
        fs::remove(all[i].second, ec);
    return true;
}

std::vector<std::string> Prefs::KeptCopies() const {
    std::vector<std::string> paths;
    if (!m_path.empty())
        for (const auto& [sequence, path] : ListCopies(m_path))
            paths.push_back(path.string());
    return paths;
}

const Prefs::Value* Prefs::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

template <typename T> T Prefs::Get(std::string_view key, T fallback, const char* type) const {
    const Value* v = Find(key);
    if (!v)
        return fallback;
    if (const T* value = std::get_if<T>(v))
        return *value;
    if (m_reportedKeys.insert(std::string(key)).second)
        LogWarning(Str("Preference \"", key, "\" is not ", type, "; using the default"));
    return fallback;
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    return Get<int>(key, fallback, "an int");
}

std::optional<int> Prefs::FindInt(std::string_view key) const {
    const Value* v = Find(key);
    if (const int* value = v ? std::get_if<int>(v) : nullptr)
        return *value;
    return std::nullopt;
}

const std::string* Prefs::FindString(std::string_view key) const {
    const Value* v = Find(key);
    return v ? std::get_if<std::string>(v) : nullptr;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    return Get<float>(key, fallback, "a number");
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    return Get<std::string>(key, std::string(fallback), "a string");
}

template <typename T> void Prefs::Set(std::string_view key, T value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), std::move(value));
        return;
    }
    if (!std::holds_alternative<T>(it->second))
        KeepCopy(Str("\"", key, "\" changes type"));
    it->second = std::move(value);
}

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}
bool Prefs::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}
void Prefs::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it != m_values.end())
        m_values.erase(it);
}
void Prefs::DeleteAll() {
    m_values.clear();
}

bool Prefs::Save() {
    if (m_path.empty())
        return true;
    // A damaged file is kept before the first save replaces it, and only then: until a save, the
    // file itself is still there, so a start that is killed first loses nothing either.
    if (!m_copyReason.empty() && !m_copyKept && !MakeCopy())
        return false;
    nlohmann::json doc = {{kIntKey, nlohmann::json::object()},
                          {kFloatKey, nlohmann::json::object()},
                          {kStringKey, nlohmann::json::object()}};
    for (const auto& [key, value] : m_values) {
        if (auto* i = std::get_if<int>(&value))
            doc[kIntKey][key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            doc[kFloatKey][key] = *f;
        else
            doc[kStringKey][key] = std::get<std::string>(value);
    }
    for (const auto& [section, text] : m_otherSections)
        doc[section] = nlohmann::json::parse(text);
    // Strings are checked on the way in; a broken one set by code is written with replacements
    // rather than failing the save.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string tmp = m_path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        LogError(Str("Cannot write preference file ", tmp, ": ", std::strerror(errno)));
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         ::fsync(fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        LogError(Str("Cannot save preference file ", m_path, ": ", std::strerror(errno)));
        std::remove(tmp.c_str());
        return false;
    }
    ++m_saveCount;
    FlushStorage();
    return true;
}

} // namespace engine

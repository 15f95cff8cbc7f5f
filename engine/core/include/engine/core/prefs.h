// The preference store: int, float and string values by key, kept in memory and written to a JSON
// file. Saving writes a temporary file, flushes it and renames it over the old one, so a crash
// mid-save never leaves a half-written store. A damaged file is moved aside and the store starts
// empty, with one log line.
#pragma once

#include "engine/core/app_info.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
public:
    /// Default file of `app`: "prefs.json" in its per-user preference folder of the platform.
    static std::string DefaultPath(const AppInfo& app);

    /// Sets the file and reads it. A missing file gives an empty store; a damaged one is renamed to
    /// "<path>.damaged" (replacing an older one) and gives an empty store. Returns false only when
    /// a damaged file was found.
    bool Open(std::string path);
    const std::string& Path() const { return m_path; }

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the store to its file atomically; returns false (and logs) when that fails.
    /// A store with no file set keeps its values in memory only.
    bool Save();
    /// Number of successful writes, for tests and for save coalescing.
    int SaveCount() const { return m_saveCount; }

private:
    using Value = std::variant<int, float, std::string>;
    const Value* Find(std::string_view key) const;
    std::map<std::string, Value, std::less<>> m_values;
    std::string m_path;
    int m_saveCount = 0;
};

} // namespace engine

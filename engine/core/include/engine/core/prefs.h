// The preference store: int, float and string values by key, kept in memory and written to a JSON
// file with one section per type ("ints", "floats", "strings"). Saving writes a temporary file,
// flushes it and renames it over the old one, so a process killed at any moment leaves either the
// old file or the new one, never a half-written store.
//
// Damage costs only what is damaged: a value of the wrong type is dropped (the reader's default
// applies) and an int beyond 32 bits is clamped, each with one log line naming the key; every other
// value loads, and text that stops being JSON keeps the values before the break. Unknown sections
// are kept as they are and written back. Whenever something loaded is dropped, clamped or about to
// be repaired, the file as it was read is kept as a copy of its own
// ("<path>.damaged.<sequence>.<UTC time>") by the first save, before it replaces the file; copies
// are never overwritten and the newest kKeptCopies stay. Reading is one linear pass (see
// json_reader.h), a few microseconds for a store of normal size.
#pragma once

#include "engine/core/app_info.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Prefs {
public:
    /// Copies of damaged files kept beside the store; older ones are removed.
    static constexpr int kKeptCopies = 5;
    /// Which file was read (device, inode, size, modification time), to tell whether it changed.
    struct FileIdentity {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    /// Default file of `app`: "prefs.json" in its per-user preference folder of the platform.
    static std::string DefaultPath(const AppInfo& app);

    /// Sets the file and reads it. A missing file gives an empty store. A file that is not a JSON
    /// object gives an empty store; damaged values are left out one by one. Either way a copy of the
    /// file is kept first. Returns false when anything was damaged.
    bool Open(std::string path);
    const std::string& Path() const { return m_path; }

    /// Readers give `fallback` for an absent key, and for a key holding another type (logged once
    /// per key).
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    /// The int under `key`; none when the key is absent or holds another type (not logged).
    std::optional<int> FindInt(std::string_view key) const;
    /// The string under `key`, without a copy (valid until the store changes); null when absent
    /// or of another type (not logged).
    const std::string* FindString(std::string_view key) const;
    /// Writers; a value that replaces one of another type keeps a copy of the loaded file first.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Asks for the file as Open read it to be kept under a new name of its own, once per Open.
    /// The copy is made by the next save, before that save replaces the file (until then the file
    /// itself is still there); a save that cannot make it leaves the file alone and fails. For
    /// callers about to repair a value they found damaged.
    void KeepCopy(std::string_view reason);
    /// The kept copies of this store's file, oldest first.
    std::vector<std::string> KeptCopies() const;

    /// Writes the store to its file atomically; returns false (and logs) when that fails.
    /// A store with no file set keeps its values in memory only.
    bool Save();
    /// Number of successful writes, for tests and for save coalescing.
    int SaveCount() const { return m_saveCount; }

private:
    using Value = std::variant<int, float, std::string>;
    const Value* Find(std::string_view key) const;
    bool MakeCopy();
    template <typename T> T Get(std::string_view key, T fallback, const char* type) const;
    template <typename T> void Set(std::string_view key, T value);

    std::map<std::string, Value, std::less<>> m_values;
    /// Sections this version does not know, as JSON text, written back unchanged.
    std::map<std::string, std::string, std::less<>> m_otherSections;
    std::string m_path;
    std::string m_loadedText; // the file as Open read it
    std::string m_copyReason; // why the file as read is to be kept; empty: no copy wanted
    bool m_copyKept = false;
    bool m_fileRead = false;
    FileIdentity m_loadedFile;                                 // Open found a file (even an empty one)
    mutable std::set<std::string, std::less<>> m_reportedKeys; // wrong-typed reads already logged
    int m_saveCount = 0;
};

} // namespace engine

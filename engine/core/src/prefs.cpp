// The preference store's JSON file: read with damage detection, written atomically
// (temporary file, flush, fsync, rename).
#include "engine/core/prefs.h"

#include "engine/core/log.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace {
// Values are stored by type so an int never reads back as a float.
constexpr const char* kIntKey = "ints";
constexpr const char* kFloatKey = "floats";
constexpr const char* kStringKey = "strings";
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
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return true; // no file yet: first run

    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::map<std::string, Value, std::less<>> values;
    bool damaged = false;
    try {
        const nlohmann::json doc = nlohmann::json::parse(text.str());
        if (!doc.is_object())
            throw std::runtime_error("root is not an object");
        for (const auto& [section, items] : doc.items()) {
            if (!items.is_object())
                throw std::runtime_error("section is not an object");
            for (const auto& [key, value] : items.items()) {
                if (section == kIntKey && value.is_number_integer())
                    values[key] = value.get<int>();
                else if (section == kFloatKey && value.is_number())
                    values[key] = value.get<float>();
                else if (section == kStringKey && value.is_string())
                    values[key] = value.get<std::string>();
                else
                    throw std::runtime_error("value of the wrong type for " + key);
            }
        }
    } catch (const std::exception& e) {
        damaged = true;
        const std::string aside = m_path + ".damaged";
        std::rename(m_path.c_str(), aside.c_str());
        LogError(Str("Preference file ", m_path, " is damaged (", e.what(), "); kept aside as ", aside,
                     " and starting with defaults"));
    }
    if (!damaged)
        m_values = std::move(values);
    return !damaged;
}

const Prefs::Value* Prefs::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}

void Prefs::SetInt(std::string_view key, int value) {
    m_values.insert_or_assign(std::string(key), value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    m_values.insert_or_assign(std::string(key), value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    m_values.insert_or_assign(std::string(key), std::string(value));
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
    const std::string text = doc.dump(2) + "\n";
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
    return true;
}

} // namespace engine

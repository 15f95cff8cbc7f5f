// A small multicast event: handlers are added with an id and removed by id; removing or adding
// handlers while the event is being raised is safe (changes apply to the next raise).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        m_handlers.push_back({++m_nextId, std::move(handler)});
        return m_nextId;
    }
    void Remove(int id) {
        for (auto& entry : m_handlers)
            if (entry.id == id)
                entry.id = 0;
        if (m_raising == 0)
            Compact();
    }
    void Raise(Args... args) {
        ++m_raising;
        const size_t count = m_handlers.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_handlers[i].id != 0) {
                Handler copy = m_handlers[i].fn; // the handler may remove itself
                copy(args...);
            }
        }
        if (--m_raising == 0)
            Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& entry : m_handlers)
            n += entry.id != 0;
        return n;
    }
    void Clear() {
        for (auto& entry : m_handlers)
            entry.id = 0;
        if (m_raising == 0)
            Compact();
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    void Compact() {
        std::erase_if(m_handlers, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> m_handlers;
    int m_nextId = 0;
    int m_raising = 0;
};

} // namespace engine

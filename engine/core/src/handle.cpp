// The generational slot table behind Ref<T> (one per engine), and the checked handles' failure.
#include "engine/core/handle.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine {

// Hands out slot ids that pair an index with a generation, so a stale id can be told from a live
// one after its index is reused. Released indexes are reused, last in first out, before the table
// grows.
SlotId SlotTable::Acquire(void* target) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.push_back({});
    }
    m_slots[index].target = target;
    return {index, m_slots[index].generation};
}

// Stale or repeated releases are ignored. Raising the generation invalidates the id handed out for
// this target: after {4, 1} is released, index 4 returns as {4, 2}.
void SlotTable::Release(SlotId id) {
    if (id.index >= m_slots.size() || m_slots[id.index].generation != id.generation)
        return;
    Slot& slot = m_slots[id.index];
    slot.target = nullptr;
    if (++slot.generation == 0) // skip the never-valid generation on wrap-around
        slot.generation = 1;
    m_free.push_back(id.index);
}

void DeadHandle(const std::type_info& type, const char* what) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::fprintf(stderr, "Dereferenced a dead handle to %s: %s\n",
                 status == 0 && name ? name.get() : type.name(), what);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine

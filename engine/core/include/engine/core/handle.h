// Generational slots: every scene object and component owns a slot in its engine's table; a handle
// (`Ref<T>`) stores the table, the slot index and the generation, and resolves to null once its
// target is destroyed, even if the slot has been reused since. Each engine owns its table, so the
// handles of two engines in one process never see each other's objects; a handle must not be
// resolved after its engine is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

// Checked handles: dereferencing (-> or *) a handle whose target is gone aborts with the type's
// name. On in debug builds; release builds keep the plain, unchecked dereference.
#ifndef ENGINE_CHECKED_HANDLES
#ifdef NDEBUG
#define ENGINE_CHECKED_HANDLES 0
#else
#define ENGINE_CHECKED_HANDLES 1
#endif
#endif

namespace engine {

struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never resolves
    bool operator==(const SlotId&) const = default;
};

class SlotTable {
public:
    SlotTable() = default;
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    SlotId Acquire(void* target);
    void Release(SlotId id);
    void* Resolve(SlotId id) const {
        if (id.index < m_slots.size() && m_slots[id.index].generation == id.generation)
            return m_slots[id.index].target;
        return nullptr;
    }
    /// Slots holding a live target.
    size_t LiveCount() const { return m_slots.size() - m_free.size(); }

private:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

/// Aborts the process with "dereferenced a dead handle to <type>" (the checked handles' failure).
[[noreturn]] void DeadHandle(const std::type_info& type, const char* what);

} // namespace engine

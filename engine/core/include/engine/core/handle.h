// Generational slots: every scene object and component owns a slot; a handle (`Ref<T>`) stores the
// slot index and generation and resolves to null once its target is destroyed, even if the slot
// has been reused since. The table is process-wide so a handle never outlives it.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never resolves
    bool operator==(const SlotId&) const = default;
};

class SlotTable {
public:
    static SlotTable& Get();
    SlotId Acquire(void* target);
    void Release(SlotId id);
    void* Resolve(SlotId id) const {
        if (id.index < m_slots.size() && m_slots[id.index].generation == id.generation)
            return m_slots[id.index].target;
        return nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

} // namespace engine

// The process-wide generational slot table behind Ref<T>.
#include "engine/core/handle.h"

namespace engine {

SlotTable& SlotTable::Get() {
    static SlotTable table;
    return table;
}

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

void SlotTable::Release(SlotId id) {
    if (id.index >= m_slots.size() || m_slots[id.index].generation != id.generation)
        return;
    Slot& slot = m_slots[id.index];
    slot.target = nullptr;
    if (++slot.generation == 0) // skip the never-valid generation on wrap-around
        slot.generation = 1;
    m_free.push_back(id.index);
}

} // namespace engine

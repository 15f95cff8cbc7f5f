// Making written files last: the desktop's file system already keeps what a rename put in
// place; the browser's in-memory file system is copied to its IndexedDB store.
#pragma once

namespace engine {

/// Starts writing the files under the preference folder to lasting storage (asynchronous in the
/// browser, where later calls during a write queue one more write; nothing on the desktop).
void FlushStorage();

} // namespace engine

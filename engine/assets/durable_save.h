#pragma once

namespace engine {

/// Called after a file the player must not lose (the profile) was written in full. A browser
/// keeps the data folder in memory and copies it to IndexedDB only when asked, so the web build
/// asks the page to copy it now; on a real file system the write is already durable and this
/// does nothing.
void afterDurableSave();

}  // namespace engine

/*
 * Commits a changed store at frame end, without ever creating one.
 */
#include "platform/prefs/StoreCommit.h"

#include "platform/prefs/Prefs.h"

namespace sk {

void StoreCommit::frame_end() {
    if (has_prefs(world_) && prefs_of(world_).dirty()) prefs_of(world_).commit();
}

}  // namespace sk

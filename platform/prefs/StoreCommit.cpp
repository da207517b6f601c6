#include "platform/prefs/StoreCommit.h"

#include "platform/prefs/Prefs.h"

namespace sk {

void StoreCommit::frame_end() {
    if (world_.has_prefs() && world_.prefs().dirty()) world_.prefs().commit();
}

}  // namespace sk

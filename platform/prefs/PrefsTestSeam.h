#pragma once
// Lets the tests drive the store's own connection into a real commit failure; game code never
// includes this.
#include "platform/prefs/Prefs.h"

namespace sk {

struct PrefsTestSeam {
    // While capped the file may not grow, so a commit that needs a new page fails with
    // SQLITE_FULL exactly as on a full disk.
    static void cap_file_at_current_size(Prefs& p, bool capped);
};

}  // namespace sk

#pragma once
// The one place that says which tests cannot run in the WebAssembly build under node: it has no
// child processes (fork, posix_spawn), no threads and no second process to hold the store's lock.
// Such a test starts with SKYKIN_SKIP_ON_WEB("reason") and is reported as skipped there.
#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define SKYKIN_SKIP_ON_WEB(reason) GTEST_SKIP() << "not in the WebAssembly build: " << (reason)
#else
#define SKYKIN_SKIP_ON_WEB(reason) static_cast<void>(0)
#endif

// The headless app loop: a data folder keeps what a run wrote, the last writes included.
#include <gtest/gtest.h>

#include "app/HeadlessApp.h"
#include "tests/app/AppTestSupport.h"

namespace sk {
namespace {

TEST(HeadlessApp, ADataFolderKeepsTheRunsWritesAndTheLoopStopsWhenDone) {
    test::TempDir dir;
    const auto registry = test::probe_registry();
    {
        HeadlessApp app(registry, {dir.path(), 1, 0.05});
        app.prefs().set_float("health", 42.5f);
        int frames = 0;
        EXPECT_EQ(app.run_until([&] { return ++frames == 3; }, 100), HeadlessApp::Stop::None);
        EXPECT_EQ(app.world().clock().frame_count(), 3u);
        EXPECT_NEAR(app.world().clock().time(), 0.15, 1e-6);
        app.prefs().set_int("coins", 7);  // after the last frame: committed when the app ends
    }
    const auto reopened = Prefs::open(dir.path());
    EXPECT_EQ(reopened->get_float("health"), 42.5f);
    EXPECT_EQ(reopened->get_int("coins"), 7);
}

// Large pages are the app's choice (the command line's --huge-pages); a World made without one
// keeps the heap as it is.
TEST(HeadlessApp, LargePagesAreTheAppsChoiceAndOffInTheEngine) {
    test::TempDir dir;
    const auto registry = test::probe_registry();
    EXPECT_FALSE(World(registry).huge_pages());
    for (const bool on : {false, true}) {
        HeadlessApp app(registry, {.data_dir = dir.path(), .huge_pages = on});
        EXPECT_EQ(app.world().huge_pages(), on);
    }
}

}  // namespace
}  // namespace sk

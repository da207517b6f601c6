// The ads as the window shows them: house cards without unit ids, banners placed clear of every
// control and text of the shipped screens at several window sizes, and the window's choice of
// ad back-end (none unless asked for).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Commands.h"
#include "client/AdView.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/BannerV2.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "support/TestWorld.h"

namespace sk::client {

using game::Ads_Manager;
using game::BannerV2;
namespace {

// The comparisons are strict, so boxes that merely share an edge do not overlap: with one ending
// at x = 100 and the next starting there, 100 < 100 is false.
bool overlaps(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(AdView, TheHouseCardNamesTheGameNotTheUnit) {
    test::TestWorld tw{0.1};
    tw.load(test::fixture("game/ads/ads.json"));
    auto* nets = tw->system<AdNetworks>();
    auto* am = tw.find<Ads_Manager>();
    tw.step(6);
    am->showrewardedvideo();
    ASSERT_TRUE(nets->shown_ad());
    const std::string unit = nets->shown_ad()->unit;
    // Searching for an empty string succeeds at position 0, so an empty unit would make the checks
    // below fail for the wrong reason.
    ASSERT_FALSE(unit.empty());
    // The first pass reads the card while it counts down in seconds, the second after the video
    // has ended, when the last line speaks of closing.
    for (int ended = 0; ended < 2; ++ended) {
        const auto lines = house_card_lines(*nets);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Skykin");
        EXPECT_FALSE(lines[1].empty());
        for (const std::string& l : lines) {
            EXPECT_EQ(l.find(unit), std::string::npos) << l;
            EXPECT_EQ(l.find("ca-app-pub"), std::string::npos) << l;
        }
        EXPECT_NE(lines[2].find(ended ? "close" : " s"), std::string::npos) << lines[2];
        // Auto-close is turned off before time moves on, so the card is still up for the second
        // pass. The 25 steps of 0.1 s make 2.5 seconds.
        nets->set_auto_close(false);
        tw.step(25);
    }
}

TEST(AdView, BannersNeverLieOverAControlOrATextAtAnyWindowSize) {
    const Vec2 sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {800, 600}, {2560, 1080}};
    for (int scene = 0; scene <= 1; ++scene) {
        test::TestWorld tw{0.1};
        tw.prefs().set_string("playerName", "Ada");
        tw.prefs().set_int("Screen_on", 1);
        tw.load(*scene_path_for_index(scene));
        tw.step(20);
        // Both banners up: the top one and the square one.
        if (auto* b2 = tw.find<BannerV2>()) {
            // The object is made active before its banner is asked for; a scene without a BannerV2
            // goes on with what it has.
            b2->game_object().set_active(true);
            b2->Show_Banner2();
        }
        tw.step(20);
        auto* nets = tw->system<AdNetworks>();
        ASSERT_GE(nets->banners_on_screen(), 1);
        for (Vec2 screen : sizes) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " at " +
                         std::to_string(static_cast<int>(screen.x)) + "x" +
                         std::to_string(static_cast<int>(screen.y)));
            // Only the layout is worked out again for each size; the world is not stepped in
            // between, so all sizes see the same widgets and banners.
            const auto widgets = layout_widgets(*tw.operator->(), screen, nullptr);
            const auto banners = banner_boxes(*nets, screen, widgets);
            // A banner may be left out where it finds no room, and an empty list passes the checks
            // below. The menu at 1280 wide must place at least one, so that the test cannot pass
            // on nothing at all.
            if (screen.x == 1280.0f && scene == 0) {
                EXPECT_GE(banners.size(), 1u);
            }
            for (const PlacedBanner& b : banners) {
                EXPECT_GE(b.box.min.x, 0.0f);
                EXPECT_GE(b.box.min.y, 0.0f);
                EXPECT_LE(b.box.max.x, screen.x);
                EXPECT_LE(b.box.max.y, screen.y);
                for (const WidgetBox& w : widgets) {
                    // Widgets that a banner need not avoid at this size are passed over.
                    if (!banner_keeps_clear_of(w, screen)) continue;
                    EXPECT_FALSE(overlaps(b.box, w.box))
                        << "banner " << b.id << " over a widget of "
                        << (w.object.get() ? w.object.get()->name() : std::string("?"));
                }
                for (const PlacedBanner& o : banners) {
                    // A box always overlaps itself, so a banner is not compared with its own
                    // entry.
                    if (o.id == b.id) continue;
                    EXPECT_FALSE(overlaps(b.box, o.box));
                }
            }
        }
    }
}

TEST(AdView, TheWindowHasNoAdsUnlessTheSimulatedOnesAreAskedFor) {
    test::TestWorld tw;
    Prefs& p = tw.prefs();
    // The option wins over the stored preference, and with neither there are no ads: "none" beats
    // a stored "simulated" below.
    EXPECT_EQ(play_ad_backend("", p), AdBackend::NoFill);
    EXPECT_EQ(play_ad_backend("simulated", p), AdBackend::Simulated);
    p.set_string("ads", "simulated");
    EXPECT_EQ(play_ad_backend("", p), AdBackend::Simulated);
    EXPECT_EQ(play_ad_backend("none", p), AdBackend::NoFill);
    // An unknown stored value quietly means no ads, while an unknown option is an error.
    p.set_string("ads", "loud");
    EXPECT_EQ(play_ad_backend("", p), AdBackend::NoFill);

    // A bad value: one line, exit 2, before any window opens.
    for (const char* bad : {"bogus", "Simulated", " none"}) {
        PlayOptions o;
        // The match is exact: a capital letter or a leading space is enough to be refused.
        o.ads = bad;
        std::ostringstream out, err;
        EXPECT_EQ(play_command(nullptr, o, out, err), 2) << bad;
        // The whole error text is compared, so a second line would fail, and the value is quoted
        // back unchanged, leading space included.
        EXPECT_EQ(err.str(), std::string("skykin play: --ads: expected none or simulated, got '") +
                                 bad + "'\n");
    }
}

}  // namespace
}  // namespace sk::client

// The menus' focus: spatial picking from boxes and a direction, reading order for Tab, the d-pad
// and stick mapping with its repeat on the frame clock, and where the focus starts and goes when
// the screen changes.
#include "client/MenuFocus.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sk::client {
namespace {

Box box(float x, float y, float w = 100.0f, float h = 40.0f) { return {{x, y}, {x + w, y + h}}; }

// A main menu's column (0..3, top down) with a corner button (4) at the bottom left and one at
// the bottom right (5).
const std::vector<Box> kMenu = {box(500, 100), box(500, 160), box(500, 220),
                                box(500, 280), box(20, 600),  box(1100, 600)};
// Two rows of three (a level screen).
const std::vector<Box> kGrid = {box(100, 100), box(300, 100), box(500, 100),
                                box(100, 300), box(300, 300), box(500, 300)};

// A name screen: a wide field (0), two buttons under its two halves (1, 2), a wide slider (3).
const std::vector<Box> kName = {box(190, 94, 260, 32), box(200, 140, 100, 30),
                                box(340, 140, 100, 30), box(196, 192, 248, 16)};

TEST(MenuFocus, PicksTheNearestControlAheadAndWrapsWithinItsLane) {
    struct Case {
        const std::vector<Box>* boxes;
        std::size_t from;
        NavDir dir;
        std::optional<std::size_t> want;
        const char* what;
    };
    const std::vector<Box> lone = {box(100, 100)};
    const std::vector<Box> apart = {box(100, 100), box(600, 100)};
    const Case cases[] = {
        {&kMenu, 0, NavDir::Down, 1, "down the column"},
        {&kMenu, 2, NavDir::Up, 1, "up the column"},
        {&kMenu, 3, NavDir::Down, 4, "the last row goes on to a corner below"},
        {&kMenu, 4, NavDir::Right, 5, "across the bottom, past the column above"},
        {&kMenu, 5, NavDir::Up, 3, "up from a corner to the nearest one above"},
        {&kMenu, 0, NavDir::Up, 3, "wraps to the column's far end, not to a corner"},
        {&kMenu, 1, NavDir::Left, 4, "a corner below left is still left"},
        {&kGrid, 1, NavDir::Down, 4, "straight down, not the nearer diagonal"},
        {&kGrid, 4, NavDir::Left, 3, "left in the row"},
        {&kGrid, 2, NavDir::Right, 0, "wraps to the row's start"},
        {&kGrid, 5, NavDir::Down, 2, "wraps to the column's top"},
        {&kGrid, 3, NavDir::Right, 4, "next in the row"},
        {&kName, 0, NavDir::Down, 1, "from a wide field to the button half under it"},
        {&kName, 1, NavDir::Down, 3, "from that button to the slider under both"},
        {&kName, 3, NavDir::Up, 1, "up from the slider: the first of the two buttons"},
        {&kName, 2, NavDir::Left, 1, "across the row"},
        {&lone, 0, NavDir::Down, std::nullopt, "one control: the focus stays"},
        {&apart, 0, NavDir::Down, std::nullopt, "nothing below and no lane: stays"},
        {&apart, 0, NavDir::Right, 1, "right to the other"},
        {&kGrid, 9, NavDir::Down, std::nullopt, "no such control"},
    };
    for (const Case& c : cases) EXPECT_EQ(pick_spatial(*c.boxes, c.from, c.dir), c.want) << c.what;
}

TEST(MenuFocus, TabWalksReadingOrderAndWraps) {
    // Boxes out of scene order, a row whose buttons sit a little off one line.
    const std::vector<Box> boxes = {box(500, 300), box(100, 104), box(300, 100), box(100, 300),
                                    box(500, 96)};
    std::vector<std::size_t> order{1};
    for (int k = 0; k < 5; ++k) order.push_back(*pick_in_order(boxes, order.back(), true));
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 2, 4, 3, 0, 1}));
    EXPECT_EQ(pick_in_order(boxes, 1, false), 0u);
    EXPECT_EQ(pick_in_order(boxes, 3, false), 4u);
    EXPECT_EQ(pick_in_order({box(0, 0)}, 0, true), std::nullopt);
}

TEST(MenuFocus, TheDpadAndTheStickGiveDirectionsAndAHeldOneRepeatsOnTheFrameClock) {
    EXPECT_EQ(pad_direction(SDL_CONTROLLER_BUTTON_DPAD_UP), NavDir::Up);
    EXPECT_EQ(pad_direction(SDL_CONTROLLER_BUTTON_DPAD_DOWN), NavDir::Down);
    EXPECT_EQ(pad_direction(SDL_CONTROLLER_BUTTON_DPAD_LEFT), NavDir::Left);
    EXPECT_EQ(pad_direction(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), NavDir::Right);
    EXPECT_EQ(pad_direction(SDL_CONTROLLER_BUTTON_A), std::nullopt);
    struct Stick {
        float x, y;
        std::optional<NavDir> want;
    };
    for (const Stick& s : {Stick{0.0f, 0.0f, std::nullopt}, Stick{0.3f, -0.4f, std::nullopt},
                           Stick{0.9f, 0.2f, NavDir::Right}, Stick{-0.7f, 0.6f, NavDir::Left},
                           Stick{0.2f, -0.8f, NavDir::Up}, Stick{-0.1f, 1.0f, NavDir::Down}})
        EXPECT_EQ(stick_direction(s.x, s.y), s.want) << s.x << ", " << s.y;

    // Held down for two seconds of 1/60 s frames: once at once, once after the delay, then at
    // the rate; let go and pushed again, at once again.
    NavRepeat r;
    int moves = 0;
    const float dt = 1.0f / 60.0f;
    for (int f = 0; f < 120; ++f) moves += r.update(NavDir::Down, dt).has_value();
    const int want = 1 + 1 + static_cast<int>((2.0f - dt - NavRepeat::kDelay) / NavRepeat::kRate);
    EXPECT_NEAR(moves, want, 1);
    EXPECT_EQ(r.update(std::nullopt, dt), std::nullopt);
    EXPECT_EQ(r.update(NavDir::Down, dt), NavDir::Down);
    EXPECT_EQ(r.update(NavDir::Left, dt), NavDir::Left) << "a new way moves at once";
    EXPECT_EQ(r.update(NavDir::Left, dt), std::nullopt);
}

TEST(MenuFocus, StartsOnThePrimaryControlShowsOnTheFirstInputAndFollowsItsControl) {
    int a = 0, b = 0, c = 0, d = 0;
    MenuFocus f;
    f.set_controls({{&a, box(100, 100), false}, {&b, box(100, 200), true}, {&c, box(100, 300)}});
    EXPECT_EQ(f.focused(), &b);
    EXPECT_FALSE(f.shown());
    EXPECT_FALSE(f.navigate(NavDir::Down)) << "the first input only shows the ring";
    EXPECT_TRUE(f.shown());
    EXPECT_EQ(f.focused(), &b);
    EXPECT_TRUE(f.navigate(NavDir::Down));
    EXPECT_EQ(f.focused(), &c);
    // The boxes move (a resize) and the list changes order: the focus stays on its control.
    f.set_controls({{&c, box(10, 30)}, {&b, box(10, 20), true}, {&a, box(10, 10)}});
    EXPECT_EQ(f.focused(), &c);
    EXPECT_TRUE(f.shown());
    f.hide();
    EXPECT_FALSE(f.shown());
    EXPECT_TRUE(f.tab(true) == false && f.shown()) << "Tab too shows it first";
    EXPECT_TRUE(f.tab(true));
    EXPECT_EQ(f.focused(), &a) << "Tab wraps from the last in reading order";
    // Its control still there among new ones: the focus stays; gone, the first in reading order
    // (no primary) takes it and the ring waits for a key.
    f.set_controls({{&d, box(300, 500)}, {&a, box(300, 400)}});
    EXPECT_EQ(f.focused(), &a);
    f.set_controls({{&d, box(300, 500)}});
    EXPECT_EQ(f.focused(), &d);
    EXPECT_FALSE(f.shown());
    f.set_controls({});
    EXPECT_EQ(f.focused(), nullptr);
    EXPECT_TRUE(f.empty());
    EXPECT_FALSE(f.navigate(NavDir::Up));
}

}  // namespace
}  // namespace sk::client

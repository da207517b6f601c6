// What the page tells its driver: every control and text drawn, with the box a click must land
// in, and the store's values by type; nothing hidden, no images, and never a throw on a name.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "client/HudLayout.h"
#include "client/PageStatus.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

constexpr const char* kScreen = R"({"objects": [{"id": "panel", "children": [
    {"id": "title", "components": [
      {"type": "RectTransform", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1],
       "position": [0, -20], "size": [400, 60]},
      {"type": "Text", "text": "Who are you?"}]},
    {"id": "name", "components": [
      {"type": "RectTransform", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "size": [300, 50]},
      {"type": "Image"}, {"type": "InputField"}]},
    {"id": "ok", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "position": [10, 20], "size": [200, 70]},
      {"type": "Image"}, {"type": "Button", "label": "OK", "interactable": false}]},
    {"id": "hidden", "active": false, "components": [{"type": "Button", "label": "Gone"}]},
    {"id": "backdrop", "components": [{"type": "Image"}]}
  ]}]})";

struct PageStatusTest : testing::Test {
    test::TestWorld tw;
    std::vector<WidgetBox> boxes;

    nlohmann::json status(Vec2 screen, const Prefs* prefs) {
        tw.load_json(kScreen);
        tw.step();
        boxes = layout_widgets(tw.world(), screen, nullptr);
        return nlohmann::json::parse(page_status(tw.world(), boxes, prefs, {42, true, screen}));
    }
    static const nlohmann::json* widget(const nlohmann::json& j, const std::string& id) {
        for (const auto& w : j["widgets"])
            if (w["id"] == id) return &w;
        return nullptr;
    }
};

TEST_F(PageStatusTest, ListsTheDrawnControlsAndTextsWithTheBoxesClicksUse) {
    const nlohmann::json j = status({1280, 720}, nullptr);
    EXPECT_EQ(j["frame"], 42);
    EXPECT_EQ(j["card"], true);
    EXPECT_EQ(j["screen"], nlohmann::json::array({1280, 720}));
    EXPECT_FALSE(j.contains("store"));

    struct Case {
        const char* id;
        const char* kind;
        const char* text;
    };
    for (const Case& c : {Case{"panel/title", "text", "Who are you?"},
                          Case{"panel/name", "input", ""}, Case{"panel/ok", "button", "OK"}}) {
        SCOPED_TRACE(c.id);
        const nlohmann::json* w = widget(j, c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ((*w)["kind"], c.kind);
        EXPECT_EQ((*w)["text"], c.text);
        // The box is the one a click is tested against, as x, y, width, height in window points.
        const WidgetBox* hit = nullptr;
        for (const WidgetBox& b : boxes)
            if (b.object.get()->id() == c.id && b.kind != WidgetKind::Image) hit = &b;
        ASSERT_NE(hit, nullptr);
        const auto& box = (*w)["box"];
        EXPECT_EQ(box[0], std::lround(hit->box.min.x));
        EXPECT_EQ(box[1], std::lround(hit->box.min.y));
        EXPECT_EQ(box[2], std::lround(hit->box.size().x));
        EXPECT_EQ(box[3], std::lround(hit->box.size().y));
    }
    // The OK button, 10 px in and 20 px up from the bottom-left corner of a 720-high screen.
    EXPECT_EQ((*widget(j, "panel/ok"))["box"], nlohmann::json::array({10, 630, 200, 70}));
    EXPECT_EQ((*widget(j, "panel/ok"))["interactable"], false);
    // Nothing hidden and no picture: only what a player can read or press.
    EXPECT_EQ(widget(j, "panel/hidden"), nullptr);
    EXPECT_EQ(widget(j, "panel/backdrop"), nullptr);
    for (const auto& w : j["widgets"]) EXPECT_NE(w["kind"], "image") << w["id"];
}

TEST_F(PageStatusTest, CarriesTheStoreByTypeAndSurvivesAnyTypedName) {
    Prefs& p = tw.prefs();
    p.set_int("levelload", 3);
    p.set_float("music", 0.5f);
    p.set_float("broken", std::numeric_limits<float>::quiet_NaN());
    // A name as a player's keyboard may have left it: not UTF-8.
    p.set_string("playerName", std::string("Ay\xff\xfe", 4));
    ASSERT_TRUE(p.commit());
    nlohmann::json j;
    ASSERT_NO_THROW(j = status({640, 360}, &p));
    const auto& store = j["store"];
    EXPECT_EQ(store["commits"], p.commit_count());
    EXPECT_EQ(store["failing"], false);
    EXPECT_EQ(store["values"]["levelload"], 3);
    EXPECT_EQ(store["values"]["music"], 0.5);
    EXPECT_TRUE(store["values"]["broken"].is_null());
    const std::string name = store["values"]["playerName"];
    EXPECT_EQ(name.substr(0, 2), "Ay");
    EXPECT_GT(name.size(), 2u) << "the bad bytes are replaced, not dropped silently";
    // The same screen on a smaller window: the boxes scale with it.
    EXPECT_EQ((*widget(j, "panel/ok"))["box"], nlohmann::json::array({5, 315, 100, 35}));
}

}  // namespace
}  // namespace sk::client
#endif

// Where widgets land on the window: by their RectTransform (flipped to a top-left origin), or by
// the fallback layout; and which one a click reaches.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "client/Controls.h"
#include "client/HudLayout.h"
#include "client/SceneView.h"
#include "game/player/Player.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace sk::client {

using game::Player;
namespace {

struct HudLayoutTest : testing::Test {
    test::TestWorld tw;
    std::vector<WidgetBox> boxes;

    void lay_out(const std::string& json, Vec2 screen = {1280, 720}) {
        tw.load_json(json);
        tw.step();
        boxes = layout_widgets(tw.world(), screen, nullptr);
    }
    const WidgetBox* box(const std::string& id, WidgetKind kind) const {
        for (const WidgetBox& b : boxes)
            if (b.object.get() && b.object.get()->id() == id && b.kind == kind) return &b;
        return nullptr;
    }
};

TEST_F(HudLayoutTest, ARectTransformPlacesTheWidgetWithTheOriginTopLeft) {
    // Anchored to the top-left corner, 20 px in and 30 px down, 200 x 40, pivot top-left.
    lay_out(R"({"objects": [{"id": "bar", "components": [
        {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
         "position": [20, -30], "size": [200, 40]},
        {"type": "Image", "fill": 0.5}]}]})",
            {2560, 1440});
    const WidgetBox* b = box("bar", WidgetKind::Image);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->placed);
    // Twice the reference height: every reference pixel is two.
    EXPECT_EQ(b->box.min, Vec2(40, 60));
    EXPECT_EQ(b->box.max, Vec2(440, 140));
}

TEST_F(HudLayoutTest, FallbackButtonsFillAGridAndTheirImagesLieOnThem) {
    lay_out(R"({"objects": [{"id": "hud", "children": [
        {"id": "a", "components": [{"type": "Button", "label": "A"}]},
        {"id": "b", "components": [{"type": "Button", "label": "B"}, {"type": "Image"}]},
        {"id": "c", "components": [{"type": "Button", "label": "C"}],
         "children": [{"id": "fill", "components": [{"type": "Image", "fill": 0.3}]}]},
        {"id": "d", "components": [{"type": "Button", "label": "D"}]},
        {"id": "gone", "active": false, "components": [{"type": "Button", "label": "E"}]},
        {"id": "health", "components": [{"type": "Image"}]},
        {"id": "water", "components": [{"type": "Image"}]}
    ]}]})");
    const WidgetBox *a = box("hud/a", WidgetKind::Button), *b = box("hud/b", WidgetKind::Button),
                    *c = box("hud/c", WidgetKind::Button), *d = box("hud/d", WidgetKind::Button);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(box("hud/gone", WidgetKind::Button), nullptr);
    // From the bottom-right corner leftwards, then a row up.
    EXPECT_GT(a->box.min.x, b->box.min.x);
    EXPECT_GT(b->box.min.x, c->box.min.x);
    EXPECT_LT(d->box.max.y, a->box.min.y);
    EXPECT_LE(a->box.max.x, 1280.0f);
    EXPECT_LE(a->box.max.y, 720.0f);
    // The image on the same object and the one below the button share the button's box.
    EXPECT_EQ(box("hud/b", WidgetKind::Image)->box.min, b->box.min);
    EXPECT_EQ(box("hud/c/fill", WidgetKind::Image)->box.min, c->box.min);
    // Bars stack down from the top-left without overlapping.
    const WidgetBox *h = box("hud/health", WidgetKind::Image),
                    *w = box("hud/water", WidgetKind::Image);
    ASSERT_TRUE(h && w);
    EXPECT_LT(h->box.max.y, w->box.min.y);
    EXPECT_LT(h->box.min.x, 100.0f);
}

TEST_F(HudLayoutTest, AClickReachesTheTopmostControlNotAnImage) {
    lay_out(R"({"objects": [
      {"id": "under", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [300, 300]},
        {"type": "Button", "label": "Under"}]},
      {"id": "over", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [100, 100]},
        {"type": "Button", "label": "Over"}]},
      {"id": "picture", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [50, 50]},
        {"type": "Image"}]}
    ]})");
    // Bottom-left corner of a 720-high screen: y 700 is inside all three.
    const WidgetBox* hit = widget_at(boxes, Vec2(20, 700));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object.get()->id(), "over");
    hit = widget_at(boxes, Vec2(200, 500));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object.get()->id(), "under");
    EXPECT_EQ(widget_at(boxes, Vec2(900, 100)), nullptr);
}

TEST_F(HudLayoutTest, BarsOverSceneBodiesLieUnderEveryPanelAndControl) {
    // The enemy comes after the panel in the scene: its bar would be drawn over the panel's
    // button if drawing followed the scene's order.
    lay_out(R"({"objects": [
      {"id": "panel", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.6]}],
       "children": [{"id": "reload", "components": [
        {"type": "RectTransform", "size": [260, 70]}, {"type": "Button", "label": "Reload"}]}]},
      {"id": "enemy", "position": [0, 5, 5], "components": [{"type": "BoxCollider"}],
       "children": [{"id": "bar", "components": [{"type": "Image", "fill": 0.5}]}]}
    ]})");
    CameraView camera;  // at (0, 5, -10) looking along +Z: the enemy in the middle of the screen
    boxes = layout_widgets(tw.world(), {1280, 720}, &camera);
    std::size_t bar = boxes.size(), first_screen = boxes.size();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].world)
            bar = i;
        else if (first_screen == boxes.size())
            first_screen = i;
    }
    ASSERT_LT(bar, boxes.size()) << "the bar is laid out";
    EXPECT_LT(bar, first_screen);
    const WidgetBox* reload = box("panel/reload", WidgetKind::Button);
    ASSERT_NE(reload, nullptr);
    EXPECT_TRUE(reload->box.contains((boxes[bar].box.min + boxes[bar].box.max) * 0.5f))
        << "the fixture puts the bar over the button";
}

bool overlap(const Box& a, const Box& b) {
    // Boxes that only touch at an edge do not overlap.
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f &&
           b.min.y < a.max.y - 0.5f;
}

// The game scene's HUD (read from the shipped scene) with a player whose eat and drink flags the
// cases set: every control the game can show at once is shown.
struct GameHud : testing::Test {
    test::TestWorld tw;
    std::vector<WidgetBox> boxes;

    void SetUp() override {
        // The game scene's screens live in the file it includes for them.
        std::ifstream in(assets_root() / "scenes" / "game" / "ui.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        nlohmann::json hud;
        for (const auto& o : scene["objects"])
            if (o["id"] == "hud") hud = o;
        ASSERT_FALSE(hud.is_null());
        // Without the rest of the scene the buttons' targets are missing: what they call does
        // not matter to where they sit.
        const auto unbind = [](auto& self, nlohmann::json& j) -> void {
            if (j.is_object()) {
                j.erase("on_click");
                for (auto& [k, v] : j.items()) self(self, v);
            } else if (j.is_array()) {
                for (auto& v : j) self(self, v);
            }
        };
        unbind(unbind, hud);
        nlohmann::json doc = {{"objects", nlohmann::json::array()}};
        doc["objects"].push_back(hud);
        doc["objects"].push_back({{"id", "player"},
                                  {"components",
                                   {{{"type", "Player"},
                                     {"healthbar", "hud/healthbar"},
                                     {"waterbar", "hud/waterbar"},
                                     {"FILL_BAR", "hud/fire_button/fire_fill"}}}}});
        tw.load_json(doc.dump());
        tw.step();
        // Of pick / drop the game shows one (they share a place); every other control shows.
        for (GameObject* o : tw.world().find_by_id("hud")->children())
            o->set_active(!answers_to(*o, "drop"));
    }
    void state(bool eat, bool drink) {
        Player* p = tw.world().find_component<Player>();
        p->eat = eat;
        p->drink = drink;
    }
    const WidgetBox* find(std::string_view id) const {
        for (const WidgetBox& b : boxes)
            if (b.object.get() && answers_to(*b.object.get(), id) && b.kind == WidgetKind::Button)
                return &b;
        return nullptr;
    }
};

TEST_F(GameHud, NoTwoControlsOverlapAndTheMinimapCoversNoneAtAnySize) {
    const Vec2 sizes[] = {{640, 360},   {1280, 720}, {1920, 1080}, {3840, 2160}, {720, 1280},
                          {1080, 1920}, {360, 640},  {1024, 768},  {2560, 1080}, {800, 800}};
    for (const Vec2 screen : sizes)
        for (const bool eating : {false, true}) {
            state(eating, !eating);
            boxes = layout_widgets(tw.world(), screen, nullptr);
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " eating " << eating);
            std::vector<const WidgetBox*> controls;
            const WidgetBox* minimap = nullptr;
            for (const WidgetBox& b : boxes) {
                const GameObject* o = b.object.get();
                if (b.kind == WidgetKind::Image && answers_to(*o, "minimap")) minimap = &b;
                if (b.kind == WidgetKind::Image || b.kind == WidgetKind::Text) continue;
                controls.push_back(&b);
                EXPECT_GE(b.box.min.x, 0.0f) << o->id();
                EXPECT_GE(b.box.min.y, 0.0f) << o->id();
                EXPECT_LE(b.box.max.x, screen.x) << o->id();
                EXPECT_LE(b.box.max.y, screen.y) << o->id();
            }
            ASSERT_NE(minimap, nullptr);
            EXPECT_GE(controls.size(), 14u);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                EXPECT_FALSE(overlap(controls[i]->box, minimap->box))
                    << controls[i]->object.get()->id() << " under the minimap";
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(overlap(controls[i]->box, controls[j]->box))
                        << controls[i]->object.get()->id() << " and "
                        << controls[j]->object.get()->id();
            }
        }
}

TEST_F(GameHud, OnAPortraitWindowTheControlsAreThumbSizedLowAndClearOfEveryPicture) {
    const Vec2 sizes[] = {{720, 1280}, {1080, 1920}, {360, 640}, {900, 1600}, {600, 1000}};
    const auto inside = [](const GameObject* o, const GameObject* control) {
        for (; o; o = o->parent())
            if (o == control) return true;
        return false;
    };
    for (const Vec2 screen : sizes) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        state(false, false);
        boxes = layout_widgets(tw.world(), screen, nullptr);
        std::vector<const WidgetBox*> controls, pictures;
        for (const WidgetBox& b : boxes)
            (b.kind == WidgetKind::Image || b.kind == WidgetKind::Text ? pictures : controls)
                .push_back(&b);
        ASSERT_GE(controls.size(), 14u);
        for (const WidgetBox* c : controls) {
            const GameObject* o = c->object.get();
            const bool top = answers_to(*o, "pause") || answers_to(*o, "heal") ||
                             answers_to(*o, "follow") || answers_to(*o, "unfollow") ||
                             answers_to(*o, "clan_follow");
            // A thumb's width at the least (at 360 points wide 43 points), the buttons along
            // the top a little less.
            EXPECT_GE(std::min(c->box.size().x, c->box.size().y), (top ? 0.09f : 0.12f) * screen.x)
                << o->id();
            // The thumbs' controls in the lower half, and off the middle of it, where the camera
            // holds the animal.
            if (!top) {
                EXPECT_GE(c->box.min.y, 0.5f * screen.y) << o->id();
                for (const float y : {0.55f, 0.62f, 0.7f})
                    EXPECT_FALSE(c->box.contains({0.5f * screen.x, y * screen.y})) << o->id();
            }
            for (const WidgetBox* p : pictures) {
                const GameObject* po = p->object.get();
                if (inside(po, o) || answers_to(*po, "hit_flash")) continue;
                EXPECT_FALSE(overlap(c->box, p->box)) << o->id() << " under " << po->id();
            }
        }
        const WidgetBox *attack = find("attack_button"), *stick = nullptr;
        for (const WidgetBox& b : boxes)
            if (b.kind == WidgetKind::Joystick) stick = &b;
        ASSERT_TRUE(attack && stick);
        EXPECT_GE(attack->box.size().x, 0.2f * screen.x);
        EXPECT_GE(stick->box.size().x, 0.33f * screen.x);
        // Text on the controls grows with them.
        EXPECT_GT(attack->scale, hud_scale(screen) * 1.5f);
    }
}

TEST_F(GameHud, OfEachPairOnlyTheButtonThatAppliesShowsAndItsKeyReachesIt) {
    struct Case {
        bool eat, drink;
        const char *eat_shown, *eat_hidden, *drink_shown, *drink_hidden;
    };
    const Case cases[] = {
        {false, false, "eat", "eat_off", "drink_on", "drink_off"},
        {true, false, "eat_off", "eat", "drink_on", "drink_off"},
        {false, true, "eat", "eat_off", "drink_off", "drink_on"},
        {true, true, "eat_off", "eat", "drink_off", "drink_on"},
    };
    const auto& keys = key_clicks();
    auto names_of = [&](std::string_view key) {
        for (const KeyClick& k : keys)
            if (k.key == key) return k.names;
        return std::vector<std::string_view>{};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eat " << c.eat << " drink " << c.drink);
        state(c.eat, c.drink);
        boxes = layout_widgets(tw.world(), {1280, 720}, nullptr);
        const WidgetBox *eat = find(c.eat_shown), *drink = find(c.drink_shown);
        ASSERT_TRUE(eat && drink);
        EXPECT_EQ(find(c.eat_hidden), nullptr);
        EXPECT_EQ(find(c.drink_hidden), nullptr);
        // Both of a pair sit in one place, whichever shows.
        EXPECT_EQ(eat->box.min, Vec2(1280 - 320 - 110, 720 - 240 - 80));
        EXPECT_EQ(drink->box.min, Vec2(1280 - 60 - 110, 720 - 240 - 80));
        Button* by_e = find_button(tw.world(), names_of("E"));
        Button* by_r = find_button(tw.world(), names_of("R"));
        ASSERT_TRUE(by_e && by_r);
        EXPECT_EQ(&by_e->game_object(), eat->object.get());
        EXPECT_EQ(&by_r->game_object(), drink->object.get());
    }
}

// Every screen of the game and the menu (pause, level clear, the character shop...), its
// widgets alone: on a portrait window it is laid out larger than the landscape scale would make
// it, yet every control stays on the window and clear of the others; a landscape window keeps
// the landscape scale.
TEST(PortraitScreens, PanelsScaleToTheWidthAndStayWholeWithNoControlOverAnother) {
    const std::set<std::string> ui = {"RectTransform", "Image",  "Text",      "Button",
                                      "Slider",        "Toggle", "InputField"};
    // The widgets alone: the game's components and what the buttons call are not needed to
    // lay a screen out.
    const auto strip = [&ui](auto& self, nlohmann::json& j) -> void {
        if (j.contains("components")) {
            nlohmann::json kept = nlohmann::json::array();
            for (nlohmann::json c : j["components"]) {
                if (!ui.count(c["type"].get<std::string>())) continue;
                for (const char* ref : {"on_click", "on_value_changed", "target_graphic"})
                    c.erase(ref);
                kept.push_back(c);
            }
            j["components"] = kept;
        }
        if (j.contains("children"))
            for (auto& c : j["children"]) self(self, c);
    };
    int screens = 0;
    for (const char* file : {"scenes/game/ui.json", "scenes/menu.json"}) {
        std::ifstream in(assets_root() / file);
        const nlohmann::json scene = nlohmann::json::parse(in);
        for (nlohmann::json o : scene["objects"]) {
            if (o["id"] == "hud" || !o.contains("components")) continue;
            bool stretched = false;
            for (const auto& c : o["components"])
                stretched = stretched || (c["type"] == "RectTransform" &&
                                          c.value("anchor_max", nlohmann::json()) ==
                                              nlohmann::json::array({1, 1}));
            if (!stretched) continue;
            const std::string id = o["id"];
            SCOPED_TRACE(std::string(file) + " " + id);
            ++screens;
            strip(strip, o);
            // The screen shown, its parts as the file has them (of alternatives, one is on).
            o["active"] = true;
            test::TestWorld tw;
            tw.load_json(nlohmann::json({{"objects", {o}}}).dump());
            tw.step();
            const GameObject* root = tw.world().find_by_id(id);
            ASSERT_NE(root, nullptr);
            for (const Vec2 screen : {Vec2(720, 1280), Vec2(1080, 1920), Vec2(360, 640),
                                      Vec2(1280, 720), Vec2(640, 360)}) {
                SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
                const float k = panel_scale(*root, screen);
                if (is_portrait(screen)) {
                    EXPECT_GT(k, hud_scale(screen) * 1.15f) << "larger than the landscape scale";
                } else {
                    EXPECT_FLOAT_EQ(k, hud_scale(screen));
                }
                const std::vector<WidgetBox> boxes = layout_widgets(tw.world(), screen, nullptr);
                std::vector<const WidgetBox*> controls;
                for (const WidgetBox& b : boxes) {
                    if (b.kind == WidgetKind::Image || b.kind == WidgetKind::Text) continue;
                    const std::string& bid = b.object.get()->id();
                    EXPECT_FLOAT_EQ(b.scale, k) << bid;
                    EXPECT_GE(b.box.min.x, -0.5f) << bid;
                    EXPECT_LE(b.box.max.x, screen.x + 0.5f) << bid;
                    EXPECT_GE(b.box.min.y, -0.5f) << bid;
                    EXPECT_LE(b.box.max.y, screen.y + 0.5f) << bid;
                    for (const WidgetBox* c : controls) {
                        if (c->object.get() == b.object.get()) continue;
                        EXPECT_FALSE(overlap(c->box, b.box))
                            << c->object.get()->id() << " and " << bid;
                    }
                    controls.push_back(&b);
                }
            }
        }
    }
    EXPECT_GE(screens, 8);
}

TEST(FitLabel, ShrinksAndBreaksAtSpacesUntilTheLabelFits) {
    // A font whose letters are half as wide as the size, lines as tall as the size.
    const MeasureText measure = [](std::string_view t, float px) {
        return Vec2(0.5f * px * static_cast<float>(t.size()), px);
    };
    struct Case {
        const char* text;
        Vec2 room;
        float size;
        std::size_t lines;
        bool shrunk;
    };
    const Case cases[] = {
        {"Eat", {100, 40}, 20, 1, false},           // fits as it is
        {"Stop drinking", {80, 60}, 20, 2, false},  // two lines of 4 and 8 letters at 20: 80 wide
        {"Stop drinking", {80, 30}, 20, 2, true},   // two smaller lines
        {"Unbreakable", {40, 60}, 20, 1, true},     // one word is never split
        {"Watch video +60", {300, 30}, 24, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FittedLabel f = fit_label(c.text, c.room, c.size, measure);
        EXPECT_EQ(f.lines.size(), c.lines);
        EXPECT_EQ(f.size < c.size, c.shrunk);
        float widest = 0.0f;
        for (const std::string& l : f.lines) widest = std::max(widest, measure(l, f.size).x);
        EXPECT_LE(widest, c.room.x);
        EXPECT_LE(f.size * static_cast<float>(f.lines.size()), c.room.y);
    }
}

}  // namespace
}  // namespace sk::client
#endif

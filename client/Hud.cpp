#include "client/Hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sk::client {

namespace {

ImU32 rgba(Vec4 c, float alpha_scale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(clamp01(c.x), clamp01(c.y), clamp01(c.z), clamp01(c.w * alpha_scale)));
}

ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

}  // namespace

void Hud::draw_text(ImDrawList* dl, Box box, const char* text, float size, unsigned colour, bool centre, bool wrap) {
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    const float wrap_w = wrap ? std::max(box.size().x, 1.0f) : 0.0f;
    const ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, wrap_w, text);
    ImVec2 at{box.min.x, box.min.y};
    if (centre) {
        at.x = box.min.x + (box.size().x - ts.x) * 0.5f;
        at.y = box.min.y + (box.size().y - ts.y) * 0.5f;
    }
    // A dark outline so white text reads over sky and snow alike.
    const ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(((colour >> IM_COL32_A_SHIFT) & 0xFF) * 0.6f));
    dl->AddText(f, size, ImVec2(at.x + 1.5f, at.y + 1.5f), shadow, text, nullptr, wrap_w);
    dl->AddText(f, size, at, colour, text, nullptr, wrap_w);
}

void Hud::draw_widget(const WidgetBox& w, Vec2 hover, const Component* pressed, ImDrawList* dl) {
    const Box& b = w.box;
    const float round = 6.0f * w.scale;
    switch (w.kind) {
        case WidgetKind::Image: {
            const auto* img = static_cast<const Image*>(w.widget);
            const Vec4 c = img->color();
            if (c.w <= 0.003f) return;
            const float fill = img->fill();
            const std::string& sprite = img->sprite;
            const bool bar = has(sprite, "bar") || fill < 0.999f || w.world;
            if (has(sprite, "icon")) {
                const Vec2 centre = (b.min + b.max) * 0.5f;
                dl->AddCircleFilled(iv(centre), std::min(b.size().x, b.size().y) * 0.5f, rgba(c), 24);
            } else if (bar) {
                dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(0, 0, 0, static_cast<int>(110 * clamp01(c.w))), 3.0f);
                if (fill > 0.0f)
                    dl->AddRectFilled(iv(b.min), ImVec2(b.min.x + b.size().x * fill, b.max.y), rgba(c), 3.0f);
            } else {
                dl->AddRectFilled(iv(b.min), iv(b.max), rgba(c), has(sprite, "panel") ? round : 0.0f);
                if (has(sprite, "panel"))
                    dl->AddRect(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 60), round, 0, 2.0f);
            }
            break;
        }
        case WidgetKind::Text: {
            const auto* t = static_cast<const Text*>(w.widget);
            if (t->text.empty()) return;
            const float size = (t->size > 0.0f ? t->size : 24.0f) * w.scale;
            draw_text(dl, b, t->text.c_str(), size, rgba(t->color), true, !w.world);
            break;
        }
        case WidgetKind::Button: {
            const auto* btn = static_cast<const Button*>(w.widget);
            const bool live = btn->interactable;
            const bool down = pressed == w.widget;
            const bool over = b.contains(hover);
            // A button drawn with its own image colour keeps it; a bare one gets the HUD's blue.
            Vec4 bg{0.13f, 0.2f, 0.32f, 0.82f};
            if (const auto* img = w.object.get() ? w.object.get()->get_component<Image>() : nullptr) bg = img->color();
            if (!live) bg = Vec4(0.3f, 0.3f, 0.3f, 0.6f);
            else if (down) bg = Vec4(Vec3(bg) * 0.7f, bg.w);
            else if (over) bg = Vec4(glm::min(Vec3(bg) * 1.25f + 0.05f, Vec3(1.0f)), bg.w);
            dl->AddRectFilled(iv(b.min), iv(b.max), rgba(bg), round);
            dl->AddRect(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, live ? 120 : 50), round, 0, 1.5f);
            std::string label = btn->label;
            if (label.empty() && w.object.get()) label = w.object.get()->name();
            const float size = std::min(22.0f * w.scale, b.size().y * 0.6f);
            draw_text(dl, b, label.c_str(), size, live ? IM_COL32(255, 255, 255, 255) : IM_COL32(200, 200, 200, 160),
                      true, false);
            break;
        }
        default: break;
    }
}

void Hud::draw(World& world, const SceneFrame& frame, Vec2 screen, Vec2 hover, const Component* pressed,
               ImDrawList* dl) {
    // Damage numbers first: they belong to the scene, under the HUD.
    for (const FloatingText& t : frame.texts) {
        Vec2 at;
        if (!frame.camera.to_screen(t.position, screen, at)) continue;
        float px = t.size;
        if (px <= 5.0f) {
            // Metres: as tall as that height looks at this distance.
            const float d = std::max(glm::length(t.position - frame.camera.position), 0.5f);
            const float f = screen.y / (2.0f * std::tan(glm::radians(frame.camera.fov_deg) * 0.5f));
            px = std::clamp(t.size * f / d, 10.0f, 96.0f);
        }
        draw_text(dl, {at - Vec2(100.0f, px * 0.5f), at + Vec2(100.0f, px * 0.5f)}, t.text.c_str(), px, rgba(t.color),
                  true, false);
    }
    boxes_ = layout_widgets(world, screen, &frame.camera);
    for (const WidgetBox& w : boxes_) draw_widget(w, hover, pressed, dl);
}

}  // namespace sk::client

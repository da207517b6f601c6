#include "client/Quality.h"

namespace sk::client {

QualitySettings quality_settings(Quality q) {
    QualitySettings s;
    s.level = q;
    switch (q) {
        case Quality::Low:
            s.shadow_size = 1024;
            s.shadow_taps = 1;
            s.grass_density = 0.0f;
            s.grass_radius = 0.0f;
            s.msaa = 0;
            s.hdr_target = false;
            s.fxaa = false;
            s.cloud_octaves = 1;
            s.draw_distance = 320.0f;
            s.render_scale = 0.75f;
            s.model_detail = 1.0f;
            break;
        case Quality::Medium:
            s.shadow_size = 2048;
            s.shadow_taps = 1;
            s.grass_density = 0.3f;
            s.grass_radius = 16.0f;
            s.msaa = 0;
            s.hdr_target = false;
            s.fxaa = false;
            s.cloud_octaves = 2;
            s.draw_distance = 450.0f;
            s.model_detail = 1.4f;
            break;
        case Quality::High:
            break;
    }
    return s;
}

std::string_view quality_name(Quality q) {
    switch (q) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            return "high";
    }
    return "high";
}

std::optional<Quality> parse_quality(std::string_view name) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == quality_name(q)) return q;
    return std::nullopt;
}

Quality pick_quality(double ms_per_frame, Quality measured_at) {
    // Frame cost of each level relative to medium, from runs of the game scene on a software
    // rasteriser; a faster machine scales them all alike.
    const double cost[] = {0.6, 1.0, 1.45};
    const double medium_ms = ms_per_frame / cost[static_cast<int>(measured_at)];
    // Leave a fifth of the budget for busier moments than the first seconds.
    const double budget = 1000.0 / 60.0 * 0.8;
    if (medium_ms * cost[2] <= budget) return Quality::High;
    if (medium_ms * cost[1] <= budget) return Quality::Medium;
    return Quality::Low;
}

}  // namespace sk::client

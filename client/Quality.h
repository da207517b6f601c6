#pragma once
// The window's picture-quality presets (low, medium, high): how big the shadow map is and how
// softly it is filtered, how much grass grows near the camera, the anti-aliasing, the cloud
// detail and how far the view reaches. Kept apart from OpenGL so that the table, its parsing and
// the first run's choice from a measured frame time can be checked headless.
#include <optional>
#include <string_view>

namespace sk::client {

enum class Quality { Low, Medium, High };

struct QualitySettings {
    Quality level = Quality::High;
    int shadow_size = 2048;      // texels along a side of the sun's depth map
    int shadow_taps = 4;         // depth compares per pixel (1: the sampler's own 2 x 2 blend)
    float grass_density = 0.6f;  // blades per square metre, as a share of the full count
    float grass_radius = 24.0f;  // metres from the camera that grass reaches
    int msaa = 0;                // samples of the off-screen target (0: none)
    // Draw into a high-dynamic-range target and tone map it in a pass of its own (else each
    // fragment is tone mapped as it is drawn, into the window).
    bool hdr_target = true;
    bool fxaa = true;       // edge smoothing in the tone-mapping pass (needs hdr_target)
    int cloud_octaves = 3;  // cloud detail: 1 one layer, 2 lit from the sun's side, 3 finer too
    float draw_distance = 600.0f;  // metres; the fog closes in before it
    float render_scale = 1.0f;     // of the window's pixels the 3D view is drawn at
    // How long models keep their full meshes as they shrink on screen (1: the coarser levels
    // from the sizes ModelLod names; 2: from half those sizes).
    float model_detail = 2.0f;
};

// The preset of a level.
QualitySettings quality_settings(Quality q);
// "low", "medium", "high".
std::string_view quality_name(Quality q);
// The level of a name (exact, lower case), or nothing.
std::optional<Quality> parse_quality(std::string_view name);

// The preference key the chosen level is remembered under.
inline constexpr std::string_view kQualityPref = "quality";

// The level a first run settles on after measuring `ms_per_frame` (the mean of its first
// seconds, drawn at `measured_at`): the highest whose frames are expected to stay within a
// 60 fps budget, with the measured level's cost known relative to the others.
Quality pick_quality(double ms_per_frame, Quality measured_at);

}  // namespace sk::client

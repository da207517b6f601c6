#pragma once
// Game time. Scaled time counts from the start of the app in double precision; a frame's delta
// is min(raw, 1/10 s) * time_scale, fixed for the whole frame. A time-scale write takes effect
// from the next frame.
#include <cstdint>

namespace sk {

class Clock {
public:
    static constexpr double kMaxRawDelta = 0.1;

    // Starts a frame with `raw` seconds since the previous one.
    void begin_frame(double raw) {
        time_scale_ = pending_scale_;
        const double capped = raw < kMaxRawDelta ? raw : kMaxRawDelta;
        unscaled_delta_ = static_cast<float>(capped);
        delta_ = static_cast<float>(capped) * time_scale_;
        time_ += static_cast<double>(delta_);
        unscaled_time_ += capped;
        ++frame_count_;
    }

    float delta() const { return delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    std::uint64_t frame_count() const { return frame_count_; }
    // The scale in force this frame.
    float time_scale() const { return time_scale_; }
    // The scale most recently written (in force from the next frame).
    float requested_time_scale() const { return pending_scale_; }
    void set_time_scale(float s) { pending_scale_ = s < 0.0f ? 0.0f : s; }

    float fixed_delta() const { return fixed_delta_; }
    void set_fixed_delta(float d) { fixed_delta_ = d; }

private:
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    std::uint64_t frame_count_ = 0;
    float time_scale_ = 1.0f;
    float pending_scale_ = 1.0f;
    float fixed_delta_ = 0.02f;
};

}  // namespace sk

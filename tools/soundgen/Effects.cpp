/*
 * Synthesises the game's effects, animal voices and ambient beds. Small helpers turn a few numbers
 * into mono signals (filtered noise, gliding sines, formant voices), and a recipe mixes them into
 * a Sound at chosen start times, then scales the result to a set peak. Noise comes from generators
 * seeded by the sound's name, so a render repeats exactly. Draws are taken in sequence, however:
 * adding, lengthening or reordering a noisy step changes the noise of whatever follows it on the
 * same generator. The looping beds also run their noise through `circular` so that the end joins
 * the start.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Instruments.h"

namespace soundgen {

namespace {

// Rounds down, and treats a negative length as empty.
std::size_t count(float seconds, int rate) {
    return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
}
float secs(std::size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Exponential glide, for pitches and cutoffs.
float glide(float a, float b, float t) { return a * std::pow(b / a, std::clamp(t, 0.0f, 1.0f)); }

// A burst of band-passed noise whose centre glides from f0 to f1 under a swell or a decay.
Mono noise_burst(Rng& rng, int rate, float seconds, float f0, float f1, float q, bool swelled,
                 float decay = 20.0f) {
    // Takes one random draw per sample, so a different length or rate shifts the draws of later
    // bursts that share the generator.
    Mono out(count(seconds, rate));
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate), u = t / seconds;
        // Without the swell, the level rises in two thirds of a millisecond, enough to avoid a
        // click, then decays: at 60 per second a 0.05 s grain ends at about 5% of its level.
        const float env =
            swelled ? swell(t, seconds) : std::min(1.0f, t * 1500.0f) * std::exp(-t * decay);
        out[i] = env * f.run(rng.uni(), glide(f0, f1, u), q, static_cast<float>(rate)).bp;
    }
    return out;
}

// A sine whose pitch glides from f0 to f1 while its level decays, with a rise of one millisecond
// so it doesn't start with a click. With f0 equal to f1 it is a plain decaying tone, as used in
// coin.
Mono thump(int rate, float seconds, float f0, float f1, float decay) {
    Mono out(count(seconds, rate));
    float ph = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // Phase is summed in cycles, a sample at a time. Computing it as pitch times time would
        // bend the pitch wrongly while it glides.
        ph += glide(f0, f1, t / seconds) / static_cast<float>(rate);
        out[i] = std::sin(kTau * ph) * std::exp(-t * decay) * std::min(1.0f, t * 1000.0f);
    }
    return out;
}

// A gliding sine like thump, but with a smooth rise and fall instead of a hit. `vib` is a fraction
// of the pitch: 0.02 swings it 2% either way.
Mono chirp(int rate, float seconds, float f0, float f1, float vib_hz = 0.0f, float vib = 0.0f) {
    Mono out(count(seconds, rate));
    float ph = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        const float f = glide(f0, f1, t / seconds) * (1.0f + vib * std::sin(kTau * vib_hz * t));
        ph += f / static_cast<float>(rate);
        out[i] = std::sin(kTau * ph) * swell(t, seconds);
    }
    return out;
}

// One syllable of a creature's voice: a buzzy source (pulse plus breath) at a gliding pitch
// through three formants that move from one vowel to another; `growl` is a rough flutter of the
// amplitude, as in a snarl or a roar.
struct Syllable {
    // Must be above zero, because the position within the syllable is found by dividing by it.
    float seconds;
    float p0, p1, p2;    // pitch at the start, middle and end, Hz
    float fa[3], fb[3];  // formants at the start and the end, Hz
    float noise;         // 0 voiced .. 1 hiss
    float growl;         // 0 smooth .. 1 rough
    // Vibrato rate in Hz and depth as a fraction of the pitch; a depth of 0 turns it off.
    float vib_hz = 0.0f, vib = 0.0f;
    // Both in seconds. Together they should fit in the syllable, or the release starts before the
    // attack is complete.
    float attack = 0.03f, release = 0.12f;
};

// Mixes a sawtooth with noise, sends the mix through three band passes side by side and sums them,
// then applies the growl, the saturation and the envelope. It takes two draws per sample whatever
// `noise` and `growl` are, so changing those two leaves the random sequence of later syllables
// alone.
Mono voice(const Syllable& s, int rate, Rng& rng) {
    Mono out(count(s.seconds, rate));
    float ph = 0.0f;
    Svf f[3];
    OnePole rough;
    const float gains[3] = {1.0f, 0.7f, 0.35f};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate), u = t / s.seconds;
        // The first half of the syllable glides from p0 to p1 and the second from p1 to p2, so the
        // pitch meets at p1 without a step.
        const float pitch =
            (u < 0.5f ? glide(s.p0, s.p1, u * 2.0f) : glide(s.p1, s.p2, u * 2.0f - 1.0f)) *
            (1.0f + s.vib * std::sin(kTau * s.vib_hz * t));
        const float dt = pitch / static_cast<float>(rate);
        ph += dt;
        // The oscillator expects a phase in [0, 1), so whole cycles are dropped.
        ph -= std::floor(ph);
        const float src = (1.0f - s.noise) * saw(ph, dt) + s.noise * 1.5f * rng.uni();
        float y = 0.0f;
        // The higher formants are quieter but narrower: Q is 6, 8 and 10.
        for (int k = 0; k < 3; ++k)
            y += gains[k] * f[k].run(src, lerp(s.fa[k], s.fb[k], u),
                                     6.0f + 2.0f * static_cast<float>(k), static_cast<float>(rate))
                                .bp;
        // Random flips between 1 and -1, smoothed heavily, make the slow flutter. With growl 0 the
        // factor is exactly 1; with growl 0.8 it hovers around 0.6.
        const float flutter =
            1.0f -
            s.growl * 0.5f * (1.0f + rough.run(rng.uni() > 0.0f ? 1.0f : -1.0f, 0.02f) * 1.2f);
        const float env = adsr(t, s.seconds, s.attack, 0.4f, 0.8f, s.release);
        // The envelope comes after the saturation, so a fade lowers the level without changing the
        // tone's distortion.
        out[i] = soft_clip(2.0f * y * flutter) * env;
    }
    return out;
}

// The final step of a recipe. Mixing gains therefore only set the balance between layers; the
// overall level comes from `dbfs`, where -3 is a peak of about 0.71.
Sound finish(Sound s, float dbfs = -3.0f) {
    s.normalise(dbfs);
    return s;
}

// Runs a noise bed twice through its filters so the loop's end carries into its start.
template <class F>
void circular(Sound& s, int channel, F&& sample) {
    // `sample` is called for each frame twice, in order, and must depend only on the frame and its
    // filters' state. Noise has to be drawn beforehand: fresh draws in the second round would not
    // match the state left by the first.
    const std::size_t n = s.frames();
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < n; ++i) {
            const float y = sample(i, n);
            // The first round only brings the filters to the state they have at the loop's end.
            // The second is added to the buffer, not stored over it, so a bed can be layered with
            // other sounds.
            if (round == 1)
                s.data[i * static_cast<std::size_t>(s.channels) +
                       static_cast<std::size_t>(channel)] += y;
        }
}

}  // namespace

// The seed combines the surface and the variant, so the steps differ from one another yet each
// renders the same on every run.
Sound footstep(Surface surface, int variant, int rate) {
    Rng rng(hash_name("step") + static_cast<std::uint32_t>(surface) * 977u +
            static_cast<std::uint32_t>(variant) * 131u);
    const float v = 1.0f + 0.06f * static_cast<float>(variant - 1);  // each variant a touch higher
    Sound s(rate, 1, 0.4f, false);
    switch (surface) {
        case Surface::Grass:
            // A soft hoof fall in turf: a dull thump and the grass crushed under it.
            s.mix(thump(rate, 0.12f, 110.0f * v, 60.0f, 35.0f), 0.0f, 0.7f);
            // Five grains 18 ms apart, fading from a gain of 0.5 to 0.22. The jitter is at most 4
            // ms, less than the first grain's 5 ms offset, so no start falls before zero.
            for (int i = 0; i < 5; ++i) {
                // One draw a statement: the order of a call's arguments is the compiler's choice.
                // This order (the later argument's draw first) is the one the shipped files have.
                const float jitter = rng.uni();
                s.mix(noise_burst(rng, rate, 0.05f, 2500.0f * v, 1800.0f, 1.2f, false, 60.0f),
                      0.005f + 0.018f * static_cast<float>(i) + 0.004f * jitter,
                      0.5f - 0.07f * static_cast<float>(i));
            }
            s.mix(noise_burst(rng, rate, 0.2f, 4000.0f, 3000.0f, 0.8f, true), 0.01f, 0.12f);
            break;
        case Surface::Sand:
            // Sand gives way: a long soft swish and hardly a thump.
            s.mix(thump(rate, 0.1f, 90.0f * v, 55.0f, 40.0f), 0.0f, 0.35f);
            s.mix(noise_burst(rng, rate, 0.22f, 1400.0f * v, 900.0f, 0.9f, true), 0.0f, 0.8f);
            s.mix(noise_burst(rng, rate, 0.12f, 3500.0f, 2500.0f, 1.0f, true), 0.03f, 0.25f);
            break;
        case Surface::Stone:
            // The clop: a hard knock with two ringing partials of the hoof on rock.
            s.mix(thump(rate, 0.08f, 260.0f * v, 180.0f, 60.0f), 0.0f, 0.6f);
            // The high Q and almost constant centre make the noise ring at a pitch; the same
            // helper with a low Q gives a dull rush.
            s.mix(noise_burst(rng, rate, 0.09f, 1150.0f * v, 1100.0f * v, 9.0f, false, 45.0f), 0.0f,
                  1.2f);
            s.mix(noise_burst(rng, rate, 0.07f, 2400.0f * v, 2350.0f * v, 7.0f, false, 60.0f),
                  0.002f, 0.8f);
            s.mix(noise_burst(rng, rate, 0.02f, 5000.0f, 5000.0f, 1.0f, false, 200.0f), 0.0f,
                  0.35f);
            break;
        case Surface::Water:
            // A splash, then a few bubbles rising.
            s.mix(noise_burst(rng, rate, 0.28f, 700.0f * v, 2800.0f, 1.1f, true), 0.0f, 0.8f);
            s.mix(thump(rate, 0.1f, 140.0f, 70.0f, 30.0f), 0.0f, 0.3f);
            // The bubbles start near 0.08, 0.15 and 0.22 s, up to 20 ms either way, and the last
            // is over by 0.28 s, well inside the 0.4 s buffer.
            for (int i = 0; i < 3; ++i) {
                // One draw a statement, in the order the shipped files were made with.
                const float jitter = rng.uni();
                const float to = rng.range(1100.0f, 1600.0f);
                const float from = rng.range(450.0f, 800.0f);
                const float len = 0.03f + 0.01f * rng.range(0.0f, 1.0f);
                s.mix(chirp(rate, len, from, to),
                      0.08f + 0.07f * static_cast<float>(i) + 0.02f * jitter, 0.25f);
            }
            break;
    }
    return finish(s, -4.0f);
}

Sound wing_flap(int variant, int rate) {
    Rng rng(hash_name("wing") + static_cast<std::uint32_t>(variant) * 7919u);
    Sound s(rate, 1, 0.45f, false);
    // Variants 1, 2 and 3 scale the pitches by 1, 1.08 and 1.16.
    const float v = 1.0f + 0.08f * static_cast<float>(variant - 1);
    // The down-stroke pushes air: a low whump under a swell of dark noise, feathers on top.
    Mono air(count(0.4f, rate));
    Svf f;
    for (std::size_t i = 0; i < air.size(); ++i) {
        const float t = secs(i, rate);
        // Both branches give 1 at 0.06 s, so the level has no step there. By the end of the 0.4 s
        // it has decayed to about 5%.
        const float env = t < 0.06f ? t / 0.06f : std::exp(-(t - 0.06f) * 9.0f);
        air[i] = env * f.run(rng.uni(), glide(1400.0f * v, 350.0f, t / 0.4f), 0.8f,
                             static_cast<float>(rate))
                           .lp;
    }
    s.mix(air, 0.0f, 1.0f);
    s.mix(thump(rate, 0.15f, 70.0f * v, 45.0f, 20.0f), 0.03f, 0.5f);
    s.mix(noise_burst(rng, rate, 0.12f, 5000.0f, 3000.0f, 1.5f, true), 0.02f, 0.12f);
    return finish(s, -4.0f);
}

Sound take_off(int rate) {
    Sound s(rate, 1, 1.5f, false);
    // Three strokes, quicker each time, over a rising rush of air.
    const float at[3] = {0.0f, 0.34f, 0.6f};
    // The flaps are complete sounds already scaled to the same peak, so these gains of 0.8, 0.9
    // and 1 really do make each stroke stronger than the last. The gaps between them are 0.34 and
    // 0.26 s.
    for (int i = 0; i < 3; ++i)
        s.mix(wing_flap(i + 1, rate).data, at[i], 0.8f + 0.1f * static_cast<float>(i));
    Rng rng(hash_name("take_off"));
    s.mix(noise_burst(rng, rate, 1.3f, 300.0f, 1800.0f, 0.7f, true), 0.1f, 0.6f);
    return finish(s);
}

// One flap first, then the weight arrives at 0.12 s: the thump, the first hoof and the dust-like
// noise share that start. A second hoof follows 80 ms later. Flaps and steps are mono, so their
// data can be mixed in directly.
Sound landing(int rate) {
    Rng rng(hash_name("landing"));
    Sound s(rate, 1, 0.8f, false);
    s.mix(wing_flap(2, rate).data, 0.0f, 0.5f);
    s.mix(thump(rate, 0.3f, 95.0f, 45.0f, 12.0f), 0.12f, 0.9f);
    s.mix(footstep(Surface::Grass, 1, rate).data, 0.12f, 0.5f);
    s.mix(footstep(Surface::Grass, 3, rate).data, 0.2f, 0.4f);
    s.mix(noise_burst(rng, rate, 0.5f, 900.0f, 400.0f, 0.7f, true), 0.12f, 0.45f);
    return finish(s);
}

// Two upward sweeps of noise, the higher one quieter and 30 ms later, with no thump: the swing
// through the air rather than the contact.
Sound strike(int rate) {
    Rng rng(hash_name("strike"));
    Sound s(rate, 1, 0.35f, false);
    s.mix(noise_burst(rng, rate, 0.28f, 500.0f, 2600.0f, 2.2f, true), 0.0f, 1.0f);
    s.mix(noise_burst(rng, rate, 0.22f, 1200.0f, 4500.0f, 3.0f, true), 0.03f, 0.4f);
    return finish(s, -4.0f);
}

// The low thump carries the weight, the very short bright burst marks the contact, and a darker
// one 5 ms later fills in the body.
Sound hit(int rate) {
    Rng rng(hash_name("hit"));
    Sound s(rate, 1, 0.4f, false);
    s.mix(thump(rate, 0.25f, 130.0f, 50.0f, 16.0f), 0.0f, 1.0f);
    s.mix(noise_burst(rng, rate, 0.06f, 3000.0f, 1500.0f, 0.9f, false, 60.0f), 0.0f, 0.9f);
    s.mix(noise_burst(rng, rate, 0.15f, 800.0f, 400.0f, 1.0f, false, 25.0f), 0.005f, 0.6f);
    return finish(s);
}

namespace {

// A roaring flame: dark noise whose colour wanders, crackling with sparse sharp pops.
Mono flame(Rng& rng, int rate, float seconds, float body_hz, float attack) {
    Mono out(count(seconds, rate));
    Svf f, g;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // Rises over `attack`, holds, then falls in a straight line over the second half: a
        // one-second flame starts to fade at 0.5 s.
        const float env =
            std::min(1.0f, t / attack) * std::min(1.0f, (seconds - t) / (seconds * 0.5f));
        // The two sines move the cutoff between 0.45 and 1.55 times body_hz. Their rates don't
        // line up, which keeps the flicker from sounding regular.
        const float wander =
            1.0f + 0.35f * std::sin(kTau * 3.1f * t) + 0.2f * std::sin(kTau * 7.3f * t);
        const float roar = f.run(rng.uni(), body_hz * wander, 0.9f, static_cast<float>(rate)).lp;
        const float hiss = g.run(rng.uni(), 3500.0f, 0.7f, static_cast<float>(rate)).bp;
        // About 0.15% of samples become a pop, some 66 a second at 44100 Hz. Pops are added after
        // the filters so they stay single sharp samples. The size is drawn only when there is a
        // pop, so the number of draws per flame depends on the random values themselves.
        const float pop = rng.range(0.0f, 1.0f) > 0.9985f ? rng.uni() * 3.0f : 0.0f;
        out[i] = env * (1.4f * roar + 0.25f * hiss + pop);
    }
    return out;
}

}  // namespace

// The ignition burst takes its draws before the flame does, so swapping these two layers would
// alter both.
Sound fireball(int rate) {
    Rng rng(hash_name("fireball"));
    Sound s(rate, 1, 1.1f, false);
    s.mix(noise_burst(rng, rate, 0.12f, 400.0f, 2000.0f, 0.8f, false, 25.0f), 0.0f,
          0.7f);  // the whoof of ignition
    s.mix(thump(rate, 0.3f, 90.0f, 40.0f, 10.0f), 0.0f, 0.5f);
    s.mix(flame(rng, rate, 1.0f, 900.0f, 0.03f), 0.02f, 0.8f);
    return finish(s);
}

// Longer and darker than the fireball: the flame's body sits at 650 Hz instead of 900, and it
// takes 0.15 s to build up instead of 0.03.
Sound fire_breath(int rate) {
    Rng rng(hash_name("fire_breath"));
    Sound s(rate, 1, 1.9f, false);
    s.mix(flame(rng, rate, 1.85f, 650.0f, 0.15f), 0.0f, 1.0f);
    s.mix(noise_burst(rng, rate, 1.6f, 250.0f, 500.0f, 0.7f, true), 0.05f, 0.5f);
    return finish(s);
}

// Picks a list of timed syllables by species and cry, then renders them all with one generator
// into a buffer just long enough to hold them. The branches only describe the sound; the synthesis
// happens after them. A species with no branch throws, so a new name needs its branch here before
// it can be rendered.
Sound creature(const char* species, Cry cry, int rate) {
    const std::string sp = species;
    Rng rng(hash_name(sp) + static_cast<std::uint32_t>(cry) * 31u);
    std::vector<std::pair<float, Syllable>> parts;  // (start, syllable)
    float length = 0.0f;
    // Three formant centres in Hz for each vowel sound, shared by the species below; the ones with
    // unusual voices define their own.
    const float A[3] = {730, 1090, 2440}, E[3] = {530, 1840, 2480}, U[3] = {300, 870, 2240},
                O[3] = {570, 840, 2410}, UH[3] = {640, 1190, 2390};
    // Leaves vibrato, attack and release at the defaults of Syllable; a branch that wants others
    // sets them on the result.
    auto syl = [](float secs, float p0, float p1, float p2, const float* fa, const float* fb,
                  float noise, float growl) {
        Syllable s{secs, p0, p1, p2, {fa[0], fa[1], fa[2]}, {fb[0], fb[1], fb[2]}, noise, growl};
        return s;
    };
    if (sp == "hyena") {
        // The whooping laugh: rising whoops, then yelps and a falling whine.
        const float hi[3] = {800, 1300, 2800};
        if (cry == Cry::Call) {
            for (int i = 0; i < 4; ++i) {
                // Each whoop is 8% of the first one's pitch higher than the one before, so the
                // last ends near 1215 Hz instead of 980. They start 0.42 s apart and last 0.36 s,
                // leaving a short gap.
                const float up = 1.0f + 0.08f * static_cast<float>(i);
                parts.push_back(
                    {0.42f * static_cast<float>(i),
                     syl(0.36f, 320.0f * up, 620.0f * up, 980.0f * up, U, A, 0.12f, 0.0f)});
            }
        } else if (cry == Cry::Hurt) {
            parts.push_back({0.0f, syl(0.26f, 1000.0f, 1200.0f, 600.0f, hi, A, 0.2f, 0.1f)});
        } else {
            Syllable s = syl(1.1f, 900.0f, 700.0f, 280.0f, hi, U, 0.15f, 0.25f);
            s.vib_hz = 7.0f;
            s.vib = 0.04f;
            parts.push_back({0.0f, s});
        }
    } else if (sp == "cheetah") {
        // Cheetahs chirp like birds and snarl when hurt.
        const float ch[3] = {1800, 3000, 4200};
        if (cry == Cry::Call) {
            for (int i = 0; i < 3; ++i) {
                Syllable s = syl(0.13f, 1400.0f, 2100.0f, 1900.0f, ch, ch, 0.1f, 0.0f);
                // The defaults add up to 0.15 s, more than this 0.13 s chirp lasts, so both are
                // shortened.
                s.attack = 0.01f;
                s.release = 0.05f;
                parts.push_back({0.22f * static_cast<float>(i), s});
            }
            // Starts after the last chirp, which ends at 0.57 s: a low rumble near 120 Hz, rough
            // and breathy.
            parts.push_back({0.7f, syl(0.6f, 120.0f, 130.0f, 110.0f, UH, O, 0.3f, 0.8f)});
        } else if (cry == Cry::Hurt) {
            parts.push_back({0.0f, syl(0.38f, 260.0f, 240.0f, 190.0f, A, UH, 0.6f, 0.8f)});
        } else {
            parts.push_back({0.0f, syl(1.0f, 420.0f, 300.0f, 140.0f, A, O, 0.35f, 0.5f)});
        }
    } else if (sp == "man") {
        if (cry == Cry::Call) {
            // "Hey, ya!"
            parts.push_back({0.0f, syl(0.34f, 190.0f, 240.0f, 200.0f, E, E, 0.08f, 0.05f)});
            // The first syllable ends at 0.34 s, so the two are separated by 60 ms of silence.
            parts.push_back({0.4f, syl(0.42f, 210.0f, 230.0f, 150.0f, A, A, 0.08f, 0.1f)});
        } else if (cry == Cry::Hurt) {
            parts.push_back({0.0f, syl(0.26f, 160.0f, 140.0f, 105.0f, UH, UH, 0.12f, 0.35f)});
        } else {
            parts.push_back({0.0f, syl(1.2f, 210.0f, 170.0f, 85.0f, A, O, 0.12f, 0.45f)});
        }
    } else if (sp == "eagle") {
        const float sc[3] = {2500, 3600, 5200}, sc2[3] = {2100, 3200, 4800};
        // A single screech that the three cries adjust: the call plays it twice, hurt shortens it
        // and starts it higher, and death lengthens it and lets the pitch drop further.
        Syllable s = syl(0.6f, 2600.0f, 2750.0f, 1900.0f, sc, sc2, 0.25f, 0.0f);
        s.vib_hz = 26.0f;
        s.vib = 0.05f;
        if (cry == Cry::Call) {
            parts.push_back({0.0f, s});
            // The list holds its own copy of the first screech, so this shortens only the second
            // one.
            s.seconds = 0.45f;
            parts.push_back({0.7f, s});
        } else if (cry == Cry::Hurt) {
            s.seconds = 0.22f;
            s.p0 = 3000.0f;
            parts.push_back({0.0f, s});
        } else {
            s.seconds = 0.9f;
            s.p2 = 1100.0f;
            parts.push_back({0.0f, s});
        }
    } else if (sp == "dragon") {
        const float deep[3] = {400, 900, 2200}, open[3] = {650, 1150, 2500};
        // These are the values of the call. Hurt replaces the length, pitches, attack and release;
        // death replaces only the length and pitches and keeps the slow attack and long release.
        Syllable s = syl(1.9f, 80.0f, 115.0f, 60.0f, deep, open, 0.45f, 0.9f);
        s.attack = 0.15f;
        s.release = 0.5f;
        if (cry == Cry::Hurt) {
            s.seconds = 0.65f;
            s.p0 = 150.0f;
            s.p1 = 140.0f;
            s.p2 = 90.0f;
            s.attack = 0.03f;
            s.release = 0.25f;
        } else if (cry == Cry::Die) {
            s.seconds = 2.3f;
            s.p0 = 125.0f;
            s.p1 = 95.0f;
            s.p2 = 40.0f;
        }
        parts.push_back({0.0f, s});
    } else if (sp == "crocodile") {
        // A bellow felt more than heard, and a hiss.
        const float low[3] = {250, 600, 1800}, hiss[3] = {2500, 4000, 6000};
        if (cry == Cry::Call) {
            Syllable b = syl(1.4f, 48.0f, 55.0f, 42.0f, low, low, 0.25f, 0.7f);
            b.attack = 0.2f;
            b.release = 0.4f;
            parts.push_back({0.0f, b});
            // Begins while the bellow is fading, as its release runs from 1.0 to 1.4 s. With noise
            // at 0.95 the source is nearly all hiss, so the pitch of 90 Hz hardly matters.
            parts.push_back({1.1f, syl(0.5f, 90.0f, 90.0f, 90.0f, hiss, hiss, 0.95f, 0.0f)});
        } else if (cry == Cry::Hurt) {
            parts.push_back({0.0f, syl(0.42f, 90.0f, 90.0f, 90.0f, hiss, hiss, 0.95f, 0.2f)});
        } else {
            Syllable b = syl(1.3f, 60.0f, 50.0f, 32.0f, low, low, 0.3f, 0.8f);
            b.release = 0.5f;
            parts.push_back({0.0f, b});
        }
    } else if (sp == "giraffe") {
        const float nasal[3] = {300, 700, 2000};
        if (cry == Cry::Call) {
            parts.push_back(
                {0.0f, syl(0.2f, 180.0f, 160.0f, 140.0f, nasal, nasal, 0.85f, 0.2f)});  // snort
            // The hum follows the 0.2 s snort after a 50 ms gap and is almost purely voiced, where
            // the snort is mostly noise.
            parts.push_back({0.25f, syl(0.9f, 92.0f, 98.0f, 88.0f, nasal, U, 0.1f, 0.1f)});  // hum
        } else if (cry == Cry::Hurt) {
            parts.push_back({0.0f, syl(0.3f, 190.0f, 170.0f, 120.0f, nasal, O, 0.75f, 0.3f)});
        } else {
            parts.push_back({0.0f, syl(1.1f, 160.0f, 120.0f, 75.0f, O, U, 0.2f, 0.3f)});
        }
    } else if (sp == "zebra") {
        // The bray of the grazing zebras: a string of barking "kwa-ha"s, falling at the end.
        const float bark[3] = {750, 1250, 2600};
        // The cry isn't looked at here: any of them gives this pattern, and only the noise differs
        // through the seed. Barks start 0.3 s apart; the last is twice as long and a fifth lower
        // in frequency, starting at 416 Hz instead of 520.
        for (int i = 0; i < 4; ++i) {
            const float f = i < 3 ? 1.0f : 0.8f;
            Syllable s =
                syl(i < 3 ? 0.2f : 0.4f, 520.0f * f, 680.0f * f, 430.0f * f, bark, A, 0.2f, 0.35f);
            s.attack = 0.015f;
            s.release = 0.06f;
            parts.push_back({0.3f * static_cast<float>(i), s});
        }
    } else if (sp == "player") {
        // The winged horse: a whinny when hurt, a long falling one at death.
        const float neigh[3] = {800, 1400, 2800};
        // These values are the hurt whinny. Death replaces the length, the pitches and the
        // release, while a call only makes it longer.
        Syllable s = syl(0.42f, 700.0f, 950.0f, 520.0f, neigh, A, 0.15f, 0.15f);
        s.vib_hz = 12.0f;
        s.vib = 0.06f;
        if (cry == Cry::Die) {
            s.seconds = 1.4f;
            s.p0 = 900.0f;
            s.p1 = 1100.0f;
            s.p2 = 280.0f;
            s.release = 0.4f;
        } else if (cry == Cry::Call) {
            s.seconds = 0.9f;
        }
        parts.push_back({0.0f, s});
    } else {
        throw std::runtime_error("no voice for species '" + sp + "'");
    }
    // The latest end decides the length, since syllables may overlap. For the hyena's call that is
    // 1.26 + 0.36 = 1.62 s, and the buffer adds 0.05 s.
    for (const auto& [at, s] : parts) length = std::max(length, at + s.seconds);
    Sound out(rate, 1, length + 0.05f, false);
    // Syllables draw from the shared generator in list order, so reordering the list changes their
    // noise even if their start times stay the same.
    for (const auto& [at, s] : parts) out.mix(voice(s, rate, rng), at, 1.0f);
    if (sp == "player" && cry == Cry::Die) {
        // A sound that doesn't loop cuts whatever runs past its end, so the whinny is copied into
        // a longer buffer before the thud is added. The thud starts at 1.3 s and ends at 1.8 s,
        // inside the 2 s now available.
        Sound longer(rate, 1, length + 0.6f, false);
        longer.mix(out.data, 0.0f, 1.0f);
        longer.mix(thump(rate, 0.5f, 90.0f, 40.0f, 8.0f), length - 0.1f, 0.6f);
        out = longer;
    }
    return finish(out);
}

Sound eat(int rate) {
    Rng rng(hash_name("eat"));
    Sound s(rate, 1, 0.8f, false);
    // Four bites: each a cluster of crisp grains over a soft crunch of the jaw.
    for (int b = 0; b < 4; ++b) {
        // Bites are 0.17 s apart, give or take 20 ms. The first may get a start slightly below
        // zero, in which case mix drops the samples before the beginning.
        const float at = 0.17f * static_cast<float>(b) + 0.02f * rng.uni();
        for (int g = 0; g < 6; ++g) {
            // One draw a statement, in the order the shipped files were made with.
            const float gain = 0.6f * rng.range(0.5f, 1.0f);
            const float hz = rng.range(1800.0f, 4200.0f);
            // Grains last 30 ms but start 12 ms apart, so they overlap into one crunch. Each
            // glides from its random pitch to the same 2000 Hz.
            s.mix(noise_burst(rng, rate, 0.03f, hz, 2000.0f, 1.5f, false, 90.0f),
                  at + 0.012f * static_cast<float>(g), gain);
        }
        s.mix(thump(rate, 0.06f, 180.0f, 120.0f, 50.0f), at, 0.3f);
    }
    return finish(s, -4.0f);
}

Sound drink(int rate) {
    Rng rng(hash_name("drink"));
    Sound s(rate, 1, 1.1f, false);
    // Three gulps 0.32 s apart. In each the swallow and the lapping start together and the rising
    // bloop comes 20 ms later.
    for (int g = 0; g < 3; ++g) {
        const float at = 0.32f * static_cast<float>(g);
        s.mix(chirp(rate, 0.09f, 260.0f, 620.0f), at + 0.02f, 0.8f);  // the bloop
        s.mix(thump(rate, 0.12f, 140.0f, 90.0f, 25.0f), at, 0.5f);    // the swallow
        s.mix(noise_burst(rng, rate, 0.15f, 900.0f, 1600.0f, 1.5f, true), at, 0.25f);  // lapping
    }
    return finish(s, -4.0f);
}

Sound coin(int rate) {
    Sound s(rate, 1, 0.7f, false);
    // B5 then E6: two bright strikes with their octave harmonics.
    s.mix(bell(987.77f, 0.15f, rate), 0.0f, 0.6f);
    s.mix(bell(1318.5f, 0.4f, rate), 0.08f, 0.8f);
    // A steady tone at 2637 Hz, one octave above the second bell, starting together with it.
    s.mix(thump(rate, 0.25f, 2637.0f, 2637.0f, 14.0f), 0.08f, 0.2f);
    Sound cut(rate, 1, 0.7f, false);
    // Fades the last 0.2 s in a straight line to zero, as the factor (0.7 - t) * 5 drops below 1
    // after 0.5 s. Without it a bell still ringing at the end of the buffer would be cut off with
    // a click.
    for (std::size_t i = 0; i < cut.data.size(); ++i)
        cut.data[i] = s.data[i] * std::min(1.0f, (0.7f - secs(i, rate)) * 5.0f);
    return finish(cut);
}

Sound power_up(int rate) {
    Rng rng(hash_name("power_up"));
    Sound s(rate, 1, 1.3f, false);
    // MIDI notes of a C major chord climbing through two octaves, from C5 to G6, struck 70 ms
    // apart so that they ring over one another.
    const float notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
        s.mix(bell(midi_hz(notes[i]), 0.3f, rate), 0.07f * static_cast<float>(i), 0.45f);
    s.mix(noise_burst(rng, rate, 0.9f, 2000.0f, 9000.0f, 2.0f, true), 0.0f, 0.35f);  // the shimmer
    s.mix(chirp(rate, 0.6f, 300.0f, 1200.0f), 0.0f, 0.25f);
    return finish(s);
}

Sound checkpoint(int rate) {
    Sound s(rate, 1, 1.8f, false);
    // A G major chord from G5 up to G6, one bell every 90 ms.
    const float notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i)
        s.mix(bell(midi_hz(notes[i]), 1.0f, rate), 0.09f * static_cast<float>(i), 0.4f);
    // The same chord an octave lower, G4, B4 and D5, played all at once just after the last bell
    // at 0.27 s.
    for (float n : {67.0f, 71.0f, 74.0f}) s.mix(epiano(midi_hz(n), 0.8f, rate), 0.3f, 0.3f);
    return finish(s);
}

Sound click(int rate) {
    Rng rng(hash_name("click"));
    Sound s(rate, 1, 0.06f, false);
    s.mix(thump(rate, 0.05f, 1500.0f, 1300.0f, 90.0f), 0.0f, 0.6f);
    s.mix(thump(rate, 0.03f, 3100.0f, 3000.0f, 160.0f), 0.0f, 0.25f);
    // At 44100 Hz this burst is only some 350 samples long; it adds the sharp edge in front of the
    // two short tones.
    s.mix(noise_burst(rng, rate, 0.008f, 5000.0f, 5000.0f, 1.0f, false, 400.0f), 0.0f, 0.4f);
    return finish(s, -6.0f);
}

Sound wind_bed(int rate) {
    // 24 s; every movement of the wind repeats a whole number of times in the loop.
    Sound s(rate, 2, 24.0f, true);
    const float loop = s.seconds();
    for (int c = 0; c < 2; ++c) {
        // The sides get different seeds, so their noise is unrelated and the wind sounds wide.
        Rng rng(hash_name("wind") + static_cast<std::uint32_t>(c));
        std::vector<float> noise(s.frames());
        // Drawn once for the whole loop because circular reads every frame twice and needs the
        // same noise both times.
        for (float& v : noise) v = rng.uni();
        Svf f, g;
        // Shifts the gusts on the right by 1.3 radians, so they don't swell on both sides at once.
        const float off = 1.3f * static_cast<float>(c);
        circular(s, c, [&](std::size_t i, std::size_t) {
            const float t = secs(i, rate);
            // Ranges from 0.1 to 1, which moves the centre between 422 and 800 Hz. The 3 and 7
            // cycles per loop, like the 5 of the whistle, must stay whole numbers or the seam
            // would be heard.
            const float gust = 0.55f + 0.3f * std::sin(kTau * 3.0f * t / loop + off) +
                               0.15f * std::sin(kTau * 7.0f * t / loop + 2.0f * off);
            const float centre = 380.0f + 420.0f * gust;
            const float body = f.run(noise[i], centre, 1.6f, static_cast<float>(rate)).bp;
            const float whistle =
                g.run(noise[i], 1700.0f + 500.0f * std::sin(kTau * 5.0f * t / loop + off), 12.0f,
                      static_cast<float>(rate))
                    .bp;
            // The whistle is scaled by the square of the gust: 0.25 at full strength but 0.0025 at
            // the weakest, so it is heard only in strong gusts.
            return gust * (body + 0.25f * gust * whistle);
        });
    }
    return finish(s, -6.0f);
}

Sound water_bed(int rate) {
    // A stream: a low rush, a brighter babble and bubbles, 16 s.
    Sound s(rate, 2, 16.0f, true);
    const float loop = s.seconds();
    for (int c = 0; c < 2; ++c) {
        Rng rng(hash_name("water") + static_cast<std::uint32_t>(c) * 17u);
        std::vector<float> noise(s.frames());
        for (float& v : noise) v = rng.uni();
        Svf f, g;
        circular(s, c, [&](std::size_t i, std::size_t) {
            const float t = secs(i, rate);
            const float rush = f.run(noise[i], 450.0f, 0.7f, static_cast<float>(rate)).lp;
            // The product of two sines, 11 and 29 whole cycles per loop, gives an uneven ripple
            // between 0.2 and 1. It drives both the babble's level and its centre, from 1680 to
            // 2400 Hz, so louder moments are also brighter.
            const float babble_env =
                0.6f + 0.4f * std::sin(kTau * 11.0f * t / loop + static_cast<float>(c)) *
                           std::sin(kTau * 29.0f * t / loop);
            const float babble =
                g.run(noise[i], 1500.0f + 900.0f * babble_env, 2.5f, static_cast<float>(rate)).bp;
            return 0.9f * rush + 0.45f * babble_env * babble;
        });
        // About nine bubbles a second on each side. One that starts close to the end wraps round
        // to the beginning, as the sound is a loop.
        for (int b = 0; b < 140; ++b) {
            // One draw a statement, in the order the shipped files were made with.
            const float gain = rng.range(0.04f, 0.12f);
            const float at = rng.range(0.0f, loop);
            const float to = rng.range(900.0f, 2200.0f);
            const float from = rng.range(350.0f, 900.0f);
            const float len = rng.range(0.015f, 0.04f);
            // Panned fully to its own side, so the bubbles of the two sides stay independent.
            s.mix(chirp(rate, len, from, to), at, gain, c == 0 ? -1.0f : 1.0f);
        }
    }
    return finish(s, -6.0f);
}

Sound birds_bed(int rate) {
    // A daytime meadow, 30 s: a few songbirds at different distances over a faint rustle.
    Sound s(rate, 2, 30.0f, true);
    const float loop = s.seconds();
    // One generator serves the rustle and then the birds, so changing the noise loops would also
    // move every phrase.
    Rng rng(hash_name("birds"));
    for (int c = 0; c < 2; ++c) {
        std::vector<float> noise(s.frames());
        for (float& v : noise) v = rng.uni();
        Svf f;
        circular(s, c, [&](std::size_t i, std::size_t) {
            const float t = secs(i, rate);
            // The level breathes four times per loop and peaks at 0.02 before filtering, far below
            // the birds.
            return 0.02f * (0.6f + 0.4f * std::sin(kTau * 4.0f * t / loop)) *
                   f.run(noise[i], 3000.0f, 0.6f, static_cast<float>(rate)).bp;
        });
    }
    // Each bird has its own phrase and place; phrases recur at irregular times.
    struct Bird {
        // `base` is a pitch in Hz and `span` a ratio applied to it: 3200 with 1.4 reaches 4480 Hz.
        float base, span, pan, gain;
        int kind;  // 0 whistle pair, 1 trill, 2 falling series
    };
    const Bird birds[] = {{3200, 1.4f, -0.6f, 0.35f, 0},
                          {4200, 1.2f, 0.5f, 0.25f, 1},
                          {2600, 1.6f, 0.1f, 0.3f, 2},
                          {5000, 1.1f, 0.8f, 0.15f, 1},
                          {3600, 1.3f, -0.2f, 0.2f, 0}};
    for (const Bird& b : birds) {
        // A bird starts within the first 3 s and then sings again 3 to 8 s after the start of its
        // previous phrase, until the loop is full.
        float t = rng.range(0.0f, 3.0f);
        while (t < loop) {
            // Each phrase is built in its own mono buffer so that it can be placed with a single
            // gain and pan. The longest of the three kinds takes about 0.6 s of the 1.2 s.
            Sound p(rate, 1, 1.2f, false);
            if (b.kind == 0) {
                // Up from the base to the top, then back down to a little below the base: 3200 to
                // 4480, then to 2880 Hz.
                p.mix(chirp(rate, 0.18f, b.base, b.base * b.span, 30.0f, 0.02f), 0.0f, 1.0f);
                p.mix(chirp(rate, 0.22f, b.base * b.span, b.base * 0.9f, 30.0f, 0.02f), 0.25f,
                      0.9f);
            } else if (b.kind == 1) {
                for (int i = 0; i < 9; ++i)
                    p.mix(chirp(rate, 0.04f, b.base, b.base * b.span),
                          0.06f * static_cast<float>(i), 0.8f);
            } else {
                // Five falling notes, each starting and ending lower than the one before; the
                // fifth is at 76% of the first one's pitches.
                for (int i = 0; i < 5; ++i)
                    p.mix(
                        chirp(rate, 0.09f, b.base * b.span * (1.0f - 0.06f * static_cast<float>(i)),
                              b.base * (1.0f - 0.06f * static_cast<float>(i))),
                        0.13f * static_cast<float>(i), 0.8f);
            }
            // A phrase that starts near the end carries on at the beginning of the loop.
            s.mix(p.data, t, b.gain, b.pan);
            t += rng.range(3.0f, 8.0f);
        }
    }
    // Runs once all birds are in, so they share one space and their tails wrap with the loop. It
    // comes before the scaling because the added reverb changes the peak.
    reverb(s, 0.8f, 0.4f, 0.4f);
    return finish(s, -6.0f);
}

}  // namespace soundgen

/*
 * Renders one note or drum hit per call: the function sizes a buffer from its length in seconds,
 * then fills it sample by sample from oscillators, filtered noise and an envelope. Phases, filter
 * memory and delay lines are locals, so a note starts fresh and nothing carries over from the one
 * before. The one thing shared between calls is the caller's Rng, passed by reference to the
 * voices that need noise or random starting phases. Buffers usually run longer than the length
 * asked for, because release or ring-out is added, so a mixer has to let notes overlap.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// Truncates to whole samples, so 0.25 s at 22050 Hz gives 5512, not 5512.5. A negative length
// counts as zero and yields an empty buffer.
std::size_t count(float seconds, int rate) {
    return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
}

// Time comes from the sample index rather than from a running sum, so rounding errors do not pile
// up over a long note.
float secs(std::size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

}  // namespace

Mono flute(float hz, float seconds, int rate, Rng& rng) {
    // Sustained to the note's end, then a short release: the tail is part of the note.
    const float release = 0.12f;
    // The envelope is given this full length, release included, so the buffer ends where the
    // release does.
    const float len = seconds + release;
    Mono out(count(len, rate));
    float phase = 0.0f;
    Svf breath;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // Vibrato arrives after the attack, as a player's would.
        const float vib = 1.0f + 0.006f * std::min(1.0f, t * 2.5f) * std::sin(kTau * 5.2f * t);
        // Phase is counted in cycles and summed step by step because the vibrato changes the
        // frequency. Multiplying the varying frequency by t instead would make the pitch swing
        // grow as the note goes on. Wrapping to 0..1 keeps float precision.
        phase += hz * vib / static_cast<float>(rate);
        phase -= std::floor(phase);
        const float tone = std::sin(kTau * phase) + 0.22f * std::sin(2.0f * kTau * phase) +
                           0.08f * std::sin(3.0f * kTau * phase);
        // The breath is noise filtered around the octave above the note, so it follows the pitch
        // instead of hissing at one fixed place.
        const float air = breath.run(rng.uni(), hz * 2.0f, 2.0f, static_cast<float>(rate)).bp;
        const float env = adsr(t, len, 0.06f, 0.3f, 0.8f, release);
        out[i] = env * (0.7f * tone + 0.18f * air);
    }
    return out;
}

// Takes no Rng, so the same arguments give the same samples. Short notes still ring: 0.3 s asked
// for becomes 1.2 + 0.8 = 2 s.
Mono bell(float hz, float seconds, int rate) {
    // Inharmonic FM (ratio 3.5) whose brightness dies faster than its body.
    const float len = std::max(seconds, 1.2f) + 0.8f;
    Mono out(count(len, rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // After 0.2 s the index has dropped from 2.4 to about 0.88, 37% of its start, while the
        // body's envelope still stands near 64%.
        const float index = 2.4f * std::exp(-t * 5.0f);
        const float mod = std::sin(kTau * hz * 3.5f * t) * index;
        // The ramp reaches full level after 1.25 ms, short enough to sound struck but without a
        // click.
        const float env = std::min(1.0f, t * 800.0f) * std::exp(-t * 2.2f);
        // The exponential never reaches zero by itself, so the last eighth of a second is faded
        // linearly to avoid a step at the end.
        const float fade = std::min(1.0f, (len - t) * 8.0f);
        out[i] = 0.6f * env * fade *
                 (std::sin(kTau * hz * t + mod) + 0.25f * std::sin(kTau * hz * 2.0f * t));
    }
    return out;
}

Mono epiano(float hz, float seconds, int rate) {
    // A tine: FM at ratio 1 with a quick bright bark, held while the key is down.
    const float release = 0.25f;
    const float len = seconds + release;
    Mono out(count(len, rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // The index settles at 0.3 rather than zero, so a held note keeps a little FM colour after
        // the bark has gone.
        const float index = 0.3f + 1.6f * std::exp(-t * 9.0f);
        const float mod = std::sin(kTau * hz * t) * index;
        const float body = std::sin(kTau * hz * t + mod);
        const float tine = 0.15f * std::sin(kTau * hz * 14.0f * t) * std::exp(-t * 30.0f);
        const float env = std::min(1.0f, t * 500.0f) * std::exp(-t * 1.2f);
        // Multiplies the decay that is already running, so letting go of the key causes no jump in
        // level. It falls from 1 at `seconds` to 0 at the buffer's end.
        const float rel = t > seconds ? std::max(0.0f, 1.0f - (t - seconds) / release) : 1.0f;
        out[i] = 0.7f * env * rel * (body + tine);
    }
    return out;
}

Mono pad(float hz, float seconds, int rate, Rng& rng, float brightness) {
    // Three detuned saws through a low pass that breathes slowly.
    const float attack = std::min(0.6f, seconds * 0.3f), release = 0.6f;
    const float len = seconds + release;
    Mono out(count(len, rate));
    // Random starting phases keep the three saws from lining up at the start of each note.
    float ph[3] = {rng.range(0.0f, 1.0f), rng.range(0.0f, 1.0f), rng.range(0.0f, 1.0f)};
    const float det[3] = {1.0f, 1.0035f, 0.9967f};
    Svf f1, f2;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        float x = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float dt = hz * det[k] / static_cast<float>(rate);
            ph[k] += dt;
            ph[k] -= std::floor(ph[k]);
            x += saw(ph[k], dt);
        }
        // For 220 Hz at brightness 1 the centre is 550 + 900 = 1450 Hz, and the slow sine moves it
        // between about 1088 and 1813 Hz.
        const float cutoff =
            (hz * 2.5f + 900.0f * brightness) * (1.0f + 0.25f * std::sin(kTau * 0.3f * t));
        x = f1.run(x, cutoff, 0.7f, static_cast<float>(rate)).lp;
        // A second pass at the same cutoff makes the slope steeper. It needs its own Svf because
        // each filter remembers its own past signal.
        x = f2.run(x, cutoff, 0.7f, static_cast<float>(rate)).lp;
        out[i] = 0.3f * x * adsr(t, len, attack, 1.0f, 0.85f, release);
    }
    return out;
}

Mono brass(float hz, float seconds, int rate) {
    // The filter opens with the breath and closes as the note settles.
    const float release = 0.15f;
    const float len = seconds + release;
    Mono out(count(len, rate));
    // The fixed offset keeps the two saws from starting in step without needing an Rng.
    float ph = 0.0f, ph2 = 0.3f;
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        const float env = adsr(t, len, 0.04f, 0.25f, 0.75f, release);
        const float dt = hz / static_cast<float>(rate),
                    dt2 = hz * 1.004f / static_cast<float>(rate);
        ph += dt;
        ph -= std::floor(ph);
        ph2 += dt2;
        ph2 -= std::floor(ph2);
        const float x = saw(ph, dt) + 0.6f * saw(ph2, dt2);
        // The same envelope drives loudness and cutoff, so louder is also brighter. At 220 Hz the
        // cutoff peaks at 220 * 6.5 + 200 = 1630 Hz and rests at 1355 Hz on the 0.75 sustain.
        const float cutoff = hz * (1.5f + 5.0f * env) + 200.0f;
        out[i] = 0.45f * env * f.run(x, cutoff, 1.1f, static_cast<float>(rate)).lp;
    }
    return out;
}

Mono strings(float hz, float seconds, int rate, Rng& rng, bool staccato) {
    const float release = staccato ? 0.08f : 0.4f;
    const float len = seconds + release;
    Mono out(count(len, rate));
    float ph[4];
    for (float& p : ph) p = rng.range(0.0f, 1.0f);
    // Two saws sit slightly above and below the note for width; the fourth plays the octave above,
    // quietly.
    const float det[4] = {1.0f, 1.006f, 0.994f, 2.0f};
    const float amp[4] = {1.0f, 0.8f, 0.8f, 0.25f};
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        const float vib = 1.0f + 0.004f * std::sin(kTau * 5.5f * t + ph[0] * kTau);
        float x = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float dt = hz * det[k] * vib / static_cast<float>(rate);
            ph[k] += dt;
            ph[k] -= std::floor(ph[k]);
            x += amp[k] * saw(ph[k], dt);
        }
        // Staccato falls quickly to a low sustain, so even a longer note reads as a short bow
        // stroke; the other envelope swells in and holds.
        const float env = staccato ? adsr(t, len, 0.008f, 0.09f, 0.2f, release)
                                   : adsr(t, len, 0.12f, 0.5f, 0.9f, release);
        out[i] =
            0.22f * env * f.run(x, hz * 3.0f + 2500.0f * env, 0.8f, static_cast<float>(rate)).lp;
    }
    return out;
}

Mono bass(float hz, float seconds, int rate, float grit) {
    const float release = 0.06f;
    const float len = seconds + release;
    Mono out(count(len, rate));
    float ph = 0.0f;
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        const float dt = hz / static_cast<float>(rate);
        ph += dt;
        ph -= std::floor(ph);
        const float env = adsr(t, len, 0.006f, 0.25f, 0.6f, release);
        const float sub = std::sin(kTau * ph);
        // Grit widens the filter's sweep as well as adding drive: with the envelope full, the
        // cutoff is 3.8 times the note at grit 0 and 9.8 times at grit 1.
        const float edge = f.run(saw(ph, dt), hz * (2.0f + 6.0f * env * (0.3f + grit)), 1.2f,
                                 static_cast<float>(rate))
                               .lp;
        float x = 0.8f * sub + 0.5f * edge;
        // At grit 0 the mix bypasses the clipper entirely. At grit 1 it is driven four times
        // harder, then halved to hold the level down.
        if (grit > 0.0f) x = soft_clip(x * (1.0f + 3.0f * grit)) / (1.0f + grit);
        out[i] = 0.7f * env * x;
    }
    return out;
}

Mono pluck(float hz, float seconds, int rate, Rng& rng, float brightness) {
    // Karplus-Strong: a burst of filtered noise circulating in a delay line one period long.
    const float len = std::max(seconds, 0.4f) + 0.6f;
    Mono out(count(len, rate));
    // The two-point average delays by half a sample, so the line is half a sample short.
    const float period = static_cast<float>(rate) / hz;
    // At 44100 Hz a 110 Hz note has a period of 400.9 samples, so the line holds 400 and the loop
    // delays 400.5. The floor of 2 keeps the line from being empty for very high notes.
    const auto n = static_cast<std::size_t>(std::max(2.0f, std::round(period - 0.5f)));
    std::vector<float> line(n);
    OnePole lp;
    for (float& v : line) v = lp.run(rng.uni(), 0.2f + 0.7f * brightness);
    std::size_t at = 0;
    float last = 0.0f;
    const float decay = 0.996f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        const float y = line[at];
        // Averaging neighbouring samples dulls the highs on each trip, and the 0.996 takes a
        // little off everything. High notes make more trips per second, so they die away sooner,
        // as short strings do.
        line[at] = 0.5f * (y + last) * decay;
        last = y;
        if (++at == n) at = 0;
        const float fade = std::min(1.0f, (len - t) * 6.0f);
        out[i] = 0.9f * y * fade;
    }
    return out;
}

Mono kick(int rate, float punch) {
    Mono out(count(0.45f, rate));
    float ph = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // At punch 1 the pitch drops from 155 Hz towards 45 Hz within about a tenth of a second;
        // at punch 0 it stays at 45 Hz.
        const float f = 45.0f + 110.0f * punch * std::exp(-t * 30.0f);
        ph += f / static_cast<float>(rate);
        const float click = std::exp(-t * 400.0f) * 0.4f;
        // The click is a decaying offset that starts at 0.4, so the 0.5 ms ramp has to cover it as
        // well as the sine.
        out[i] = (std::sin(kTau * ph) * std::exp(-t * 7.0f) + click) * std::min(1.0f, t * 2000.0f);
    }
    return out;
}

// The rattle decays more slowly than the tuned body, so the hit starts with a tone and ends as
// noise.
Mono snare(int rate, Rng& rng) {
    Mono out(count(0.3f, rate));
    Svf f;
    float ph = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        ph += 185.0f / static_cast<float>(rate);
        const float body = std::sin(kTau * ph) * std::exp(-t * 25.0f);
        const float rattle =
            f.run(rng.uni(), 3500.0f, 0.7f, static_cast<float>(rate)).bp * std::exp(-t * 14.0f);
        out[i] = 0.6f * body + 1.1f * rattle;
    }
    return out;
}

Mono hat(int rate, Rng& rng, bool open) {
    // Length and decay are chosen as a pair: a closed hat has fallen to about 1.5% when its buffer
    // ends, an open one to about 4%. Lengthen one and the other needs adjusting.
    Mono out(count(open ? 0.35f : 0.06f, rate));
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        const float env = std::exp(-t * (open ? 9.0f : 70.0f));
        out[i] = 0.5f * env * f.run(rng.uni(), 8000.0f, 0.9f, static_cast<float>(rate)).hp;
    }
    return out;
}

Mono shaker(int rate, Rng& rng) {
    Mono out(count(0.09f, rate));
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // The swell spans the same 0.09 s as the buffer; change both together.
        const float env = swell(t, 0.09f);
        out[i] = 0.35f * env * f.run(rng.uni(), 6000.0f, 1.5f, static_cast<float>(rate)).bp;
    }
    return out;
}

Mono tom(float hz, int rate, Rng& rng, float decay) {
    // The buffer covers 2.5 decay times, 0.875 s at the default. A decay of zero gives an empty
    // buffer, so the division by it below is never reached.
    Mono out(count(decay * 2.5f, rate));
    float ph = 0.0f;
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // The pitch starts half as high again and settles on `hz`, like a skin slackening after
        // the blow.
        const float fr = hz * (1.0f + 0.5f * std::exp(-t * 25.0f));
        ph += fr / static_cast<float>(rate);
        const float skin =
            f.run(rng.uni(), hz * 4.0f, 1.0f, static_cast<float>(rate)).bp * std::exp(-t * 40.0f);
        out[i] = (std::sin(kTau * ph) * std::exp(-t / decay) + 0.5f * skin) *
                 std::min(1.0f, t * 1500.0f);
    }
    return out;
}

// Decay and final fade both scale with `seconds`: a 2 s crash starts its closing fade at 1.3 s.
// Zero length gives an empty buffer, so nothing is divided by it.
Mono cymbal(int rate, Rng& rng, float seconds) {
    Mono out(count(seconds, rate));
    Svf f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secs(i, rate);
        // Dies away and fades to nothing by the end, rather than stopping at a whisper.
        const float env = std::min(1.0f, t * 300.0f) * std::exp(-t * 3.0f / seconds) *
                          std::min(1.0f, (seconds - t) / (0.35f * seconds));
        out[i] = 0.4f * env * f.run(rng.uni(), 6500.0f, 0.6f, static_cast<float>(rate)).hp;
    }
    return out;
}

}  // namespace soundgen

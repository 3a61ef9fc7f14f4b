/*
 * Synthesises sound effects and a music loop as float samples, from sines, noise and simple
 * waveforms, with no recorded material. A few helpers render single layers (struck metal, pitch
 * sweeps, enveloped tones), and the sound functions mix these at set times. Level is set by
 * `normalise` after mixing and filtering, because both change the peak. Noise generators are local
 * and have fixed seeds, so repeated calls draw the same noise. A table at the end pairs names with
 * the functions.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>

namespace sfx {
namespace {

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A struck metal tone: inharmonic partials, each fading at its own rate.
Buffer strike(double f0, double seconds) {
    // The three tables are read in parallel, one column for each partial. Higher partials start
    // quieter and die faster, so the tone is bright at the hit and mellows as it rings. For f0 =
    // 880 the second partial is at about 2429 Hz.
    static const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    static const double gains[] = {1.0, 0.6, 0.35, 0.2};
    static const double decays[] = {2.5, 4.0, 7.0, 11.0};
    Buffer b(samples(seconds));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (int p = 0; p < 4; ++p) s += gains[p] * std::exp(-decays[p] * t) * std::sin(2 * kPi * f0 * ratios[p] * t);
        // The 2 ms ramp starts the sound from zero and avoids a click. The gains add up to 2.15,
        // so the result can exceed 1 and callers scale it down.
        b[i] = static_cast<float>(s * std::min(1.0, t / 0.002));
    }
    return b;
}

// A frequency sweep with a quick decay: the little pops of cargo moving.
Buffer pop(double fromHz, double toHz, double seconds, bool soft) {
    Buffer b(samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / seconds;
        // Phase is counted in cycles and summed sample by sample, because multiplying a changing
        // frequency by t would give the wrong pitch. The square root moves the pitch early: a
        // sweep from 320 to 980 Hz is halfway, at 650 Hz, after a quarter of the time.
        phase += (fromHz + (toHz - fromHz) * std::sqrt(u)) / kRate;
        const double env = std::exp(-6 * u) * std::min(1.0, t / 0.003);
        b[i] = static_cast<float>(env * (soft ? triangle(phase) : std::sin(2 * kPi * phase)));
    }
    return b;
}

// `wave` receives a phase in cycles, not radians. `attack` and `release` are divisors and must be
// above zero. `vibratoDepth` is a fraction of the pitch: 0.004 at 440 Hz swings it by 1.76 Hz
// either way.
Buffer tone(double hz, double seconds, float (*wave)(double), double attack, double release, double vibratoHz = 0,
            double vibratoDepth = 0) {
    Buffer b(samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += hz * (1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t)) / kRate;
        // The smallest of the three wins: rising ramp, full level or falling ramp. With 0.5 s and
        // a release of 0.45 s, the fall begins at 0.05 s.
        const double env = std::min({1.0, t / attack, (seconds - t) / release});
        b[i] = static_cast<float>(std::max(0.0, env) * wave(phase));
    }
    return b;
}

// Adds `src` into a loop of fixed length; what runs past the end wraps to
// the start, so the loop joins without a seam.
void mixWrapped(Buffer& loop, const Buffer& src, double at, float gain) {
    // Unlike `mixInto`, this never grows its target, so `loop` must have its full length
    // beforehand; an empty one would mean a modulo by zero. In a 16 s loop, a 0.5 s buffer placed
    // at 15.75 s leaves its second half at the start.
    const size_t start = samples(at);
    for (size_t i = 0; i < src.size(); ++i) loop[(start + i) % loop.size()] += src[i] * gain;
}

}  // namespace

Buffer trainBell() {
    Buffer out;
    // Strikes come every 0.36 s but ring for 0.9 s, so up to three overlap. The last starts at
    // 1.44 s, which makes the bell 2.34 s long.
    for (int k = 0; k < 5; ++k) mixInto(out, strike(k % 2 ? 830.0 : 880.0, 0.9), k * 0.36);
    normalise(out, 0.9f);
    fadeEdges(out);
    return out;
}

Buffer carHorn() {
    // Two saw waves about a major third apart. Both use the same vibrato, so they waver together
    // and the interval holds.
    Buffer a = tone(349.2, 0.7, saw, 0.02, 0.08, 5, 0.004), b = tone(440.0, 0.7, saw, 0.02, 0.08, 5, 0.004);
    Buffer out;
    mixInto(out, a, 0);
    mixInto(out, b, 0, 0.8f);
    lowPass(out, 1800);
    normalise(out, 0.85f);
    fadeEdges(out);
    return out;
}

Buffer brakeSqueal() {
    const double seconds = 0.9;
    Buffer out(samples(seconds));
    Noise noise(7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / seconds;
        // The pitch slides from 2900 to 2600 Hz with a 60 Hz wobble nine times a second; summing
        // the phase keeps the wave continuous through it.
        phase += (2900 + 60 * std::sin(2 * kPi * 9 * t) - 300 * u) / kRate;
        const double env = std::min(1.0, t / 0.06) * std::pow(1 - u, 1.5);
        // The second sine runs at twice the phase, an octave above the first.
        out[i] = static_cast<float>(env * (0.7 * std::sin(2 * kPi * phase) + 0.2 * std::sin(4 * kPi * phase)) +
                                    0.08 * env * noise.next());
    }
    normalise(out, 0.7f);
    fadeEdges(out);
    return out;
}

Buffer crash() {
    const double seconds = 1.2;
    Buffer hiss(samples(seconds)), thump(samples(seconds));
    Noise noise(11);
    for (size_t i = 0; i < hiss.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        hiss[i] = static_cast<float>(noise.next() * std::exp(-4.0 * t));
        // The heard pitch is the slope of (70 - 30t)t, which is 70 - 60t: it starts at 70 Hz and
        // reaches 40 Hz after half a second.
        thump[i] = static_cast<float>(std::sin(2 * kPi * (70 - 30 * t) * t) * std::exp(-7.0 * t));
    }
    // Filters the hiss alone, before mixing, so the metal strikes added later keep their high
    // partials.
    lowPass(hiss, 2500);
    Buffer out;
    mixInto(out, hiss, 0, 1.0f);
    mixInto(out, thump, 0, 0.9f);
    // Metal bits clattering after the hit.
    mixInto(out, strike(620, 0.5), 0.05, 0.25f);
    mixInto(out, strike(1130, 0.4), 0.21, 0.2f);
    mixInto(out, strike(870, 0.4), 0.37, 0.15f);
    normalise(out, 0.95f);
    fadeEdges(out);
    return out;
}

Buffer loadingPop() {
    Buffer out = pop(320, 980, 0.14, false);
    normalise(out, 0.8f);
    fadeEdges(out, 0.002);
    return out;
}

Buffer unloadingPop() {
    // The reverse of the loading pop: the pitch falls, and a triangle replaces the sine.
    Buffer out = pop(900, 420, 0.16, true);
    normalise(out, 0.7f);
    fadeEdges(out, 0.002);
    return out;
}

Buffer cash() {
    Buffer out;
    // The second note enters at 0.08 s, just before the first ends at 0.09 s, so no gap is heard.
    // The strike mixed in with it, at 2637 Hz, is an octave above its 1318.5 Hz.
    Buffer first = tone(midiHz(83), 0.09, square, 0.002, 0.02), second = tone(midiHz(88), 0.5, square, 0.002, 0.45);
    mixInto(out, first, 0, 0.5f);
    mixInto(out, second, 0.08, 0.5f);
    mixInto(out, strike(2637, 0.45), 0.08, 0.35f);  // the shine of the coin
    lowPass(out, 6000);
    normalise(out, 0.8f);
    fadeEdges(out);
    return out;
}

Buffer whoosh() {
    const double seconds = 0.6;
    Buffer out(samples(seconds));
    Noise noise(5);
    for (size_t i = 0; i < out.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(out.size());
        // Half a sine wave as the envelope: silent at the start, loudest in the middle and back to
        // almost nothing at the end.
        out[i] = static_cast<float>(noise.next() * std::sin(kPi * u));
    }
    lowPass(out, 900);
    normalise(out, 0.7f);
    fadeEdges(out);
    return out;
}

Buffer musicLoop() {
    // Eight bars at 120 beats a minute in C major: C G Am F C G F G.
    constexpr double beat = 0.5;
    // 8 bars * 4 beats * 0.5 s = 16 s of silence, allocated up front for `mixWrapped` to add into.
    Buffer loop(samples(8 * 4 * beat), 0.0f);
    const int roots[8] = {48, 43, 45, 41, 48, 43, 41, 43};
    // Semitones from root to third: 4 makes a major chord and 3 a minor one, here just the A minor
    // in the third bar.
    const int thirds[8] = {4, 4, 3, 4, 4, 4, 4, 4};
    for (int bar = 0; bar < 8; ++bar) {
        const double t0 = bar * 4 * beat;
        const int root = roots[bar];
        // Bass: root on the beat, fifth on the off-beats, octave to lead into the next bar.
        const int bassLine[4] = {root, root + 7, root + 12, root + 7};
        // Played an octave below the table, so the first bar is notes 36, 43, 48, 43. Each lasts
        // 0.45 s of a 0.5 s beat, which separates them.
        for (int b = 0; b < 4; ++b) mixWrapped(loop, tone(midiHz(bassLine[b] - 12), beat * 0.9, triangle, 0.005, 0.08), t0 + b * beat, 0.5f);
        // Off-beat chord stabs.
        for (int b = 0; b < 4; ++b)
            for (int n : {0, thirds[bar], 7})
                mixWrapped(loop, tone(midiHz(root + 12 + n), beat * 0.3, square, 0.003, 0.1), t0 + b * beat + beat / 2, 0.06f);
        // Drums: kick on 1 and 3, clap on 2 and 4, hats on every eighth.
        Noise noise(static_cast<uint32_t>(100 + bar));
        // Claps and hats draw from the same generator in turn, so changing the length of one also
        // changes the noise of those after it in the bar.
        for (int b = 0; b < 4; ++b) {
            if (b % 2 == 0) {
                Buffer kick(samples(0.18));
                for (size_t i = 0; i < kick.size(); ++i) {
                    const double t = static_cast<double>(i) / kRate;
                    // The slope of the phase is 110 - 300t, so the kick drops from 110 Hz to 56 Hz
                    // over its 0.18 s.
                    kick[i] = static_cast<float>(std::sin(2 * kPi * (110 * t - 150 * t * t)) * std::exp(-18 * t));
                }
                mixWrapped(loop, kick, t0 + b * beat, 0.6f);
            } else {
                Buffer clap(samples(0.15));
                for (size_t i = 0; i < clap.size(); ++i)
                    clap[i] = noise.next() * static_cast<float>(std::exp(-25.0 * static_cast<double>(i) / kRate));
                lowPass(clap, 3500);
                mixWrapped(loop, clap, t0 + b * beat, 0.35f);
            }
            for (int h = 0; h < 2; ++h) {
                Buffer hat(samples(0.04));
                float prev = 0;
                for (size_t i = 0; i < hat.size(); ++i) {
                    const float n = noise.next();
                    // Subtracting the previous sample weakens the low frequencies, which leaves a
                    // thin hiss without a separate filter.
                    hat[i] = (n - prev) * static_cast<float>(std::exp(-90.0 * static_cast<double>(i) / kRate));
                    prev = n;
                }
                mixWrapped(loop, hat, t0 + b * beat + h * beat / 2, 0.12f);
            }
        }
    }
    // The tune, as (bar, beat, length in beats, note).
    struct Note {
        // `bar` and `at` count from zero, and `at` and `length` are in beats. {1, 1.5, 0.5, 74}
        // starts at (1 * 4 + 1.5) * 0.5 = 2.75 s and sounds for 0.5 * 0.5 * 0.95 = 0.2375 s.
        int bar;
        double at, length;
        int note;
    };
    static const Note tune[] = {
        {0, 0, 1, 76},    {0, 1, 1, 79},    {0, 2, 0.5, 81}, {0, 2.5, 0.5, 79}, {0, 3, 1, 76},
        {1, 0, 1, 74},    {1, 1, 0.5, 71},  {1, 1.5, 0.5, 74}, {1, 2, 2, 79},
        {2, 0, 1, 72},    {2, 1, 1, 76},    {2, 2, 1, 81},   {2, 3, 0.5, 79},  {2, 3.5, 0.5, 76},
        {3, 0, 1, 77},    {3, 1, 1, 81},    {3, 2, 1, 84},   {3, 3, 1, 81},
        {4, 0, 0.5, 79},  {4, 0.5, 0.5, 76}, {4, 1, 1, 79},  {4, 2, 1, 84},    {4, 3, 1, 79},
        {5, 0, 1, 74},    {5, 1, 0.5, 79},  {5, 1.5, 0.5, 81}, {5, 2, 1, 83},  {5, 3, 1, 79},
        {6, 0, 1, 81},    {6, 1, 1, 77},    {6, 2, 1, 79},   {6, 3, 1, 74},
        {7, 0, 0.5, 79},  {7, 0.5, 0.5, 81}, {7, 1, 0.5, 79}, {7, 1.5, 0.5, 77}, {7, 2, 1, 76}, {7, 3, 1, 74},
    };
    for (const Note& n : tune)
        mixWrapped(loop, tone(midiHz(n.note), n.length * beat * 0.95, triangle, 0.01, 0.06, 5.5, 0.003),
                   (n.bar * 4 + n.at) * beat, 0.28f);
    lowPass(loop, 5000);
    // No `fadeEdges` here, unlike the other sounds: a fade would be heard as a dip at each repeat.
    normalise(loop, 0.8f);
    return loop;
}

const std::vector<Sound>& allSounds() {
    // Built on the first call and kept, so the returned reference stays valid. The entries hold
    // the functions themselves, and nothing is rendered until a caller runs one.
    static const std::vector<Sound> sounds = {
        {"train_bell", trainBell},     {"car_horn", carHorn}, {"brake_squeal", brakeSqueal}, {"crash", crash},
        {"loading_pop", loadingPop},   {"unloading_pop", unloadingPop}, {"cash", cash},      {"whoosh", whoosh},
        {"music_loop", musicLoop},
    };
    return sounds;
}

}  // namespace sfx

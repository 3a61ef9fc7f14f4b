/*
 * Sounds are built as float buffers at kRate, shaped in place, then turned into 16-bit samples
 * only when written out. Mixing adds without limiting, so levels may pass 1.0 until normalise
 * scales them or writeWav clips them. The oscillators are stateless: callers keep the phase and
 * pass it in.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sfx {

void mixInto(Buffer& dst, const Buffer& src, double at, float gain) {
    const size_t start = samples(at);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void normalise(Buffer& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::abs(s));
    // An empty or silent buffer stays as it is, which avoids dividing by zero.
    if (m <= 0) return;
    for (float& s : b) s *= peak / m;
}

void fadeEdges(Buffer& b, double seconds) {
    // Capped at half the clip so the two fades never overlap: 0.004 s gives 176 samples, but a
    // 100-sample clip gets 50.
    const size_t n = std::min(samples(seconds), b.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

float square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0f : -1.0f; }
float triangle(double phase) {
    // floor also wraps negative phases into 0..1. The wave runs -1 at 0, 0 at 0.25, 1 at 0.5 and 0
    // at 0.75.
    const double f = phase - std::floor(phase);
    return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}
float saw(double phase) { return static_cast<float>(2 * (phase - std::floor(phase)) - 1); }

void lowPass(Buffer& b, double cutoffHz) {
    const double rc = 1.0 / (2 * kPi * cutoffHz), dt = 1.0 / kRate;
    // Lies between 0 and 1; a higher cutoff brings it nearer 1, so y follows the input more
    // closely.
    const float a = static_cast<float>(dt / (rc + dt));
    float y = 0;
    for (float& s : b) {
        y += a * (s - y);
        s = y;
    }
}

bool writeWav(const std::filesystem::path& file, const Buffer& b) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    // RIFF size excludes its own 8 bytes: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
    // plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float s : b) {
        // Clamping first keeps the result within int16_t, from -32767 to 32767.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<uint16_t>(v));
    }
    return static_cast<bool>(out);
}

}  // namespace sfx

#pragma once
// Small building blocks for synthesising the game's sounds: oscillators,
// envelopes, noise and a WAV writer (16-bit mono PCM).
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline size_t samples(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Mixes `src` into `dst` starting at `at` seconds, growing `dst` as needed.
void mixInto(Buffer& dst, const Buffer& src, double at, float gain = 1.0f);
// Scales so the loudest sample reaches `peak`.
void normalise(Buffer& b, float peak);
// Short fades at both ends so a clip never clicks.
void fadeEdges(Buffer& b, double seconds = 0.004);

float square(double phase);    // phase in cycles
float triangle(double phase);
float saw(double phase);

// One-pole low-pass filter over the whole buffer.
void lowPass(Buffer& b, double cutoffHz);

class Noise {
public:
    explicit Noise(uint32_t seed) : rng_(seed) {}
    float next() { return dist_(rng_); }

private:
    std::minstd_rand rng_;
    std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
};

// Writes 16-bit mono PCM; returns false if the file cannot be written.
bool writeWav(const std::filesystem::path& file, const Buffer& b);

}  // namespace sfx

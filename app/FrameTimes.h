#pragma once
// The wall clock of a run for its report: how long each frame took and how
// long the whole run has been going.
#include <chrono>
#include <cstddef>
#include <vector>

namespace app {

class FrameTimes {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the run's wall clock; `frames` frame times are kept without growing.
    void start(size_t frames);
    // A frame that began at `t0` has just ended.
    void frameTook(Clock::time_point t0) { ms_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count()); }

    const std::vector<double>& ms() const { return ms_; }
    double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - wallStart_).count(); }

private:
    std::vector<double> ms_;
    Clock::time_point wallStart_ = Clock::now();
};

}  // namespace app

// Queries on a winding 2 km route sampled every half unit: the point at a
// distance (with the end-of-path mapping) and the closest distance to a point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "path/SplinePath.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

struct Route {
    testing_support::TestRuntime rt;
    SplinePath* spline = nullptr;
    Route() {
        rt.activate([&](Scene& s) {
            spline = &s.createObject("Route").addComponent<SplinePath>();
            std::vector<glm::vec3> anchors;
            // Sideways swings of 25 units every 100 along 2 km of z; the curve comes out a little longer.
            for (int i = 0; i <= 20; ++i)
                anchors.push_back({25.0f * std::sin(static_cast<float>(i) * 1.3f), 0, 100.0f * static_cast<float>(i)});
            spline->setPoints(anchors);
        });
    }
    const VertexPath& path() { return spline->path(); }
};

// Distances to query, drawn once so the loop measures only the query.
std::vector<float> distances(float from, float to) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> along(from, to);
    std::vector<float> out(4096);
    for (float& d : out) d = along(rng);
    return out;
}

void BM_PointAtDistance(benchmark::State& state) {
    Route route;
    const VertexPath& path = route.path();
    const auto at = distances(-100.0f, path.length() + 100.0f);  // some beyond the ends, for the mapping
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.pointAtDistance(at[i++ & 4095], EndOfPath::Loop));
    state.counters["length"] = path.length();
    state.counters["vertices"] = static_cast<double>(path.points().size());
}
BENCHMARK(BM_PointAtDistance);

void BM_RotationAtDistance(benchmark::State& state) {
    Route route;
    const VertexPath& path = route.path();
    const auto at = distances(0.0f, path.length());
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.rotationAtDistance(at[i++ & 4095], EndOfPath::Stop));
}
BENCHMARK(BM_RotationAtDistance);

void BM_ClosestDistance(benchmark::State& state) {
    Route route;
    const VertexPath& path = route.path();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> along(0.0f, path.length());
    std::uniform_real_distribution<float> off(-8.0f, 8.0f);
    std::vector<glm::vec3> points(4096);
    for (glm::vec3& p : points) p = path.pointAtDistance(along(rng), EndOfPath::Stop) + glm::vec3(off(rng), off(rng) * 0.2f, off(rng));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.closestDistance(points[i++ & 4095]));
}
BENCHMARK(BM_ClosestDistance);

}  // namespace

BENCHMARK_MAIN();

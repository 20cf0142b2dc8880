// Conversions per second of plane rectangular zone VI to latitude/longitude: ours beside
// PROJ's proj_trans (EPSG:6674 -> EPSG:6668), one point per call, the same points for both.
#include "ProjReference.h"

#include "geo/CCoordinatesConvert.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Point {
    double x, y; // metres
};

// The prefecture's area, X −260..−60 km, Y −70..+110 km, every 10 km.
std::vector<Point> AreaPoints()
{
    std::vector<Point> points;
    for (double x = -260000.0; x <= -60000.0; x += 10000.0)
        for (double y = -70000.0; y <= 110000.0; y += 10000.0)
            points.push_back({x, y});
    return points;
}

// Converts the area's points one per iteration, round and round, with convert(x, y, lat, lon).
template <typename Convert>
void OverAreaPoints(benchmark::State &state, Convert convert)
{
    const std::vector<Point> points = AreaPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        const Point &p = points[i];
        double latitude = 0.0, longitude = 0.0;
        convert(p.x, p.y, latitude, longitude);
        benchmark::DoNotOptimize(latitude);
        benchmark::DoNotOptimize(longitude);
        i = i + 1 == points.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ConvertXYToLatLon(benchmark::State &state)
{
    CCoordinatesConvert converter;
    OverAreaPoints(state, [&converter](double x, double y, double &lat, double &lon) {
        converter.ConvertXYToLatLon(x, y, lat, lon);
    });
}
BENCHMARK(BM_ConvertXYToLatLon);

// As the program uses it: a fresh converter for every point.
void BM_ConvertXYToLatLonFreshInstance(benchmark::State &state)
{
    OverAreaPoints(state, [](double x, double y, double &lat, double &lon) {
        CCoordinatesConvert().ConvertXYToLatLon(x, y, lat, lon);
    });
}
BENCHMARK(BM_ConvertXYToLatLonFreshInstance);

void BM_ProjTrans(benchmark::State &state)
{
    const ProjReference proj;
    OverAreaPoints(state, [&proj](double x, double y, double &lat, double &lon) { proj.Convert(x, y, lat, lon); });
}
BENCHMARK(BM_ProjTrans);

} // namespace

#pragma once

#include "roads/RoadData.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// Which of Routino's transport profiles a truck drives by: the smaller dump trucks (4 t,
// 2 t) by "goods" (at most 5 t, 2.5 m high), the 10 t dump truck by "hgv" (heavy goods
// vehicle: 10 t, 3 m).
enum class TruckProfile { Goods,
                          HeavyGoods };
QString RoutinoProfileName(TruckProfile profile);

struct GeoLatLon {
    double latitude = 0.0; // decimal degrees
    double longitude = 0.0;
};

// Great-circle distance in km (mean earth radius).
double GreatCircleKm(const GeoLatLon &a, const GeoLatLon &b);

// One route on road data: its length, or why there is none.
struct RoadRoute {
    enum class Outcome { Found,
                         OffRoad,
                         NotConnected,
                         DataError };
    Outcome outcome = Outcome::DataError;
    double km = 0.0;             // along the roads, from the start's place on a road to the end's
    QString reason;              // a text for the estimator when not found
    std::vector<GeoLatLon> path; // the points of the route, when asked for
    bool Found() const { return outcome == Outcome::Found; }
};

// Routes on installed road data with Routino's router program, the quickest route for the
// truck's profile. Each route runs its own router process, so any number of threads may ask
// at once and a damaged database ends at most that process: its failure is a DataError that
// names the database, never a crash. A router that does not answer within the bound is
// stopped; after such a failure the database is taken as broken and every later route ends
// at once with the same message.
class RoadRouter {
public:
    // snapKm: how far a point may lie from the nearest road the profile may use (Routino
    // itself searches at most about 1 km).
    RoadRouter(RoadDatabase database, TruckProfile profile, double snapKm = kDefaultSnapKm);

    static constexpr double kDefaultSnapKm = 1.0;
    static constexpr int kRouteBoundMs = 30000;

    RoadRoute Route(const GeoLatLon &from, const GeoLatLon &to, bool withPath = false) const;

    const RoadDatabase &Database() const { return database_; }
    TruckProfile Profile() const { return profile_; }
    double SnapKm() const { return snapKm_; }

private:
    RoadDatabase database_;
    TruckProfile profile_;
    double snapKm_;
    QString program_;
    mutable std::shared_ptr<std::atomic<bool>> broken_ = std::make_shared<std::atomic<bool>>(false);
    mutable std::shared_ptr<QString> brokenReason_ = std::make_shared<QString>();
};

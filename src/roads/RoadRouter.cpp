/*
 * Asks Routino's router program for a drive between two points and turns its text output into a
 * length and, on request, a list of points. Each call runs one process and blocks the calling
 * thread until it ends. Failures that cast doubt on the database are stored in a flag and a text
 * held through shared pointers, and later calls return that text without starting a process. An
 * unreachable point or a missing connection is an ordinary answer and stores nothing.
 */
#include "roads/RoadRouter.h"

#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <mutex>

namespace {

std::mutex g_brokenMutex; // guards the reason text of a broken database

QString Degrees(double value)
{
    // Fixed notation keeps small values out of exponent form: 0.00001 gives "0.00001000", not
    // "1e-05". The eighth decimal is about a millimetre on the ground.
    return QString::number(value, 'f', 8);
}

} // namespace

QString RoutinoProfileName(TruckProfile profile)
{
    return profile == TruckProfile::HeavyGoods ? QStringLiteral("hgv") : QStringLiteral("goods");
}

double GreatCircleKm(const GeoLatLon &a, const GeoLatLon &b)
{
    constexpr double kEarthKm = 6371.0;
    constexpr double rad = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * rad;
    const double dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN; min
    // prevents that. One degree of latitude gives about 111.19 km.
    return 2 * kEarthKm * std::asin(std::min(1.0, std::sqrt(h)));
}

RoadRouter::RoadRouter(RoadDatabase database, TruckProfile profile, double snapKm)
    : database_(std::move(database)), profile_(profile), snapKm_(snapKm),
      program_(RoutinoProgram(QStringLiteral("routino-router")))
{
}

RoadRoute RoadRouter::Route(const GeoLatLon &from, const GeoLatLon &to, bool withPath) const
{
    RoadRoute route;
    const QString &name = database_.Manifest().name;
    // The flag is set only after the text is stored, so a thread that reads true finds the reason
    // filled in. Working routers never take the lock here.
    if (broken_->load()) {
        const std::lock_guard<std::mutex> lock(g_brokenMutex);
        route.reason = *brokenReason_;
        return route;
    }
    // The outcome stays at its default, DataError, but the database is not marked broken, since it
    // is not at fault.
    if (program_.isEmpty()) {
        route.reason = QStringLiteral("Routino の routino-router がありません（Debian package routino）");
        return route;
    }
    const QString profile = RoutinoProfileName(profile_);
    QProcess router;
    router.start(program_, {QStringLiteral("--dir=") + database_.Folder(), QStringLiteral("--profile=") + profile,
                            QStringLiteral("--transport=") + profile, QStringLiteral("--quickest"),
                            QStringLiteral("--output-text-all"), QStringLiteral("--output-stdout"),
                            QStringLiteral("--lat1=") + Degrees(from.latitude),
                            QStringLiteral("--lon1=") + Degrees(from.longitude),
                            QStringLiteral("--lat2=") + Degrees(to.latitude),
                            QStringLiteral("--lon2=") + Degrees(to.longitude)});
    // Leaves the outcome at DataError and makes the failure permanent for this router. When
    // several threads fail together, the last text written is kept.
    const auto broken = [&](const QString &why) {
        route.reason = QStringLiteral("道路データ %1（%2）を使えません: %3").arg(name, database_.Folder(), why);
        const std::lock_guard<std::mutex> lock(g_brokenMutex);
        *brokenReason_ = route.reason;
        broken_->store(true);
        return route;
    };
    // A failed start says nothing about the data, so nothing is stored and the next call tries
    // again.
    if (!router.waitForStarted()) {
        route.reason = QStringLiteral("%1 を起動できません（%2）").arg(program_, router.errorString());
        return route;
    }
    if (!router.waitForFinished(kRouteBoundMs)) {
        // The second wait lets the killed process end before router is destroyed.
        router.kill();
        router.waitForFinished();
        return broken(QStringLiteral("経路探索が %1 秒で終わりません（データが壊れている恐れがあります）").arg(kRouteBoundMs / 1000));
    }
    const QString out = QString::fromLocal8Bit(router.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(router.readAllStandardError()).trimmed();
    if (router.exitStatus() != QProcess::NormalExit)
        return broken(QStringLiteral("経路探索のプログラムが異常終了しました"));
    // Only the error text tells a point without a road or an unconnected pair from a real failure,
    // so these matches depend on Routino's wording.
    if (router.exitCode() != 0) {
        if (err.contains(QLatin1String("Cannot find node close to specified point"))) {
            route.outcome = RoadRoute::Outcome::OffRoad;
            route.reason = kRoadReasonOffRoad;
            return route;
        }
        if (QRegularExpression(QStringLiteral("Cannot find .*route")).match(err).hasMatch()) {
            route.outcome = RoadRoute::Outcome::NotConnected;
            route.reason = kRoadReasonNotConnected;
            return route;
        }
        return broken(err.isEmpty() ? QStringLiteral("routino-router ended with %1").arg(router.exitCode()) : err);
    }
    // One line per point: latitude, longitude, node, type, then the segment's distance (km).
    double metres = 0.0;
    std::vector<GeoLatLon> points;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // Collapsing tabs and repeated spaces keeps the cell indices fixed; a fifth cell of 0.250
        // adds 250 m.
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        bool okLat = false, okLon = false, okDist = false;
        if (cells.size() < 5)
            return broken(QStringLiteral("unreadable router output '%1'").arg(line));
        const double lat = cells[0].toDouble(&okLat);
        const double lon = cells[1].toDouble(&okLon);
        const double segmentKm = cells[4].toDouble(&okDist);
        if (!okLat || !okLon || !okDist)
            return broken(QStringLiteral("unreadable router output '%1'").arg(line));
        points.push_back({lat, lon});
        metres += segmentKm * 1000.0;
    }
    // Output of comment lines alone ends here, which also makes front() and back() valid below.
    if (points.size() < 2)
        return broken(QStringLiteral("the router gave no route"));
    // The route begins and ends at the points' places on their roads: a place farther than
    // the snapping distance means the point is off the road.
    if (GreatCircleKm(from, points.front()) > snapKm_ || GreatCircleKm(to, points.back()) > snapKm_) {
        route.outcome = RoadRoute::Outcome::OffRoad;
        route.reason = kRoadReasonOffRoad;
        return route;
    }
    route.outcome = RoadRoute::Outcome::Found;
    // Rounds to whole metres: 1234.4 m becomes 1.234 km.
    route.km = std::round(metres) / 1000.0;
    if (withPath)
        route.path = std::move(points);
    return route;
}

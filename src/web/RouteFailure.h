#pragma once

#include <QString>

#include <optional>

// Why the route page has no distance, as the page itself knows it and says in its notice (the
// page writes the kind into its hidden field "noticeKind" as it shows the notice):
enum class RouteFailure {
    NoKey,            // "nokey": no map key is set
    KeyRefused,       // "badkey": the map service refused the key
    LibraryNotLoaded, // "noload": the map library could not be loaded (offline, say)
    NoRoute,          // "noroute": the service found no road route between the two points
    RouteNotComputed, // "failed": the route request itself failed
};

// The failure a kind names; nothing for an empty or unknown kind.
std::optional<RouteFailure> RouteFailureFromKind(const QString &kind);

// What happened and what the user can do about it, in two lines (CR LF between them): for a
// missing or refused key the APIキー設定 button, offline the network, without a route the
// haul distance typed into the table.
QString RouteFailureAdvice(RouteFailure failure);

// "距離の計算に失敗" of the read-back: with the page's reason when there is one, else the
// message that asks for another send.
QString DistanceFailureText(const std::optional<RouteFailure> &failure);

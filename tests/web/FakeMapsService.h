#pragma once

#include "LoopbackHttpServer.h"

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <vector>

// The map service as the route page's tests see it, without network: a request interceptor on
// the browsers' profile sends the Maps JavaScript API's loader request to a loopback server,
// which answers with tests/fixtures/web/fake-maps.js and the scripted answers of its
// computeRoutes and computeRouteMatrix; every other request to an outside host is blocked and
// recorded. Installed on the default profile for its lifetime.
class FakeMapsService : public QWebEngineUrlRequestInterceptor {
public:
    FakeMapsService();
    ~FakeMapsService() override;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // Bodies of the library's answer functions, given the request as `request`: for example
    // "return {routes: [{distanceMeters: 12345}]};" or "throw new Error('INVALID_ARGUMENT');".
    QString routeAnswer = QStringLiteral("return {routes: [{distanceMeters: 12345}]};");
    QString matrixAnswer = QStringLiteral("throw new Error('no matrix scripted');");
    bool libraryMissing = false; // the library's address answers 404

    std::vector<QUrl> libraryRequests; // loader requests seen (with their query: key, v, ...)
    std::vector<QUrl> blocked;         // requests to outside hosts, refused

private:
    LoopbackHttpServer server_;
};

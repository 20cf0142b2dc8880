/*
 * Turns the browser's request for the map library into one to a loopback server, which builds the
 * script anew for each request from the fixture and the current answer strings. A test therefore
 * sets the answers before it loads the page; a later change shows only when the library is
 * requested again.
 */
#include "FakeMapsService.h"

#include <QFile>
#include <QUrlQuery>
#include <QWebEngineProfile>

#include <stdexcept>

namespace {
const QString kLibraryHost = QStringLiteral("maps.googleapis.com");
const QString kLibraryPath = QStringLiteral("/maps/api/js");

QByteArray FakeLibrary(const QString &routeAnswer, const QString &matrixAnswer)
{
    QFile file(QStringLiteral(RABINEKU_WEB_FIXTURES "/fake-maps.js"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fake-maps.js missing");
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("/*ROUTE_ANSWER*/"), routeAnswer);
    text.replace(QStringLiteral("/*MATRIX_ANSWER*/"), matrixAnswer);
    return text.toUtf8();
}
} // namespace

FakeMapsService::FakeMapsService()
    : server_([this](const LoopbackHttpServer::Request &request) {
          LoopbackHttpServer::Response response;
          // Compared as a prefix, because the target still carries the loader's query behind the
          // path.
          if (libraryMissing || !request.target.startsWith(kLibraryPath.toUtf8())) {
              response.status = 404;
              response.body = "not here";
              return response;
          }
          response.contentType = "text/javascript; charset=utf-8";
          response.body = FakeLibrary(routeAnswer, matrixAnswer);
          return response;
      })
{
    if (!server_.Start())
        throw std::runtime_error("no loopback port");
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(this);
}

FakeMapsService::~FakeMapsService()
{
    // The profile holds a plain pointer to this object, so it must be cleared before the object
    // goes.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
}

void FakeMapsService::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const bool outside =
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
         url.scheme() == QLatin1String("ws") || url.scheme() == QLatin1String("wss")) &&
        url.host() != QLatin1String("127.0.0.1");
    if (!outside)
        return;
    if (url.host() == kLibraryHost && url.path() == kLibraryPath) {
        libraryRequests.push_back(url);
        QUrl local(server_.Url(kLibraryPath));
        // The original query travels along, so the key and callback name survive the redirect.
        local.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
        info.redirect(local);
        return;
    }
    blocked.push_back(url);
    info.block(true);
}

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for tests: the stand-in of an outside service (the
// bidding service, the conversion service). Each request is answered by the handler, or kept
// unanswered when the handler says so (a service that never answers). Serves on the thread
// that runs the event loop; one request per connection.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent, still percent-encoded
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QByteArray location;      // for a redirect (3xx)
        bool neverAnswer = false; // keep the connection open without a reply
    };
    using Handler = std::function<Response(const Request &)>;

    explicit LoopbackHttpServer(Handler handler, QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1; answers false when no port could be had.
    bool Start();
    quint16 Port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:PORT" followed by path (which starts with "/").
    QString Url(const QString &path) const;

    // Every request received, in order.
    std::vector<Request> requests;

    // Serves the files of a folder: a request for /name answers the file's bytes with a
    // content type from its suffix (404 when missing or when the path leaves the folder).
    static Response ServeFile(const QString &folder, const QByteArray &target);

private:
    void OnNewConnection();
    QTcpServer m_server;
    Handler m_handler;
};

/*
 * Takes raw HTTP requests from local sockets and answers them through a handler the test supplies.
 * Start must succeed before Url gives a usable address. Each connection gathers its bytes in a
 * property of its socket until ParseRequest finds a whole request; that request is then recorded
 * in requests and passed to the handler, whose Response is written out before the connection
 * closes. ServeFile keeps no state, so a handler can call it to build its Response from a folder.
 */
#include "LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrl>

namespace {
// A code without its own case still gives a well-formed status line: 503 becomes "HTTP/1.1 503
// Status".
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Answers whether the buffer holds a whole request: header and the body its length names.
bool ParseRequest(const QByteArray &buffer, LoopbackHttpServer::Request &request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Header names match in any case. Without this header, or with a value that is not a
        // number, the length is 0 and the request ends at the blank line.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // "GET /a HTTP/1.1" and its blank line have headerEnd 15 and 19 bytes in all, so 15 + 4 + 0 is
    // reached and the request is whole.
    if (buffer.size() < headerEnd + 4 + length)
        return false;
    request.body = buffer.mid(headerEnd + 4, length);
    return true;
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::OnNewConnection);
}

bool LoopbackHttpServer::Start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::Url(const QString &path) const
{
    // The path goes in last, so an escape in it such as "%20" is not taken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

void LoopbackHttpServer::OnNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; each readyRead adds its bytes to those kept on the
            // socket.
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            socket->setProperty("buffer", buffer);
            Request request;
            if (socket->property("answered").toBool() || !ParseRequest(buffer, request))
                return;
            // Set before the handler runs, so later bytes on this connection cannot call it again,
            // even when no answer is sent.
            socket->setProperty("answered", true);
            requests.push_back(request);
            const Response response = m_handler(request);
            if (response.neverAnswer)
                return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                             ReasonPhrase(response.status) + "\r\n";
            out += "Content-Type: " + response.contentType + "\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            if (!response.location.isEmpty())
                out += "Location: " + response.location + "\r\n";
            out += "Cache-Control: no-store\r\nConnection: close\r\n\r\n" + response.body;
            socket->write(out);
            // Closes only after the pending bytes are written.
            socket->disconnectFromHost();
        });
    }
}

LoopbackHttpServer::Response LoopbackHttpServer::ServeFile(const QString &folder,
                                                           const QByteArray &target)
{
    Response response;
    // The query is cut off before decoding, so an encoded "%3F" stays part of the file name.
    const QString path = QUrl::fromPercentEncoding(target.split('?').value(0));
    const QString root = QDir(folder).canonicalPath();
    const QFileInfo info(QDir(root).filePath(path.mid(1)));
    const QString canonical = info.canonicalFilePath();
    QFile file(canonical);
    // Links and ".." are resolved by now. The added slash keeps a sibling such as "/tmp/www2" from
    // passing for "/tmp/www".
    if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')) ||
        !file.open(QIODevice::ReadOnly)) {
        response.status = 404;
        response.body = "not found";
        return response;
    }
    response.body = file.readAll();
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xml"))
        response.contentType = "application/xml; charset=utf-8";
    else if (suffix == QLatin1String("js"))
        response.contentType = "text/javascript; charset=utf-8";
    else if (suffix == QLatin1String("pdf"))
        response.contentType = "application/pdf";
    else if (suffix == QLatin1String("txt"))
        response.contentType = "text/plain; charset=utf-8";
    return response;
}

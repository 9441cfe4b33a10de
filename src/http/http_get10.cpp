// The version query's HTTP transfer. It is a module of its own, loaded at the
// first query, so that Qt Network and the libraries it pulls in (Kerberos,
// libproxy) are not loaded and relocated at every start of the configurator.

#include <QByteArray>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <type_traits>

#include "http/http_get10.h"
#include "model/product.h"

namespace raduvaviri {

namespace {

// The version page answers with a few bytes; anything this long is not it.
constexpr qsizetype Max_Response_Bytes = 1 << 20;

QByteArray requestText(const QUrl& url) {
    // The fully encoded forms are plain ASCII, so the conversion to Latin-1 loses nothing.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    // The request line needs a target, so a URL that ends at its host asks for the root.
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 address without its brackets; in the Host header they keep its colons
    // apart from the port's, as in [::1]:8080.
    if (host.contains(':')) host = '[' + host + ']';
    const int port = url.port(80);
    if (port != 80) host += ':' + QByteArray::number(port);

    // HTTP/1.0 closes the connection after the reply; no Cookie header is ever sent.
    return "GET " + target + " HTTP/1.0\r\n" + "Host: " + host + "\r\n" + "Accept: text/html, */*\r\n" +
           "User-Agent: Raduvaviri/" + QByteArray(Program_Version.data(), Program_Version.size()) + "\r\n\r\n";
}

// What parseHead learns from the bytes so far. The status stays 0 if the status line cannot be
// read, which the transfer later refuses like any other status outside 200 to 299.
struct Response {
    bool headerComplete = false;
    int status = 0;
    qsizetype bodyStart = 0;
    qsizetype contentLength = -1;  // -1: the body ends with the connection
};

// Reads the status line and the headers once they are all there.
Response parseHead(const QByteArray& data) {
    Response r;
    qsizetype end = data.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    const qsizetype bareEnd = data.indexOf("\n\n");
    // Bare line feeds are accepted as line ends too; whichever blank line comes first ends the
    // head, since a later one belongs to the body.
    if (bareEnd >= 0 && (end < 0 || bareEnd < end)) {
        end = bareEnd;
        separator = 2;
    }
    if (end < 0) return r;
    r.headerComplete = true;
    r.bodyStart = end + separator;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    if (statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/")) {
        bool ok = false;
        const int status = statusLine[1].toInt(&ok);
        if (ok) r.status = status;
    }
    // Splitting at line feeds leaves a carriage return on each line, which trimmed removes. A
    // length that is negative or no number is ignored, and of several valid ones the last counts.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "content-length") continue;
        bool ok = false;
        const qlonglong length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        if (ok && length >= 0) r.contentLength = static_cast<qsizetype>(length);
    }
    return r;
}

// Parses the head afresh at each arrival of data. Without a Content-Length this stays false, and
// only the closing of the connection ends the reply.
bool bodyComplete(const QByteArray& data) {
    const Response r = parseHead(data);
    return r.headerComplete && r.contentLength >= 0 && data.size() - r.bodyStart >= r.contentLength;
}

// Blocks the caller in a local event loop until the reply is complete, the connection closes, an
// error occurs or the time runs out. The body is cleared first and filled only on success.
bool httpGet10Transfer(const QUrl& url, int timeoutMs, QByteArray& body) {
    body.clear();
    if (url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) return false;

    enum class Outcome { Waiting, Complete, Closed, Failed };
    Outcome outcome = Outcome::Waiting;
    QByteArray received;
    QEventLoop loop;
    QTimer timer;
    QTcpSocket socket;

    const auto finish = [&](Outcome o) {
        // The first outcome stands: a close that follows a complete reply, or data that follows a
        // failure, changes nothing.
        if (outcome != Outcome::Waiting) return;
        outcome = o;
        loop.quit();
    };
    const auto take = [&] {
        received += socket.readAll();
        // Because the first outcome stands, the callers of take may still report Complete or
        // Closed after this without undoing the failure.
        if (received.size() > Max_Response_Bytes) finish(Outcome::Failed);
    };
    const QByteArray request = requestText(url);

    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { finish(Outcome::Failed); });
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        take();
        if (bodyComplete(received)) finish(Outcome::Complete);
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        // Bytes that came with the close may still be unread, so they are collected before the
        // outcome is set.
        take();
        finish(Outcome::Closed);
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The server closing the connection is the normal end of an HTTP/1.0 reply, though Qt
        // reports it as an error.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            take();
            finish(Outcome::Closed);
        } else {
            finish(Outcome::Failed);
        }
    });

    timer.start(timeoutMs);
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    // A quit before exec has no effect, so an outcome already set while connecting must skip the
    // loop. User input is held back during the wait.
    if (outcome == Outcome::Waiting) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // The handlers are detached first, so that signals raised by abort no longer reach them.
    QObject::disconnect(&socket, nullptr, &loop, nullptr);
    socket.abort();

    if (outcome == Outcome::Failed || outcome == Outcome::Waiting) return false;
    const Response r = parseHead(received);
    if (!r.headerComplete || r.status < 200 || r.status > 299) return false;
    QByteArray content = received.mid(r.bodyStart);
    // Bytes beyond the announced length are dropped; with no length, everything up to the close is
    // the body.
    if (r.contentLength >= 0) {
        if (content.size() < r.contentLength) return false;  // cut short
        content.truncate(r.contentLength);
    }
    body = content;
    return true;
}

}  // namespace
}  // namespace raduvaviri

// C linkage keeps the exported name unmangled, so that it matches Http_Get10_Symbol.
extern "C" Q_DECL_EXPORT bool raduvaviri_httpGet10(const QUrl& url, int timeoutMs, QByteArray& body) {
    return raduvaviri::httpGet10Transfer(url, timeoutMs, body);
}
// A lookup by name carries no type, so a changed signature would otherwise go unnoticed until the
// call.
static_assert(std::is_same_v<decltype(&raduvaviri_httpGet10), raduvaviri::HttpGet10Function>,
              "the loader calls the entry point through HttpGet10Function");

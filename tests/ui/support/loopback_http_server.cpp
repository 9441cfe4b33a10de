/*
 * Serves canned HTTP responses from the event loop of the thread that uses the server. Each
 * connection gathers bytes in its own buffer until a blank line ends the request head, which is
 * then recorded. In Answer mode the response follows and the connection closes; in Silent mode it
 * stays open.
 */
#include "support/loopback_http_server.h"

#include <QTcpSocket>

namespace raduvaviri::testing {

LoopbackHttpServer::LoopbackHttpServer(QByteArray response, Mode mode) : response_(std::move(response)), mode_(mode) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(&server_);
            auto* buffer = new QByteArray;
            // The buffer is shared by all readyRead calls of one socket, so it is freed only when
            // that socket is destroyed.
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                requests.append(buffer->left(end + 4));
                buffer->clear();
                if (mode_ == Mode::Silent) return;
                socket->write(response_);
                socket->disconnectFromHost();
            });
        }
    });
    // Port 0 lets the system pick a free port, which port() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QByteArray LoopbackHttpServer::reply(const QByteArray& body, int status, bool contentLength) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n" +
                      "Content-Type: text/html\r\n";
    if (contentLength) text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

quint16 closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), after which serverPort() gives 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace raduvaviri::testing

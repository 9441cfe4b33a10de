#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

namespace raduvaviri::testing {

// An HTTP server on 127.0.0.1 for one test, running on the test's own thread.
// It records the head of every request and answers it with a fixed response,
// then closes the connection; a silent server accepts and never answers.
class LoopbackHttpServer {
public:
    enum class Mode { Answer, Silent };

    explicit LoopbackHttpServer(QByteArray response = QByteArray(), Mode mode = Mode::Answer);

    quint16 port() const { return server_.serverPort(); }
    bool listening() const { return server_.isListening(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    void setResponse(QByteArray response) { response_ = std::move(response); }

    // The request heads received so far, up to and including the blank line.
    QList<QByteArray> requests;

    // A whole response with the given status and body.
    static QByteArray reply(const QByteArray& body, int status = 200, bool contentLength = false);

private:
    QTcpServer server_;
    QByteArray response_;
    Mode mode_;
};

// A loopback port that was free a moment ago: connecting to it is refused.
quint16 closedLoopbackPort();

}  // namespace raduvaviri::testing

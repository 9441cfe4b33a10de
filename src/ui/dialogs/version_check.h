#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace raduvaviri {

// The version query: one HTTP/1.0 GET of the maker's version page, without
// cookies, within a time limit. The caller's window waits for it; user input is
// held back meanwhile, other events (painting, timers) go on.
class VersionCheck {
public:
    static constexpr int Default_Timeout_Ms = 10000;

    VersionCheck();  // the maker's web site, 10 s

    // Where the version page lives: "http://host[:port][/folder]"; tests give a
    // loopback server.
    void setBaseUrl(const QString& base) { base_ = base; }
    const QString& baseUrl() const { return base_; }
    // Time limit of the whole request, connecting included.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // The address of the version query under the base address.
    QUrl queryUrl() const;

    // The reply body; false on any failure (no connection, refused, HTTP error
    // status, time-out, a reply that is cut short or too long).
    bool fetchReply(QByteArray& body) const;

    // True when the reply names a version newer than the program's. Any failure
    // counts as no newer version.
    bool Check_Version() const;

private:
    QString base_;
    int timeoutMs_ = Default_Timeout_Ms;
};

// An HTTP/1.0 GET of url (scheme http) that waits at most timeoutMs; true with
// the body for a 2xx status.
bool httpGet10(const QUrl& url, int timeoutMs, QByteArray& body);

}  // namespace raduvaviri

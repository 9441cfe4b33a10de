/*
 * Checks how a version query is sent, which replies count as a newer version and how the query
 * ends when no usable answer comes. LoopbackHttpServer plays the other side: it returns prepared
 * bytes and records each request, so a test can compare both the result and the traffic.
 * fetchReply tells whether a complete, successful reply was received, and Check_Version goes one
 * step further and judges the text. Failures of any tested kind end as "no newer version".
 */
#include <QTest>

#include "support/loopback_http_server.h"
#include "ui/dialogs/version_check.h"

using namespace raduvaviri;
using raduvaviri::testing::LoopbackHttpServer;

// The version query against servers on 127.0.0.1 that the test runs itself.
class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void replyDecides_data();
    void replyDecides();
    void requestIsHttp10WithoutCookies();
    void silentServerRunsIntoTheTimeLimit();
    void refusedConnectionIsNoNewerVersion();
    void unusableAddressesFailWithoutTraffic_data();
    void unusableAddressesFailWithoutTraffic();
    void queryAddressFollowsTheBase_data();
    void queryAddressFollowsTheBase();
};

// The two results are kept apart because a reply can be received properly and still not announce
// anything newer. Rows that must fail early carry 9.999, a number that would count as newer if the
// text were read after all.
void TestVersionCheck::replyDecides_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<bool>("newer");

    using S = LoopbackHttpServer;
    QTest::newRow("same version") << S::reply("VER. 2.002") << true << false;
    QTest::newRow("newer version") << S::reply("VER. 2.010") << true << true;
    // A line end after the number does not disturb the reading.
    QTest::newRow("newer, with length and line end") << S::reply("VER. 2.003\r\n", 200, true) << true << true;
    QTest::newRow("lower case nothing published") << S::reply("ver. 0.000") << true << false;
    // Only one digit is accepted before the stop, so 10.000 counts as malformed and not as a
    // higher version.
    QTest::newRow("two digits before the stop") << S::reply("VER. 10.000") << true << false;
    QTest::newRow("older version") << S::reply("VER. 1.999") << true << false;
    QTest::newRow("empty body") << S::reply("") << true << false;
    QTest::newRow("malformed") << S::reply("VERSION") << true << false;
    QTest::newRow("malformed digits") << S::reply("VER. 2.0x0") << true << false;
    QTest::newRow("not found") << S::reply("VER. 9.999", 404) << false << false;
    QTest::newRow("server error") << S::reply("VER. 9.999", 500) << false << false;
    QTest::newRow("redirect") << S::reply("VER. 9.999", 302) << false << false;
    // The head promises 40 bytes but only the 10 of "VER. 9.999" arrive before the connection
    // closes, so the reply is incomplete.
    QTest::newRow("cut short") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nVER. 9.999") << false << false;
    // Only the 10 bytes announced are taken, which turns the text into exactly "VER. 2.010".
    QTest::newRow("longer than its length") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nVER. 2.010 and more")
                                            << true << true;
    QTest::newRow("no status line") << QByteArray("VER. 9.999") << false << false;
    QTest::newRow("closed before the head ends") << QByteArray("HTTP/1.0 200 OK\r\nContent-") << false << false;
}

void TestVersionCheck::replyDecides() {
    QFETCH(QByteArray, response);
    QFETCH(bool, fetched);
    QFETCH(bool, newer);

    LoopbackHttpServer server(response);
    QVERIFY(server.listening());
    VersionCheck check;
    check.setBaseUrl(server.baseUrl());
    check.setTimeoutMs(5000);

    QByteArray body;
    QCOMPARE(check.fetchReply(body), fetched);
    // A failed fetch hands out no partial text, even where some bytes had arrived.
    if (!fetched) QVERIFY(body.isEmpty());
    QCOMPARE(check.Check_Version(), newer);
    // One request from fetchReply and one from Check_Version: nothing is cached between them and a
    // failure is not tried again.
    QCOMPARE(server.requests.size(), 2);
}

void TestVersionCheck::requestIsHttp10WithoutCookies() {
    LoopbackHttpServer server(LoopbackHttpServer::reply("VER. 2.002"));
    VersionCheck check;
    check.setBaseUrl(server.baseUrl());
    QVERIFY(!check.Check_Version());

    QCOMPARE(server.requests.size(), 1);
    // Splitting at the line feed leaves the carriage return on each line, hence the \r in the
    // comparisons.
    const QList<QByteArray> lines = server.requests.front().split('\n');
    QCOMPARE(lines.front(), QByteArray("GET /home/download/GetversionSW.asp?nomesw=SW43916 HTTP/1.0\r"));
    // The blank line ends the head, and nothing follows it since a GET has no body here.
    QVERIFY(server.requests.front().endsWith("\r\n\r\n"));
    QVERIFY(lines.contains("Host: 127.0.0.1:" + QByteArray::number(server.port()) + '\r'));
    // Header names do not depend on case, so each line is lowered before it is compared.
    for (const QByteArray& line : lines) {
        QVERIFY2(!line.toLower().startsWith("cookie"), line.constData());
        QVERIFY2(!line.toLower().startsWith("connection: keep-alive"), line.constData());
    }
}

void TestVersionCheck::silentServerRunsIntoTheTimeLimit() {
    LoopbackHttpServer server({}, LoopbackHttpServer::Mode::Silent);
    VersionCheck check;
    check.setBaseUrl(server.baseUrl());
    // Kept short because the test waits out the limit twice, about 0.4 s in all.
    check.setTimeoutMs(200);
    QByteArray body;
    QVERIFY(!check.fetchReply(body));
    QVERIFY(!check.Check_Version());
    // The server did get the requests: the check gave up waiting for the answer.
    QCOMPARE(server.requests.size(), 2);
}

void TestVersionCheck::refusedConnectionIsNoNewerVersion() {
    VersionCheck check;
    // Nothing listens on this port, so the failure comes from the connection itself and not from
    // the time limit.
    check.setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(testing::closedLoopbackPort()));
    check.setTimeoutMs(5000);
    QByteArray body;
    QVERIFY(!check.fetchReply(body));
    QVERIFY(!check.Check_Version());
}

// The %1 becomes the port of a running server, so a query sent in spite of the bad address would
// be noticed.
void TestVersionCheck::unusableAddressesFailWithoutTraffic_data() {
    QTest::addColumn<QString>("base");
    QTest::newRow("https") << QStringLiteral("https://127.0.0.1:%1");
    QTest::newRow("no host") << QStringLiteral("http://:%1");
    QTest::newRow("not an address") << QStringLiteral("127.0.0.1:%1");
}

void TestVersionCheck::unusableAddressesFailWithoutTraffic() {
    QFETCH(QString, base);
    LoopbackHttpServer server(LoopbackHttpServer::reply("VER. 9.999"));
    VersionCheck check;
    check.setBaseUrl(base.arg(server.port()));
    QVERIFY(!check.Check_Version());
    // Lets the server take up a connection that might be waiting; without it a count of 0 would
    // prove little.
    QCoreApplication::processEvents();
    QCOMPARE(server.requests.size(), 0);
}

void TestVersionCheck::queryAddressFollowsTheBase_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // An empty base means that setBaseUrl is not called and the built-in address is tested.
    QTest::newRow("maker's site") << QString() << QStringLiteral("http://www.norvek.it/home/download/GetversionSW.asp?nomesw=SW43916");
    // The slash at the end must not be doubled when the path is added.
    QTest::newRow("trailing slash") << QStringLiteral("http://127.0.0.1:8080/")
                                    << QStringLiteral("http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=SW43916");
    // A folder in the base stays in front of the path, and the brackets of an IPv6 host are kept.
    QTest::newRow("folder") << QStringLiteral("http://[::1]:81/mirror")
                            << QStringLiteral("http://[::1]:81/mirror/home/download/GetversionSW.asp?nomesw=SW43916");
}

void TestVersionCheck::queryAddressFollowsTheBase() {
    QFETCH(QString, base);
    QFETCH(QString, expected);
    VersionCheck check;
    // Read before anything is set, so this is the default limit in milliseconds.
    QCOMPARE(check.timeoutMs(), 10000);
    if (!base.isEmpty()) check.setBaseUrl(base);
    QCOMPARE(check.queryUrl().toString(), expected);
}

// Provides main() and the application object whose event loop the sockets depend on.
QTEST_MAIN(TestVersionCheck)
#include "tst_version_check.moc"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/support/manual_clock.h"
#include "update/clock.h"
#include "update/echo_client.h"
#include "update/reachability_check.h"
#include "platform/system_echo_client.h"

using namespace raduvaviri;

namespace {

// Time moves only when someone sleeps.
using FakeClock = test::ManualClock;

// A device that answers each request as its script says.
struct Answer {
    enum Kind { Reply, Silence, SendFails } kind = Reply;
    int afterMs = 0;
    std::size_t bytes = 37;
};

class FakeEcho : public EchoClient {
public:
    FakeEcho(FakeClock& clock, std::vector<Answer> script, Answer afterScript = {Answer::Silence})
        : clock_(clock), script_(std::move(script)), afterScript_(afterScript) {}

    bool send(std::string_view host, std::string_view data) override {
        current_ = requests.size() < script_.size() ? script_[requests.size()] : afterScript_;
        requests.push_back({std::string(host), std::string(data)});
        sentAt_ = clock_.now;
        answered_ = false;
        return current_.kind != Answer::SendFails;
    }
    std::optional<std::size_t> receive() override {
        if (answered_ || current_.kind != Answer::Reply || clock_.now - sentAt_ < current_.afterMs) return std::nullopt;
        answered_ = true;
        return current_.bytes;
    }
    std::string lastError() const override { return "no route"; }

    struct Request {
        std::string host;
        std::string data;
    };
    std::vector<Request> requests;

private:
    FakeClock& clock_;
    std::vector<Answer> script_;
    Answer afterScript_;
    Answer current_;
    std::int64_t sentAt_ = 0;
    bool answered_ = false;
};

struct PingRun {
    PingResult result;
    std::int64_t elapsed;
    int eventsProcessed;
    std::vector<FakeEcho::Request> requests;
};

PingRun ping(std::vector<Answer> script, Answer afterScript = {Answer::Silence}) {
    FakeClock clock{1000};
    FakeEcho echo(clock, std::move(script), afterScript);
    int events = 0;
    const std::int64_t start = clock.now;
    PingRun run{Send_Ping(echo, clock, "127.0.0.1", [&] { ++events; }), 0, events, echo.requests};
    run.elapsed = clock.now - start;
    run.eventsProcessed = events;
    return run;
}

TEST(SendPing, TwoRepliesAreSuccess) {
    const auto run = ping({}, Answer{Answer::Reply, 0});
    EXPECT_TRUE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 1);
    EXPECT_EQ(run.result.rounds, 2);
    ASSERT_EQ(run.requests.size(), 2u);
    // The address text itself travels as the echo data.
    EXPECT_EQ(run.requests[0].host, "127.0.0.1");
    EXPECT_EQ(run.requests[0].data, "127.0.0.1");
}

TEST(SendPing, ProcessesEventsEveryTenMillisecondsWhileWaiting) {
    const auto run = ping({}, Answer{Answer::Reply, 35});
    EXPECT_TRUE(run.result.success);
    EXPECT_EQ(run.result.rounds, 2);
    EXPECT_EQ(run.elapsed, 80);  // each reply is seen at the look after 40 ms
    EXPECT_EQ(run.eventsProcessed, 8);
}

TEST(SendPing, DeviceThatAnswersOnlyTheFirstEchoIsNotFound) {
    const auto run = ping({Answer{Answer::Reply, 0}});
    EXPECT_FALSE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 2);
    // Rounds go on until about 5 s have passed; each silent round waits out its 400 ms.
    EXPECT_GT(run.elapsed, 5000);
    EXPECT_LE(run.elapsed, 5000 + 410);
    EXPECT_EQ(run.result.rounds, 14);
    EXPECT_EQ(run.eventsProcessed, run.elapsed / 10);
}

TEST(SendPing, SilentDeviceEndsWithAReplyWithoutData) {
    const auto run = ping({});
    EXPECT_FALSE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 2);
    EXPECT_GT(run.elapsed, 5000);
}

TEST(SendPing, SuccessesNeedNotFollowEachOther) {
    const auto run = ping({Answer{Answer::Reply, 0}, Answer{Answer::Silence}, Answer{Answer::Reply, 20}});
    EXPECT_TRUE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 1);
    EXPECT_EQ(run.result.rounds, 3);
}

TEST(SendPing, ReplyAfterTheWaitIsATimeOut) {
    const auto run = ping({}, Answer{Answer::Reply, 450});
    EXPECT_FALSE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 2);
    EXPECT_GT(run.elapsed, 5000);
}

TEST(SendPing, EmptyReplyCountsAsNoData) {
    const auto run = ping({}, Answer{Answer::Reply, 0, 0});
    EXPECT_FALSE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 2);
    // Waited out like a time-out: no flood of requests.
    EXPECT_GT(run.elapsed, 5000);
    EXPECT_EQ(run.result.rounds, 13);
}

TEST(SendPing, UnusableAddressEndsAtOnceWithoutReplyEvent) {
    const auto run = ping({Answer{Answer::SendFails}});
    EXPECT_FALSE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 0);
    EXPECT_EQ(run.result.rounds, 0);
    EXPECT_EQ(run.result.error, "no route");
    EXPECT_EQ(run.elapsed, 0);
}

TEST(SendPing, SendingFailureLaterKeepsTheLastReplyButFails) {
    const auto run = ping({Answer{Answer::Reply, 0}, Answer{Answer::SendFails}});
    EXPECT_FALSE(run.result.success);
    EXPECT_EQ(run.result.ping_res, 1);
    EXPECT_EQ(run.result.rounds, 1);
}

TEST(SystemEchoClient, RefusesAddressesThatAreNoAddress) {
    // Nothing is sent and no name server is asked.
    SystemEchoClient echo;
    SteadyClock clock;
    for (const char* host : {"1.2.3.999", "abc", "", "localhost", "127.0.0.1 "}) {
        SCOPED_TRACE(host);
        const PingResult result = Send_Ping(echo, clock, host, {});
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.ping_res, 0);
        EXPECT_EQ(result.rounds, 0);
        EXPECT_NE(result.error.find("not an IPv4 address"), std::string::npos);
    }
}

TEST(SystemEchoClient, LoopbackAnswers) {
    SystemEchoClient echo;
    if (!echo.open()) GTEST_SKIP() << "No ICMP socket may be opened here: " << echo.lastError();
#ifdef __linux__
    std::ifstream ignoreAll("/proc/sys/net/ipv4/icmp_echo_ignore_all");
    int ignored = 0;
    if (ignoreAll >> ignored && ignored != 0) GTEST_SKIP() << "This system ignores echo requests (icmp_echo_ignore_all)";
#endif
    SteadyClock clock;
    int events = 0;
    const PingResult result = Send_Ping(echo, clock, "127.0.0.1", [&] { ++events; });
    EXPECT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.ping_res, 1);
    EXPECT_EQ(result.rounds, 2);
    const auto kind = echo.socketKind();
    RecordProperty("icmp_socket", kind == SystemEchoClient::SocketKind::Datagram ? "datagram"
                                  : kind == SystemEchoClient::SocketKind::Raw    ? "raw"
                                                                                  : "windows icmp service");
}

}  // namespace

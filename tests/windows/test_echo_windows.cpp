// ICMP echo through the Windows ICMP service (IcmpSendEcho2), to loopback only.
#include <gtest/gtest.h>

#include <iostream>

#include "update/clock.h"
#include "platform/system_echo_client.h"

using namespace raduvaviri;

namespace {

TEST(SystemEchoClientWindows, LoopbackReplyCarriesTheEchoData) {
    SystemEchoClient echo;
    EXPECT_FALSE(echo.receive().has_value());  // nothing sent, nothing to pick up
    if (!echo.open()) GTEST_SKIP() << "The ICMP echo service cannot be opened here: " << echo.lastError();
    ASSERT_EQ(echo.socketKind(), SystemEchoClient::SocketKind::WindowsIcmp);

    const std::string data = "127.0.0.1";
    if (!echo.send("127.0.0.1", data)) {
        GTEST_SKIP() << "This system's ICMP echo service sends no request here: " << echo.lastError();
    }
    // The reply is picked up without blocking; look for it for at most 2 s.
    SteadyClock clock;
    std::optional<std::size_t> reply;
    for (int look = 0; look < 200 && !reply; ++look) {
        clock.sleep(10);
        reply = echo.receive();
    }
    ASSERT_TRUE(reply.has_value()) << "no echo reply from 127.0.0.1";
    EXPECT_EQ(*reply, data.size());
    EXPECT_FALSE(echo.receive().has_value());  // one reply per request
    std::cout << "[   INFO   ] ICMP echo to 127.0.0.1 through IcmpSendEcho2: a reply with " << *reply
              << " bytes of data" << std::endl;
}

}  // namespace

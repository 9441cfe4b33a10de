// The serial port probe on "\\.\COM" + n, as the system answers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "model/integer.h"
#include "platform/system_port_enumerator.h"

using namespace raduvaviri;

namespace {

TEST(SystemPortEnumeratorWindows, ListsTheComPortsThatOpenInIncreasingOrder) {
    const std::vector<std::string> ports = SystemPortEnumerator().ports();
    std::string listed;
    for (const auto& port : ports) listed += (listed.empty() ? "" : " ") + port;
    std::cout << "[   INFO   ] serial ports found: " << (listed.empty() ? "none" : listed) << std::endl;
    RecordProperty("ports", listed.empty() ? "none" : listed);

    int previous = 0;
    for (const auto& port : ports) {
        ASSERT_EQ(port.rfind("COM", 0), 0u) << port;
        const int number = integerOr(port.substr(3), -1);
        EXPECT_EQ("COM" + std::to_string(number), port);
        EXPECT_GT(number, previous) << listed;
        EXPECT_LE(number, 256) << listed;
        previous = number;
    }
    // A port the test run made known to the system (under wine: a COM device
    // of the wine prefix) must be found.
    if (const char* known = std::getenv("RADUVAVIRI_TEST_COM_PORT"); known && *known) {
        EXPECT_NE(std::find(ports.begin(), ports.end(), known), ports.end()) << known << " not in: " << listed;
    }
}

}  // namespace

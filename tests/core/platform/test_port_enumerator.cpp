#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/system_port_enumerator.h"
#include "tests/core/update/update_test_support.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

#ifndef _WIN32

TEST(SystemPortEnumerator, ListsTheSerialDevicesThatOpenInNaturalOrder) {
    test::TemporaryFolder dev("dev");
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyS0", "ttyACM1", "ttyS", "ttyUSBx", "ttyS1a", "tty0",
                             "console", "xttyS4", "ttyS3"}) {
        std::ofstream(dev.path() / name) << "";
    }
    // Not ours to open (refused when not root): present all the same.
    fs::permissions(dev.path() / "ttyS3", fs::perms::none);
    // A device that cannot be opened for another reason is not a port.
    fs::create_directory(dev.path() / "ttyS5");

    SystemPortEnumerator ports(dev.path());
    EXPECT_EQ(ports.ports(), (std::vector<std::string>{"ttyACM1", "ttyS0", "ttyS3", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
}

TEST(SystemPortEnumerator, MissingDeviceFolderGivesNoPorts) {
    test::TemporaryFolder dev("dev");
    SystemPortEnumerator ports(dev.path() / "missing");
    EXPECT_TRUE(ports.ports().empty());
}

#endif

TEST(SerialDeviceName, OnlyTheThreeKindsWithANumber) {
    for (const char* name : {"ttyS0", "ttyS31", "ttyUSB0", "ttyACM12"}) EXPECT_TRUE(isSerialDeviceName(name)) << name;
    for (const char* name : {"ttyS", "ttyUSB", "tty0", "ttyS0x", "ttyAMA0", "xttyS0", "ttys0", ""}) {
        EXPECT_FALSE(isSerialDeviceName(name)) << name;
    }
}

TEST(NaturalLess, NumbersByValue) {
    std::vector<std::string> names{"COM10", "COM2", "COM1", "ttyUSB10", "ttyUSB9", "COM256", "ttyS0", "ttyACM0", "COM02"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"COM1", "COM02", "COM2", "COM10", "COM256", "ttyACM0", "ttyS0", "ttyUSB9",
                                               "ttyUSB10"}));
    EXPECT_FALSE(naturalLess("COM3", "COM3"));
    EXPECT_TRUE(naturalLess("COM", "COM1"));
    EXPECT_FALSE(naturalLess("COM1", "COM"));
}

}  // namespace

/*
 * Runs runBatchUpdate with made-up devices that wait, throw or answer at once, to see how many run
 * together, in which order they end and what one bad device does to the rest. The update callbacks
 * run beside each other, so what they share is guarded by a mutex, and a condition variable
 * signals its changes. Waits end after 20 seconds, so a batch that starts too few devices fails
 * the test instead of hanging it. The last test covers the parsing of target texts and the default
 * number of jobs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "update/batch_update.h"

using namespace raduvaviri;

namespace {

// TCP/IP targets come before the serial ones: targets(4, 2) puts the TCP/IP devices at indexes 0
// to 3 and ttyUSB0 and ttyUSB1 at 4 and 5. The tests below rely on these places.
std::vector<UpdateTarget> targets(int tcp, int serial) {
    std::vector<UpdateTarget> list;
    for (int i = 0; i < tcp; ++i) list.push_back({UpdaterArguments::Kind::Tcp, "10.0.0." + std::to_string(i + 1), 2007});
    for (int i = 0; i < serial; ++i) list.push_back({UpdaterArguments::Kind::Serial, "/dev/ttyUSB" + std::to_string(i), 0});
    return list;
}

// Devices that wait until the test opens the gate, counting how many run at once.
struct Gate {
    // Guards running, most and open.
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
    int most = 0;
    bool open = false;

    // Plays one device's update: it counts itself in, notes the peak and stays until the gate
    // opens. The wait gives up the lock, so further devices can come in meanwhile.
    UpdateOutcome pass() {
        std::unique_lock held(lock);
        most = std::max(most, ++running);
        changed.notify_all();
        changed.wait_for(held, std::chrono::seconds(20), [&] { return open; });
        --running;
        return {};
    }
    // True once count devices run together.
    bool reaches(int count) {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(20), [&] { return running >= count; });
    }
    void release() {
        const std::lock_guard held(lock);
        open = true;
        changed.notify_all();
    }
};

// jobs devices at once, never more; jobs 0: the TCP/IP devices up to 16 and
// every serial port beside them.
TEST(BatchUpdate, RunsAsManyDevicesAtOnceAsItsJobs) {
    struct Case {
        int tcp, serial, jobs, together;
    };
    // With jobs 0, 18 TCP/IP devices and 3 serial ports give 16 + 3 = 19 together. With jobs 1 the
    // serial ports count against the limit too, so 2 and 3 devices still run one by one.
    for (const Case c : {Case{6, 0, 3, 3}, Case{2, 3, 1, 1}, Case{20, 0, 0, 16}, Case{18, 3, 0, 19}, Case{3, 2, 0, 5}}) {
        Gate gate;
        SteadyClock clock;
        std::vector<DeviceUpdateResult> results;
        // The batch cannot return before the gate opens, so it needs a thread of its own while the
        // test waits. results is read only after the join.
        std::thread batch([&] {
            results = runBatchUpdate(targets(c.tcp, c.serial), c.jobs, [&](const UpdateTarget&) { return gate.pass(); },
                                     {}, clock);
        });
        EXPECT_TRUE(gate.reaches(c.together)) << c.tcp << " " << c.serial << " " << c.jobs;
        gate.release();
        batch.join();
        // reaches shows only that at least this many ran together; the peak would also show one
        // too many.
        EXPECT_EQ(gate.most, c.together) << c.tcp << " " << c.serial << " " << c.jobs;
        EXPECT_EQ(results.size(), static_cast<std::size_t>(c.tcp + c.serial));
    }
}

// A device that stands still holds up only itself: the others end first,
// each told of once, and the results keep the targets' order.
TEST(BatchUpdate, ADeviceThatStandsStillHoldsUpOnlyItself) {
    const std::vector<UpdateTarget> list = targets(4, 2);
    std::mutex lock;
    std::condition_variable changed;
    int ended = 0;
    std::vector<std::string> told;
    SteadyClock clock;
    const auto update = [&](const UpdateTarget& target) -> UpdateOutcome {
        if (target.device == "10.0.0.2") {
            std::unique_lock held(lock);
            // Ends once the other five of the six have reported. If this device held them back,
            // the wait would run out and it would not be the last in told.
            changed.wait_for(held, std::chrono::seconds(20), [&] { return ended == 5; });
            return {UpdaterExit::No_Answer, "x", {}, UpdateStep::WriteConfiguration, "silent"};
        }
        // An exception from one update becomes that device's result, checked at index 5 below, and
        // does not end the batch.
        if (target.device == "/dev/ttyUSB1") throw std::runtime_error("port gone");
        return {UpdaterExit::Done, "ok", {UpdateStep::WriteConfiguration}, std::nullopt, {}};
    };
    const auto finished = [&](const DeviceUpdateResult& r) {
        const std::lock_guard held(lock);
        told.push_back(r.target.name());
        ++ended;
        changed.notify_all();
    };
    const auto results = runBatchUpdate(list, 0, update, finished, clock);
    ASSERT_EQ(told.size(), 6u);
    EXPECT_EQ(told.back(), "tcp:10.0.0.2:2007");
    ASSERT_EQ(results.size(), 6u);
    // told has the order in which devices ended, while results follows the list whatever that
    // order was.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(results[i].target.name(), list[i].name());
    EXPECT_EQ(results[1].outcome.code, UpdaterExit::No_Answer);
    EXPECT_EQ(results[5].outcome.code, UpdaterExit::No_Answer);
    EXPECT_EQ(results[5].outcome.reason, "the update stopped: port gone");
    EXPECT_TRUE(results[0].ok());
}

struct TargetCase {
    std::string text;
    std::string name;  // empty: refused
};

TEST(UpdateTargets, ParsesEachFormAndRefusesTheRest) {
    // A missing port becomes 2007 and leading zeros in the address are dropped. An empty port,
    // port 0 or letters after the port refuse the whole text.
    const TargetCase cases[] = {
        {"tcp:192.168.2.205", "tcp:192.168.2.205:2007"},
        {"tcp:192.168.002.005:69", "tcp:192.168.2.5:69"},
        {"serial:/dev/ttyUSB0", "serial:/dev/ttyUSB0"},
        {"serial:COM3", "serial:COM3"},
        {"tcp:192.168.2.205:0", ""},
        {"tcp:192.168.2.205:", ""},
        {"tcp:192.168.2.205:2007x", ""},
        {"tcp:host.example", ""},
        {"tcp:", ""},
        {"serial:", ""},
        {"192.168.2.205", ""},
        {"@", ""},
    };
    for (const TargetCase& c : cases) {
        std::string error;
        const auto target = parseUpdateTarget(c.text, error);
        EXPECT_EQ(target ? target->name() : std::string(), c.name) << c.text;
        // The error text is filled exactly when no target comes back.
        EXPECT_EQ(error.empty(), target.has_value()) << c.text;
    }
    EXPECT_EQ(defaultUpdateJobs(targets(20, 3)), 19);
    EXPECT_EQ(defaultUpdateJobs(targets(2, 1)), 3);
}

}  // namespace

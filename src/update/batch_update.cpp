#include "update/batch_update.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace raduvaviri {

namespace {

// The targets one group of workers takes in turn.
struct Queue {
    std::vector<std::size_t> indexes;
    std::atomic<std::size_t> next{0};
};

}  // namespace

std::vector<DeviceUpdateResult> runBatchUpdate(const std::vector<UpdateTarget>& targets, int jobs,
                                               const DeviceUpdate& update, const DeviceUpdateFinished& finished,
                                               Clock& clock) {
    std::vector<DeviceUpdateResult> results(targets.size());
    std::mutex reportLock;
    const auto runOne = [&](std::size_t index) {
        DeviceUpdateResult& result = results[index];
        result.target = targets[index];
        const std::int64_t start = clock.milliseconds();
        try {
            result.outcome = update(targets[index]);
        } catch (const std::exception& e) {
            // One device's trouble ends its own job only.
            const std::string reason = std::string("the update stopped: ") + e.what();
            result.outcome = {UpdaterExit::No_Answer, reason, {}, std::nullopt, reason};
        }
        result.milliseconds = clock.milliseconds() - start;
        const std::lock_guard lock(reportLock);
        if (finished) finished(result);
    };

    // Each queue with the number of workers it gets.
    std::vector<std::pair<std::unique_ptr<Queue>, int>> queues;
    const auto addQueue = [&](auto&& belongs, int workers) {
        auto queue = std::make_unique<Queue>();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (belongs(targets[i])) queue->indexes.push_back(i);
        }
        workers = std::min<int>(workers, static_cast<int>(queue->indexes.size()));
        if (workers > 0) queues.emplace_back(std::move(queue), workers);
    };
    if (jobs > 0) {
        addQueue([](const UpdateTarget&) { return true; }, jobs);
    } else {
        addQueue([](const UpdateTarget& t) { return t.kind == UpdaterArguments::Kind::Tcp; }, Max_Default_Tcp_Jobs);
        addQueue([](const UpdateTarget& t) { return t.kind == UpdaterArguments::Kind::Serial; },
                 static_cast<int>(targets.size()));
    }

    const auto work = [&](Queue& queue) {
        for (std::size_t at; (at = queue.next.fetch_add(1)) < queue.indexes.size();) runOne(queue.indexes[at]);
    };
    std::vector<std::thread> threads;
    std::vector<Queue*> unserved;
    for (auto& [queue, workers] : queues) {
        int started = 0;
        for (; started < workers; ++started) {
            try {
                threads.emplace_back(work, std::ref(*queue));
            } catch (const std::system_error&) {
                break;  // the workers already started take the rest
            }
        }
        if (started == 0) unserved.push_back(queue.get());
    }
    // A queue that got no thread at all is worked here.
    for (Queue* queue : unserved) work(*queue);
    for (std::thread& thread : threads) thread.join();
    return results;
}

}  // namespace raduvaviri

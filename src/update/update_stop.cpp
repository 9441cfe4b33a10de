/*
 * Passes a stop request from one process to another through a small file in the bin folder.
 * requestUpdateStop and updateStopRequested agree on its form: a decimal process id, or just a
 * line end when the id given is not positive, which addresses whichever updater looks.
 * UpdateStopWatch wraps the reading side for frequent calls, spacing the looks by its clock and
 * keeping the first yes.
 */
#include "update/update_stop.h"

#include <charconv>
#include <optional>

#include "model/atomic_file.h"
#include "model/file_io.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace {

// A request holds a process id: anything longer is no request of ours.
constexpr std::size_t Stop_Text_Limit = 64;

}  // namespace

std::filesystem::path updateStopPath(const std::filesystem::path& binFolder) {
    return binFolder / pathFromUtf8(Update_Stop_File);
}

bool requestUpdateStop(const std::filesystem::path& binFolder, std::int64_t processId, std::string& error) {
    const std::string text = processId > 0 ? std::to_string(processId) + "\n" : std::string("\n");
    return writeFileAtomically(updateStopPath(binFolder), text, error);
}

void removeUpdateStop(const std::filesystem::path& binFolder) { file_io::removeWithLeftovers(updateStopPath(binFolder)); }

bool updateStopRequested(const std::filesystem::path& binFolder, std::int64_t processId) {
    std::optional<std::string> read = file_io::readSmallFile(updateStopPath(binFolder), Stop_Text_Limit + 1);
    if (!read) return false;
    std::string text = std::move(*read);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return true;
    if (text.size() > Stop_Text_Limit) return false;
    std::int64_t named = -1;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), named);
    // The number must fill the whole text: "12x", a leading blank or a value beyond 64 bits is no
    // request.
    if (problem != std::errc() || end != text.data() + text.size()) return false;
    // A written 0 counts like an empty file and stops any updater.
    return named == 0 || named == processId;
}

UpdateStopWatch::UpdateStopWatch(std::filesystem::path binFolder, std::int64_t processId, Clock& clock,
                                 std::chrono::milliseconds interval)
    : binFolder_(std::move(binFolder)), processId_(processId), clock_(clock), interval_(interval) {}

bool UpdateStopWatch::requested() {
    if (requested_ || binFolder_.empty()) return requested_;
    const std::int64_t now = clock_.milliseconds();
    // The first call finds lookedAt_ empty and reads at once. Calls within the interval answer
    // false without a read, so a new request may go unseen until the interval has passed.
    if (lookedAt_ && now - *lookedAt_ < interval_.count()) return false;
    lookedAt_ = now;
    requested_ = updateStopRequested(binFolder_, processId_);
    return requested_;
}

}  // namespace raduvaviri

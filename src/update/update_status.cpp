#include "update/update_status.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>

#include "model/file_io.h"
#include "texts/utf8_path.h"
#include "update/outside_text.h"

namespace raduvaviri {

namespace {

constexpr const char* Root = "Update_Status";
// A step's action and a device's reason, with room to spare.
constexpr std::size_t Status_Message_Limit = 4 * Outside_Text_Limit;

std::string_view stateName(UpdateState state) {
    switch (state) {
    case UpdateState::Running: return "running";
    case UpdateState::Succeeded: return "succeeded";
    case UpdateState::Failed: return "failed";
    }
    return "running";
}

std::optional<UpdateState> stateFrom(std::string_view text) {
    if (text == "running") return UpdateState::Running;
    if (text == "succeeded") return UpdateState::Succeeded;
    if (text == "failed") return UpdateState::Failed;
    return std::nullopt;
}

}  // namespace

std::filesystem::path updateStatusPath(const std::filesystem::path& binFolder) {
    return binFolder / pathFromUtf8(Update_Status_File);
}

std::string updateStatusText(const UpdateStatus& s) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(Root);
    root.append_attribute("program") = s.program.c_str();
    root.append_attribute("pid") = static_cast<long long>(s.processId);
    root.append_attribute("state") = std::string(stateName(s.state)).c_str();
    root.append_attribute("step") = s.step.c_str();
    root.append_attribute("step_number") = s.stepNumber;
    root.append_attribute("step_count") = s.stepCount;
    root.append_attribute("done") = static_cast<unsigned long long>(s.done);
    root.append_attribute("total") = static_cast<unsigned long long>(s.total);
    root.append_attribute("exit_code") = s.exitCode;
    // The message may hold a device's words: no character XML 1.0 forbids goes in.
    root.append_attribute("message") = outsideText(s.message, Status_Message_Limit).c_str();
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    out << "\n";
    return out.str();
}

std::optional<UpdateStatus> parseUpdateStatus(std::string_view text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    const pugi::xml_node root = doc.child(Root);
    if (!root) return std::nullopt;
    const auto state = stateFrom(root.attribute("state").as_string());
    if (!state) return std::nullopt;
    UpdateStatus s;
    s.program = root.attribute("program").as_string();
    s.processId = root.attribute("pid").as_llong();
    s.state = *state;
    s.step = root.attribute("step").as_string();
    s.stepNumber = root.attribute("step_number").as_int();
    s.stepCount = root.attribute("step_count").as_int();
    s.done = root.attribute("done").as_ullong();
    s.total = root.attribute("total").as_ullong();
    s.exitCode = root.attribute("exit_code").as_int(-1);
    // Another program's text, shown by the configurator as it is.
    s.message = outsideText(root.attribute("message").as_string(), Status_Message_Limit);
    return s;
}

// Replaced by a rename, so a reader sees the old document or the new one whole;
// not synced to disk, since a progress report need not outlive a power cut and
// an update writes it many times.
bool writeUpdateStatus(const std::filesystem::path& binFolder, const UpdateStatus& status, std::string& error) {
    const std::filesystem::path target = updateStatusPath(binFolder);
    const std::filesystem::path temporary = file_io::temporaryName(target);
    const std::string text = updateStatusText(status);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            error = file_io::cannotWrite(target, "the file cannot be written");
            return false;
        }
    }
    // On Windows a reader that has the document open at that moment makes the
    // replacement fail; it reads for a moment only, so try a few times.
    std::string reason;
    bool renamed = false;
    for (int attempt = 0; attempt < 10 && !renamed; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        renamed = file_io::renameFile(temporary, target, reason);
    }
    if (!renamed) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        error = file_io::cannotWrite(target, reason);
        return false;
    }
    return true;
}

void removeUpdateStatus(const std::filesystem::path& binFolder) {
    const std::filesystem::path document = updateStatusPath(binFolder);
    std::error_code ignored;
    std::filesystem::remove(document, ignored);
    const std::filesystem::path names[] = {document.filename()};
    file_io::removeLeftovers(binFolder, names);
}

std::optional<UpdateStatus> readUpdateStatus(const std::filesystem::path& binFolder) {
    std::ifstream in(updateStatusPath(binFolder), std::ios::binary);
    if (!in) return std::nullopt;
    // A status document is small; anything larger is not one.
    std::string text;
    text.resize(64 * 1024);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseUpdateStatus(text);
}

}  // namespace raduvaviri

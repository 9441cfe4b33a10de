/*
 * Turns an UpdateStatus into a one-element XML document and back, and keeps that document as a
 * file in the bin folder. One table, Status_Fields, drives both directions: updateStatusText walks
 * it to write the attributes and parseUpdateStatus walks it to read them, so an entry added there
 * takes part in both. writeUpdateStatus puts the text under a temporary name and renames it over
 * the target, while readUpdateStatus loads a bounded number of bytes and hands them to the parser.
 * The calls share no state but the file itself.
 */
#include "update/update_status.h"

#include <algorithm>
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
    // Reached just for a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new state is left out.
    return "running";
}

// The inverse of stateName, so both must be changed together. The match is exact: other case,
// surrounding blanks or an empty text give nothing.
std::optional<UpdateState> stateFrom(std::string_view text) {
    if (text == "running") return UpdateState::Running;
    if (text == "succeeded") return UpdateState::Succeeded;
    if (text == "failed") return UpdateState::Failed;
    return std::nullopt;
}

// One attribute of the document: its name, how it is written and how it is
// read back (false: the text is no status document).
struct StatusField {
    const char* name;
    void (*write)(pugi::xml_attribute attribute, const UpdateStatus& s);
    // A missing attribute arrives here as an empty handle, from which pugixml yields a default: ""
    // for text, 0 for numbers, and the -1 that exit_code asks for. This is how a document without
    // the later attributes still reads.
    bool (*read)(const pugi::xml_attribute& attribute, UpdateStatus& s);
};

// The attributes in the order they are written.
const StatusField Status_Fields[] = {
    {"program", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.program.c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.program = a.as_string(), true; }},
    {"pid", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(static_cast<long long>(s.processId)); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.processId = a.as_llong(), true; }},
    {"state", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(std::string(stateName(s.state)).c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) {
         // The one field that can reject a document. A missing or unknown state gives no value,
         // the function returns false and parseUpdateStatus gives up, whereas the other fields
         // accept whatever they find.
         const auto state = stateFrom(a.as_string());
         if (state) s.state = *state;
         return state.has_value();
     }},
    {"step", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.step.c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.step = a.as_string(), true; }},
    {"step_number", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.stepNumber); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.stepNumber = a.as_int(), true; }},
    {"step_count", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.stepCount); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.stepCount = a.as_int(), true; }},
    {"done", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(static_cast<unsigned long long>(s.done)); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.done = a.as_ullong(), true; }},
    {"total", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(static_cast<unsigned long long>(s.total)); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.total = a.as_ullong(), true; }},
    {"exit_code", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.exitCode); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.exitCode = a.as_int(-1), true; }},
    // The message may hold a device's words: no character XML 1.0 forbids goes
    // in, and another program's text is bounded on the way back.
    {"message",
     [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(outsideText(s.message, Status_Message_Limit).c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) {
         return s.message = outsideText(a.as_string(), Status_Message_Limit), true;
     }},
    {"completed",
     [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(stepTokens(s.completed).c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.completed = stepsFromTokens(a.as_string()), true; }},
    {"failed_step", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.failedStep.c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) {
         const auto step = stepFromToken(a.as_string());
         // Passing through the step and back leaves a known token or an empty string, so an
         // unknown word is dropped without rejecting the document.
         s.failedStep = step ? std::string(stepToken(*step)) : std::string();
         return true;
     }},
    {"reason",
     [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(outsideText(s.reason, Status_Message_Limit).c_str()); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) {
         return s.reason = outsideText(a.as_string(), Status_Message_Limit), true;
     }},
    {"cancelled", [](pugi::xml_attribute a, const UpdateStatus& s) { a.set_value(s.cancelled ? "1" : "0"); },
     [](const pugi::xml_attribute& a, UpdateStatus& s) { return s.cancelled = std::string_view(a.as_string()) == "1", true; }},
};

}  // namespace

std::string stepTokens(const std::vector<UpdateStep>& steps) {
    std::string text;
    for (const UpdateStep step : steps) {
        if (!text.empty()) text += ' ';
        text += stepToken(step);
    }
    return text;
}

// Words that are no step token are skipped, not treated as an error, and so is the empty word
// between two blanks. Duplicates are kept and count towards the limit of four, which also ends the
// work early on a long text.
std::vector<UpdateStep> stepsFromTokens(std::string_view text) {
    std::vector<UpdateStep> steps;
    std::size_t at = 0;
    while (at < text.size() && steps.size() < std::size(All_Update_Steps)) {
        // Without a further blank find returns npos, which min turns into the text's length. For
        // "FW FR" the first word is 0 to 2 and at becomes 3; the second is 3 to 5 and at becomes
        // 6, past the end, so the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (const auto step = stepFromToken(text.substr(at, end - at))) steps.push_back(*step);
        at = end + 1;
    }
    return steps;
}

std::filesystem::path updateStatusPath(const std::filesystem::path& binFolder) {
    return binFolder / pathFromUtf8(Update_Status_File);
}

std::string updateStatusText(const UpdateStatus& s) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(Root);
    for (const StatusField& field : Status_Fields) field.write(root.append_attribute(field.name), s);
    std::ostringstream out;
    // Raw format without a declaration keeps the whole document on one line; the line break is
    // added by hand below.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    out << "\n";
    return out.str();
}

std::optional<UpdateStatus> parseUpdateStatus(std::string_view text) {
    pugi::xml_document doc;
    // The encoding is fixed to UTF-8, matching what updateStatusText saves, so pugixml does not
    // try to detect it from the bytes.
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    const pugi::xml_node root = doc.child(Root);
    if (!root) return std::nullopt;
    UpdateStatus s;
    for (const StatusField& field : Status_Fields) {
        // The first field that refuses ends the parse, and the partly filled s is discarded, so a
        // caller never gets half a status.
        if (!field.read(root.attribute(field.name), s)) return std::nullopt;
    }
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
        // Closing flushes what is still buffered, so it has to come before the test: a full disk
        // may show up only here. A failed open also leaves the stream in a failed state, so the
        // one test below covers opening, writing and closing.
        out.close();
        if (!out) {
            std::error_code ec;
            // The error_code overload does not throw for a file system error, and its result is
            // ignored: the failed write is what the caller needs to hear about, not a failed
            // cleanup.
            std::filesystem::remove(temporary, ec);
            error = file_io::cannotWrite(target, "the file cannot be written");
            return false;
        }
    }
    // On Windows a reader that has the document open at that moment makes the
    // replacement fail; it reads for a moment only, so try a few times.
    std::string reason;
    bool renamed = false;
    // Up to ten attempts with 20 ms before each one but the first, so a call that fails for good
    // has slept at least 9 * 20 = 180 ms. The caller's thread is blocked for that time.
    for (int attempt = 0; attempt < 10 && !renamed; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        renamed = file_io::renameFile(temporary, target, reason);
    }
    if (!renamed) {
        std::error_code ec;
        // The target still holds the previous document here; just the new text is given up, so
        // that failed calls do not pile up temporary files.
        std::filesystem::remove(temporary, ec);
        error = file_io::cannotWrite(target, reason);
        return false;
    }
    return true;
}

void removeUpdateStatus(const std::filesystem::path& binFolder) { file_io::removeWithLeftovers(updateStatusPath(binFolder)); }

std::optional<UpdateStatus> readUpdateStatus(const std::filesystem::path& binFolder) {
    std::ifstream in(updateStatusPath(binFolder), std::ios::binary);
    if (!in) return std::nullopt;
    // A status document is small; anything larger is not one.
    std::string text;
    text.resize(64 * 1024);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail and end flags, which is the normal
    // case here, so gcount and not the stream state tells how much arrived. An empty file leaves
    // an empty text, which does not parse.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseUpdateStatus(text);
}

}  // namespace raduvaviri

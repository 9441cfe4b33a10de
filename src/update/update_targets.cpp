/*
 * Turns the operands of a batch update into a checked list of devices and works out how many to
 * update at once. collectUpdateTargets takes each operand as one target or, after "@", as a list
 * file for readTargetList; both ways go through parseUpdateTarget, so a line of a list obeys the
 * same rules as a target operand. UpdateTarget::name() then serves as the key by which a device
 * named twice is found. The first problem ends the work with its reason in error, and targets may
 * then hold part of the list.
 */
#include "update/update_targets.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "model/integer.h"
#include "model/ipv4_address.h"
#include "texts/utf8_path.h"
#include "update/device_files.h"
#include "update/outside_text.h"

namespace raduvaviri {

namespace {

constexpr std::string_view Tcp_Prefix = "tcp:";
constexpr std::string_view Serial_Prefix = "serial:";

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The targets of one list file, in order.
bool readTargetList(const std::string& fileName, std::vector<UpdateTarget>& targets, std::string& error) {
    std::ifstream in(pathFromUtf8(fileName), std::ios::binary);
    if (!in) {
        error = "the list \"" + fileName + "\" cannot be read";
        return false;
    }
    std::string text;
    // One byte more than the limit is asked for, so a file of exactly the limit is accepted and a
    // longer one shows itself without being read whole.
    text.resize(Max_Target_List_Bytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Reaching the end before the buffer is full sets the stream's fail bit but is no error here;
    // bad() tells of a read that broke down.
    if (in.bad()) {
        error = "the list \"" + fileName + "\" cannot be read";
        return false;
    }
    if (text.size() > Max_Target_List_Bytes) {
        error = "the list \"" + fileName + "\" is larger than " + std::to_string(Max_Target_List_Bytes) + " bytes";
        return false;
    }
    std::size_t lineNumber = 0;
    // The <= gives the text after the last '\n' a turn too, so a last line without a line end is
    // read. For "a\nb" the lines start at 0 and 2; then at becomes 4, past the size of 3, and the
    // loop ends.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        std::string_view line(text.data() + at, end - at);
        // The comment is cut before trimming, so the blanks in front of "#" go as well:
        // "serial:COM3  # hall" leaves "serial:COM3".
        line = trimmed(line.substr(0, line.find('#')));
        at = end + 1;
        if (line.empty()) continue;
        std::string reason;
        const auto target = parseUpdateTarget(line, reason);
        if (!target) {
            error = fileName + ", line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        targets.push_back(*target);
        if (targets.size() > Max_Update_Targets) return true;  // the caller says so
    }
    return true;
}

}  // namespace

// The port is written even when the target was given without one, so a device named once with the
// default port spelled out and once without it gets the same name. The duplicate check in
// collectUpdateTargets relies on this.
std::string UpdateTarget::name() const {
    if (kind == UpdaterArguments::Kind::Serial) return std::string(Serial_Prefix) + device;
    return std::string(Tcp_Prefix) + device + ":" + std::to_string(port);
}

AddressAndPort splitAddressAndPort(std::string_view text) {
    AddressAndPort parts;
    const auto colon = text.find(':');
    if (const auto address = parseIpv4Address(text.substr(0, colon))) parts.address = ipv4AddressText(*address);
    if (colon == std::string_view::npos) {
        parts.port = Device_Tftp_Port;
        return parts;
    }
    const std::string_view portText = text.substr(colon + 1);
    // Five digits are enough for 65535 and keep the value well inside an int. "99999" passes here
    // and is refused by the range check below; "80:90" fails at its second colon.
    const bool digits = !portText.empty() && portText.size() <= 5 &&
                        std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int port = digits ? integerOr(portText, 0) : 0;
    if (port >= 1 && port <= 65535) parts.port = static_cast<std::uint16_t>(port);
    return parts;
}

std::optional<UpdateTarget> parseUpdateTarget(std::string_view text, std::string& error) {
    UpdateTarget target;
    if (text.starts_with(Serial_Prefix)) {
        target.kind = UpdaterArguments::Kind::Serial;
        target.device = std::string(text.substr(Serial_Prefix.size()));
        if (target.device.empty()) {
            error = "\"" + outsideText(text) + "\" names no port";
            return std::nullopt;
        }
        return target;
    }
    if (!text.starts_with(Tcp_Prefix)) {
        error = "\"" + outsideText(text) + "\" is not a target (tcp:ADDRESS[:PORT] or serial:PORT)";
        return std::nullopt;
    }
    const AddressAndPort parts = splitAddressAndPort(text.substr(Tcp_Prefix.size()));
    if (!parts.address) {
        error = "\"" + outsideText(text) + "\" has no IPv4 address";
        return std::nullopt;
    }
    if (!parts.port) {
        error = "\"" + outsideText(text) + "\" has no port from 1 to 65535";
        return std::nullopt;
    }
    target.device = *parts.address;
    target.port = *parts.port;
    return target;
}

bool collectUpdateTargets(const std::vector<std::string>& operands, std::vector<UpdateTarget>& targets,
                          std::string& error) {
    targets.clear();
    for (const std::string& operand : operands) {
        if (operand.starts_with("@")) {
            // Lists do not nest: a line "@other" inside a list reaches parseUpdateTarget, which
            // refuses it as no target.
            if (!readTargetList(operand.substr(1), targets, error)) return false;
        } else {
            const auto target = parseUpdateTarget(operand, error);
            if (!target) return false;
            targets.push_back(*target);
        }
        // Checked after each operand, so a list that stopped reading at one target over the limit
        // is reported here. Exactly Max_Update_Targets devices still pass.
        if (targets.size() > Max_Update_Targets) {
            error = "more than " + std::to_string(Max_Update_Targets) + " devices";
            return false;
        }
    }
    if (targets.empty()) {
        error = "no device to update";
        return false;
    }
    // Two jobs on one device would break each other's transfers. Windows
    // names its ports in any case.
    std::set<std::string> seen;
    for (const UpdateTarget& target : targets) {
        std::string key = target.name();
#ifdef _WIN32
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
#endif
        if (!seen.insert(key).second) {
            error = "\"" + outsideText(target.name()) + "\" is named twice";
            return false;
        }
    }
    return true;
}

int defaultUpdateJobs(const std::vector<UpdateTarget>& targets) {
    const auto serial = std::count_if(targets.begin(), targets.end(), [](const UpdateTarget& t) {
        return t.kind == UpdaterArguments::Kind::Serial;
    });
    const auto tcp = static_cast<std::ptrdiff_t>(targets.size()) - serial;
    // The limit applies to the TCP/IP devices alone: 20 of them and 3 serial ports give 16 + 3 =
    // 19 jobs.
    return static_cast<int>(std::min<std::ptrdiff_t>(tcp, Max_Default_Tcp_Jobs) + serial);
}

}  // namespace raduvaviri

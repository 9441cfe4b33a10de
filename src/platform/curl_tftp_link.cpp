#include "platform/curl_tftp_link.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <curl/curl.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <unistd.h>
#endif

#include "platform/udp_socket.h"
#include "update/device_files.h"

namespace raduvaviri {

namespace {

using Bytes = std::vector<std::uint8_t>;

// libcurl's global set-up, once for the process, before the first handle.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The error packet's text that ends a stopped transfer.
constexpr std::string_view Tftp_Stop_Text = "cancelled by the user";

std::string secondsText(int ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms / 1000) + "." + std::to_string((ms % 1000) / 100) + " s";
}

// What one transfer's callbacks share.
struct TransferState {
    const std::string* name = nullptr;
    const Bytes* source = nullptr;  // a write: the bytes going out
    std::size_t offset = 0;
    Bytes* sink = nullptr;  // a read: the bytes coming in
    std::uint64_t sinkLimit = 0;  // the most a read may bring (the largest file of its name)
    bool tooLarge = false;
    const TransferProgress* progress = nullptr;
    std::uint64_t done = 0;
    std::optional<std::string> deviceError;  // the text of the server's error packet
    // libcurl's own TFTP time-outs follow the whole transfer's limit; the
    // device falling silent is noticed here: no block moved for this long.
    Clock* clock = nullptr;
    std::int64_t silenceLimitMs = 0;
    std::int64_t lastMoveMs = 0;
    bool silent = false;
    const StopRequest* stop = nullptr;
    bool stopped = false;
    // The transfer's socket, kept open past libcurl's close once stopped.
    curl_socket_t socket = CURL_SOCKET_BAD;
    bool socketKept = false;
};

// Notes the socket libcurl opens for the transfer.
int onSocketOpened(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<TransferState*>(user)->socket = socket;
    return CURL_SOCKOPT_OK;
}

// A stopped transfer's socket stays open: its peer is answered on it.
int onSocketClosing(void* user, curl_socket_t socket) {
    auto& state = *static_cast<TransferState*>(user);
    if (state.stopped && socket == state.socket) {
        state.socketKept = true;
        return 0;
    }
#ifdef _WIN32
    return closesocket(socket);
#else
    return ::close(socket);
#endif
}

// The device's side of a transfer that libcurl has given up still waits for
// its next packet and sends its last one again: that packet comes from the
// transfer's own port, which libcurl does not tell, and is answered with an
// error packet, as TFTP ends a transfer.
void abortTransfer(TransferState& state, const std::string& host, int waitMs, Clock& clock) {
    if (!state.socketKept) return;
    UdpSocket socket = UdpSocket::adopt(static_cast<std::intptr_t>(state.socket));
    std::string ignored;
    const std::optional<UdpEndpoint> server = UdpEndpoint::parse(host, 0, ignored);
    std::vector<std::uint8_t> packet{0, 5, 0, 0};  // ERROR, code 0 (not defined)
    for (const char c : Tftp_Stop_Text) packet.push_back(static_cast<std::uint8_t>(c));
    packet.push_back(0);
    std::vector<std::uint8_t> buffer(Device_Tftp_Block_Size + 4);
    const std::int64_t end = clock.milliseconds() + waitMs;
    std::vector<bool> readable;
    for (std::int64_t left = waitMs; left > 0; left = end - clock.milliseconds()) {
        UdpSocket::waitReadable({&socket}, static_cast<int>(std::min<std::int64_t>(left, 100)), readable);
        UdpEndpoint from;
        while (socket.receive(buffer, from)) {
            UdpEndpoint address = from;
            address.setPort(0);
            if (server && !address.sameAs(*server)) continue;
            socket.sendTo(packet, from);
            return;
        }
    }
}

std::size_t readChunk(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const std::size_t n = std::min(size * count, state.source->size() - state.offset);
    if (n > 0) std::memcpy(buffer, state.source->data() + state.offset, n);
    state.offset += n;
    return n;
}

std::size_t writeChunk(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    // A server that sends more than a file of that name may hold is stopped at
    // once (returning less than was given ends the transfer).
    if (state.sink->size() + size * count > state.sinkLimit) {
        state.tooLarge = true;
        return 0;
    }
    state.sink->insert(state.sink->end(), data, data + size * count);
    return size * count;
}

int onProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto& state = *static_cast<TransferState*>(user);
    if (state.stop && *state.stop && (*state.stop)()) {
        state.stopped = true;
        return 1;  // ends the transfer
    }
    const bool write = state.source != nullptr;
    const auto now = static_cast<std::uint64_t>(std::max<curl_off_t>(write ? upNow : downNow, 0));
    const auto total = static_cast<std::uint64_t>(std::max<curl_off_t>(write ? upTotal : downTotal, 0));
    const std::int64_t clock = state.clock->milliseconds();
    if (now != state.done) {
        state.done = now;
        state.lastMoveMs = clock;
        if (state.progress && *state.progress) (*state.progress)(*state.name, now, total);
    } else if (clock - state.lastMoveMs > state.silenceLimitMs) {
        state.silent = true;
        return 1;  // ends the transfer
    }
    return 0;
}

// libcurl reports the text of a TFTP error packet only among its own
// messages: "TFTP error: <text>".
int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    if (type != CURLINFO_TEXT) return 0;
    auto& state = *static_cast<TransferState*>(user);
    static constexpr std::string_view prefix = "TFTP error: ";
    std::string_view line(data, size);
    if (line.substr(0, prefix.size()) != prefix) return 0;
    line.remove_prefix(prefix.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    state.deviceError = std::string(line);
    return 0;
}

// Result codes libcurl gives for an error packet of the server.
bool isErrorPacketCode(CURLcode code) {
    switch (code) {
        case CURLE_TFTP_NOTFOUND:
        case CURLE_TFTP_PERM:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_TFTP_ILLEGAL:
        case CURLE_TFTP_UNKNOWNID:
        case CURLE_REMOTE_FILE_EXISTS:
        case CURLE_TFTP_NOSUCHUSER:
            return true;
        default:
            return false;
    }
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    ~EasyHandle() { release(); }
    void release() {
        if (handle) curl_easy_cleanup(handle);
        handle = nullptr;
    }
    EasyHandle() = default;
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
};

}  // namespace

CurlTftpLink::CurlTftpLink(std::string host, std::uint16_t port, CurlTftpOptions options)
    : host_(std::move(host)), port_(port), options_(options) {}

std::string CurlTftpLink::url(const std::string& name) const {
    const bool ipv6 = host_.find(':') != std::string::npos && host_.front() != '[';  // a name has no ':'
    return "tftp://" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_) + "/" + name;
}

LinkResult CurlTftpLink::send(UpdateStep, const std::vector<DeviceFile>& files, const TransferProgress& progress) {
    for (const DeviceFile& file : files) {
        LinkResult result = transfer(file.name, &file.bytes, nullptr, progress);
        if (!result.ok()) return result;
    }
    return {};
}

LinkResult CurlTftpLink::receive(UpdateStep, std::vector<DeviceFile>& files, const TransferProgress& progress) {
    for (DeviceFile& file : files) {
        std::vector<std::uint8_t> bytes;
        LinkResult result = transfer(file.name, nullptr, &bytes, progress);
        if (!result.ok()) return result;
        file.bytes = std::move(bytes);
    }
    return {};
}

LinkResult CurlTftpLink::transfer(const std::string& name, const Bytes* outgoing, Bytes* incoming,
                                  const TransferProgress& progress) const {
    const bool write = outgoing != nullptr;
    const std::string where = host_ + " port " + std::to_string(port_);
    if (!curlReady()) return {UpdaterExit::No_Answer, "libcurl cannot start"};
    EasyHandle easy;
    if (!easy.handle) return {UpdaterExit::No_Answer, "libcurl cannot start a transfer"};
    CURL* curl = easy.handle;

    TransferState state;
    state.name = &name;
    state.progress = &progress;
    state.source = outgoing;
    state.sink = incoming;
    state.sinkLimit = deviceFileLimit(name);
    SteadyClock steady;
    Clock& clock = options_.clock ? *options_.clock : steady;
    state.clock = &clock;
    state.silenceLimitMs = options_.answerTimeoutMs;
    state.stop = &options_.stop;
    if (state.progress && *state.progress) (*state.progress)(name, 0, write ? outgoing->size() : 0);

    char errorText[CURL_ERROR_SIZE] = {};
    const std::string address = url(name);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "tftp");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_TFTP));
#endif
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_TFTP_BLKSIZE, static_cast<long>(options_.blockSize));
    // Until the first answer the connect time-out counts; libcurl's TFTP
    // derives its repeat interval and count from it for the whole transfer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.answerTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.transferTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, onSocketOpened);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &state);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, onSocketClosing);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &state);
    if (write) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
        curl_easy_setopt(curl, CURLOPT_READDATA, &state);
        // Goes out as tsize: the device can refuse a wrong size before any data.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(outgoing->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeChunk);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    }

    const std::int64_t started = clock.milliseconds();
    state.lastMoveMs = started;
    const CURLcode code = curl_easy_perform(curl);
    const std::int64_t elapsedMs = clock.milliseconds() - started;

    const std::string action = std::string(write ? "writing " : "reading ") + name;
    if (state.stopped) {
        easy.release();  // libcurl closes its socket now, or has closed it
        abortTransfer(state, host_, options_.abortWaitMs, clock);
        return {UpdaterExit::Cancelled, action + " to " + where + " was broken off"};
    }
    if (code == CURLE_OK) return {};
    if (state.tooLarge) {
        return {UpdaterExit::Readback_Differs, action + ": the device sent more than the " +
                                                   std::to_string(state.sinkLimit) + " bytes a " + name +
                                                   " may hold"};
    }
    if (state.deviceError || isErrorPacketCode(code)) {
        std::string text = state.deviceError.value_or("");
        if (text.empty()) text = curl_easy_strerror(code);
        // A device that names the file in its reason does not get it named twice.
        if (const std::string named = name + ": "; text.rfind(named, 0) == 0) text.erase(0, named.size());
        return {UpdaterExit::Refused, "the device refused " + action + ": " + text};
    }
    if (code == CURLE_OPERATION_TIMEDOUT && elapsedMs >= options_.transferTimeoutMs) {
        return {UpdaterExit::No_Answer,
                action + " to " + where + " took longer than " + secondsText(options_.transferTimeoutMs)};
    }
    if (state.silent || code == CURLE_OPERATION_TIMEDOUT || code == CURLE_COULDNT_CONNECT || code == CURLE_SEND_ERROR ||
        code == CURLE_RECV_ERROR) {
        std::string reason = "no answer from " + where + " within " + secondsText(options_.answerTimeoutMs);
        const std::uint64_t moved = write ? state.done : incoming->size();
        if (moved > 0) {
            reason += " (" + action + ", after " + std::to_string(moved) +
                      (write ? " of " + std::to_string(outgoing->size()) : std::string()) + " bytes)";
        }
        return {UpdaterExit::No_Answer, reason};
    }
    std::string text = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    return {UpdaterExit::No_Answer, action + " over " + where + " failed: " + text};
}

}  // namespace raduvaviri

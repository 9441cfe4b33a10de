// The simulator's TFTP server against a client that sends anything: each input
// is a few packets (each a two-byte length, then its bytes), the first sent to
// the request port and the others to the port the server answered from. The
// server runs in this process on 127.0.0.1, with the simulated device behind
// it; it must hold every packet (AddressSanitizer and UndefinedBehaviorSanitizer
// watch it) and answer each request within a packet's size.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <memory>
#include <thread>

#include "fuzz_support.h"
#include "simulator/simulated_device.h"
#include "simulator/tftp_server.h"

namespace {

using namespace raduvaviri;

struct Served {
    SimulatedDevice device{fuzz::scratch() / "device"};
    TftpServer server;
    std::atomic<bool> stop{false};
    std::thread thread;

    Served() {
        TftpServerOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        // A client that goes quiet part way holds the only transfer briefly.
        options.timeoutMs = 20;
        options.retries = 1;
        options.maxFileSize = Device_Firmware_Limit;
        std::string error;
        fuzz::require(server.open(options, device, error), "the server opens on 127.0.0.1");
        thread = std::thread([this] { server.run(stop); });
    }
    ~Served() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

Served& served() {
    static Served* s = [] {
        auto* made = new Served();
        std::atexit([] {
            served().stop = true;
            if (served().thread.joinable()) served().thread.join();
        });
        return made;
    }();
    return *s;
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Served& s = served();
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in own = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own));
    timeval wait{0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    std::uint16_t to = s.server.port();
    std::size_t at = 0;
    for (int packets = 0; packets < 8 && at + 2 <= size; ++packets) {
        const std::size_t length = std::min<std::size_t>((data[at] << 8 | data[at + 1]) % 1600, size - at - 2);
        at += 2;
        const sockaddr_in target = loopback(to);
        ::sendto(fd, data + at, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        at += length;
        std::uint8_t answer[70000];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const auto n = ::recvfrom(fd, answer, sizeof(answer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n > 0) {
            fuzz::require(n >= 4, "every answer is a whole TFTP packet");
            to = ntohs(from.sin_port);
        }
    }
    ::close(fd);
    return 0;
}

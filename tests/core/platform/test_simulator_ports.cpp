#include <gtest/gtest.h>

// The registry of the simulators' pseudo-terminals, and the port list that
// offers them. POSIX only: on Windows nothing is registered.
#ifndef _WIN32

#include <cstdlib>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/simulator_ports.h"
#include "platform/system_port_enumerator.h"
#include "tests/core/update/update_test_support.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the test's time, or removes it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The id of a process that has ended.
long deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class SimulatorPorts : public testing::Test {
protected:
    fs::path port(const std::string& name) const { return folder_.write("dev/" + name, ""); }

    test::TemporaryFolder folder_{"simulator-ports"};
    fs::path runtime_ = [this] {
        fs::create_directories(folder_ / "run");
        return folder_ / "run";
    }();
    ScopedVariable xdg_{"XDG_RUNTIME_DIR", runtime_.string()};
    const long self_ = static_cast<long>(::getpid());
};

TEST_F(SimulatorPorts, RegisterListUnregister) {
    const std::string a = port("pts/3").string();
    const std::string b = port("pts/7").string();
    std::string error;
    ASSERT_TRUE(registerSimulatorPort(a, self_, &error)) << error;
    ASSERT_TRUE(registerSimulatorPort(b, self_, &error)) << error;
    EXPECT_EQ(listSimulatorPorts(), (std::vector<SimulatorPort>{{a, self_}, {b, self_}}));

    // In XDG_RUNTIME_DIR, in a folder for this user alone.
    const fs::path file = runtime_ / "raduvaviri" / "simulator-ports";
    EXPECT_EQ(simulatorPortsFile(), file);
    EXPECT_TRUE(fs::exists(file));
    struct stat info {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Registering again renews the entry instead of adding one.
    ASSERT_TRUE(registerSimulatorPort(a, self_, &error)) << error;
    EXPECT_EQ(listSimulatorPorts(), (std::vector<SimulatorPort>{{b, self_}, {a, self_}}));

    unregisterSimulatorPort(b);
    EXPECT_EQ(listSimulatorPorts(), (std::vector<SimulatorPort>{{a, self_}}));
    unregisterSimulatorPort(a);
    EXPECT_TRUE(listSimulatorPorts().empty());
}

TEST_F(SimulatorPorts, EntriesOfEndedSimulatorsAndOfMissingPathsAreLeftOut) {
    const std::string alive = port("pts/1").string();
    const std::string ofDead = port("pts/2").string();
    const std::string gone = port("pts/4").string();
    ASSERT_TRUE(registerSimulatorPort(ofDead, deadPid()));
    ASSERT_TRUE(registerSimulatorPort(gone, self_));
    fs::remove(gone);
    EXPECT_TRUE(listSimulatorPorts().empty());

    // The next change drops them from the file too; lines that are no entry are skipped.
    std::ofstream(simulatorPortsFile(), std::ios::app) << "garbage\n\t/dev/null\nx1\t/dev/null\n";
    ASSERT_TRUE(registerSimulatorPort(alive, self_));
    EXPECT_EQ(test::readText(simulatorPortsFile()), std::to_string(self_) + "\t" + alive + "\n");
}

// The list is a file anyone of this user's programs may write: entries whose
// path would split an updater's parameter text, and entries of process 1 or of
// another user's process (they would never expire), are left out.
TEST_F(SimulatorPorts, EntriesThatWouldSplitTheParameterTextOrNeverExpireAreLeftOut) {
    const std::string good = port("pts/5").string();
    const std::string blank = port("pts 6").string();
    const std::string quote = port("pts\"7").string();
    const std::string tab = port("pts\x01" "8").string();
    std::string error;
    EXPECT_FALSE(registerSimulatorPort(blank, self_, &error));
    EXPECT_NE(error.find("cannot be offered"), std::string::npos) << error;
    ASSERT_TRUE(registerSimulatorPort(good, self_, &error)) << error;
    std::vector<std::string> lines{std::to_string(self_) + "\t" + blank, std::to_string(self_) + "\t" + quote,
                                   std::to_string(self_) + "\t" + tab, "1\t" + good};
    pid_t other = -1;
    if (::geteuid() == 0) {
        // A process of another user, as root sees one: it says when it is one.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        other = ::fork();
        if (other == 0) {
            ::close(ready[0]);
            if (::setuid(65534) != 0) ::_exit(1);
            (void)!::write(ready[1], "u", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        lines.push_back(std::to_string(other) + "\t" + good);
    }
    {
        std::ofstream out(simulatorPortsFile(), std::ios::app);
        for (const std::string& line : lines) out << line << "\n";
    }
    EXPECT_EQ(listSimulatorPorts(), (std::vector<SimulatorPort>{{good, self_}}));
    if (other > 0) {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    }
}

TEST_F(SimulatorPorts, WithoutARuntimeFolderTheUsersFolderInTheTemporaryFolder) {
    const fs::path temporary = folder_ / "tmp";
    fs::create_directories(temporary);
    ScopedVariable tmpdir("TMPDIR", temporary.string());
    for (const std::optional<std::string>& runtime :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{(folder_ / "none").string()}}) {
        ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(simulatorPortsFile(), temporary / ("raduvaviri-" + std::to_string(::getuid())) / "simulator-ports");
    }
}

TEST_F(SimulatorPorts, AFolderThatIsNoFolderOfThisUserIsNotUsed) {
    // A link put where the folder goes: someone else's folder, as far as the registry knows.
    fs::create_directories(folder_ / "elsewhere");
    fs::create_directory_symlink(folder_ / "elsewhere", runtime_ / "raduvaviri");
    std::string error;
    EXPECT_TRUE(simulatorPortsFile(&error).empty());
    EXPECT_NE(error.find("not a folder of this user"), std::string::npos) << error;
    EXPECT_FALSE(registerSimulatorPort(port("pts/1").string(), self_, &error));
    EXPECT_TRUE(listSimulatorPorts().empty());
    EXPECT_TRUE(fs::is_empty(folder_ / "elsewhere"));
}

TEST_F(SimulatorPorts, ThePortListOffersThemAfterTheRealPortsWithALabel) {
    port("ttyUSB0");
    port("ttyS1");
    const std::string pts = port("pts/3").string();
    ASSERT_TRUE(registerSimulatorPort(pts, self_));
    // Outside the device folder: a port that cannot be named from it.
    ASSERT_TRUE(registerSimulatorPort(folder_.write("other/pts/5", "").string(), self_));

    SystemPortEnumerator enumerator(folder_ / "dev");
    EXPECT_EQ(enumerator.ports(), (std::vector<std::string>{"ttyS1", "ttyUSB0", "pts/3"}));
    EXPECT_EQ(enumerator.label("pts/3"), "pts/3 (Raduvaviri simulator)");
    EXPECT_EQ(enumerator.label("ttyS1"), "ttyS1");

    unregisterSimulatorPort(pts);
    EXPECT_EQ(enumerator.ports(), (std::vector<std::string>{"ttyS1", "ttyUSB0"}));
    EXPECT_EQ(enumerator.label("pts/3"), "pts/3");
}

}  // namespace

#endif

/*
 * Checks how one command-line text is split into arguments. A table of quoting and backslash cases
 * fixes the rules, and then the texts that serialParameterText and tcpParameterText build are
 * split and compared with the arguments expected. Their folders contain blanks, so the quoting on
 * one side has to suit the splitting on the other.
 */
#include <gtest/gtest.h>

#include "update/command_line_arguments.h"
#include "update/updater_command_line.h"

using namespace raduvaviri;

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, ReadsLikeTheWindowsRuntime) {
    struct Case {
        const char* text;
        Args arguments;
    };
    // Backslashes count only in front of a quote. An even run is halved and the quote groups; an
    // odd run is halved, rounding down, and the quote is literal. Three backslashes and a quote
    // thus give one backslash and a quote.
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b\t c", {"a", "b", "c"}},
        {"  a  ", {"a"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"/conf/PROJECTS/Plant_A/bin/\"", {"/conf/PROJECTS/Plant_A/bin/"}},
        {"ab\"cd ef\"gh", {"abcd efgh"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"a\"\"b\"", {"a\"b"}},                // a pair of quotes inside quotes is one quote
        {"C:\\Conf\\MASTER", {"C:\\Conf\\MASTER"}},  // backslashes are literal
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},                    // \" is a literal quote
        {"a\\\\\"b c\"", {"a\\b c"}},            // \\" is a backslash and a quote that groups
        {"a\\\\\\\"b", {"a\\\"b"}},              // \\\" is a backslash and a literal quote
        {"\"C:\\Conf\\bin\\\"", {"C:\\Conf\\bin\""}},  // a Windows folder's closing \" keeps its quote
        {"\"C:\\a b\\bin\\\\\"", {"C:\\a b\\bin\\"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"tr\\", {"tr\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommandLine(c.text), c.arguments);
    }
}

TEST(SplitCommandLine, LinuxParameterTextsGiveTheUpdaterArguments) {
    const std::string master = "/home/user/Raduvaviri Conf/MASTER";
    const std::string project = "/home/user/Raduvaviri Conf/PROJECTS/Plant A";
    EXPECT_EQ(splitCommandLine(serialParameterText("ttyUSB0", 0, true, master, project, Linux_Updater_Style)),
              (Args{"/dev/ttyUSB0", "FW", "FR", "PW", "PR", master + "/sim43916.sim", project + "/bin/"}));
    // The port 2007 is added without being passed in, and the address keeps its leading zeros. The
    // last argument here is the file bank2.bin, where the serial form gives the bin folder.
    EXPECT_EQ(splitCommandLine(tcpParameterText("192.168.002.205", 2, false, master, project, Linux_Updater_Style)),
              (Args{"192.168.002.205", "2007", "NO", "NO", "PW", "NO", master + "/sim43916K.sim",
                    project + "/bin/bank2.bin"}));
}

}  // namespace

// raduvaviri-cli diff end to end: the built program compares projects, bin
// folders and images, and exits 0 when they build the same images.
#include <functional>

#include "../image/image_round_trip_support.h"
#include "tool_run.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// RADUVAVIRI_CLI names the built program, so the tests below judge it only by what a ToolRun
// holds: its exit code, out and err.
ToolRun runCli(const std::vector<std::string>& args) { return runTool(RADUVAVIRI_CLI, args); }

// One way in which B may differ from A. Both sides start as smallProject() and only B is changed,
// so in a line such as "10 -> 20" the left value is the one smallProject() holds.
struct DiffCase {
    std::string name;
    std::function<void(ProjectRecipe&)> change;  // of B
    // Compared as one text, so the order of the lines counts, and a line too many fails the case
    // as surely as a missing one.
    std::vector<std::string> lines;              // the whole output
    // 1 means that differences were found. A case that expects equal images has to give 0 itself,
    // as the first one does.
    int exitCode = 1;
};

// A reference into the recipe's own table, which must have a first row. Assigning through it
// changes B; a push_back on the same table can leave it dangling, so fetch it again afterwards.
FrameRow& r1(ProjectRecipe& p) { return p.receive[0]; }
FrameRow& t1(ProjectRecipe& p) { return p.transmit[0]; }

// The start of a line about one field of the first receive rule. Rules of A and B are paired by
// identifier and identifier length, so both stand in the text.
const std::string R1 = "receive rule 0x181 (11 bits): ";

std::vector<DiffCase> diffCases() {
    using RF = std::string;
    // Since identifier and length pair the rules, a change to either is expected as one rule gone
    // and one new: 386 is 0x182, so 0x181 is only in A and 0x182 only in B. A change to another
    // field keeps the pair and gives an "old -> new" line.
    return {
        {"spelling_mnemonic_and_disabled_rules_do_not_count",
         [](ProjectRecipe& p) {
             // The identifier keeps its value 0x181 (385) and only its spelling is set here. In
             // the same way "$5" stands for the node 5 that the node_address case shows for A.
             r1(p)[RuleField::CobID] = "0x181";
             r1(p)[ReceiveField::Mnemonic] = "Other text";
             p.general->Net_Dev_Id = "$5";
             p.transmit.push_back(transmitRow("600", "2.0A (11 bits)", "x", "Y", "Y", "", {}, "", "N"));
         },
         {"A and B build the same images"}, 0},
        {"can_baudrate", [](ProjectRecipe& p) { p.general->Can_Baud = 6; }, {"CAN Baudrate: 250K -> 500K"}},
        {"can_type", [](ProjectRecipe& p) { p.general->CAN_Type = 1; },
         {"CAN Type: CAN 2.0A (CobID 11 bits) -> CAN 2.0B (CobID 29 bits)"}},
        {"time_out", [](ProjectRecipe& p) { p.general->TimeOut_Data = "20"; }, {"CAN TimeOut (s): 10 -> 20"}},
        {"send_type_and_period",
         [](ProjectRecipe& p) {
             // Two general parameters change, and each gets a line of its own.
             p.general->How_Send = 1;
             p.general->Delay_Send = "250";
         },
         {"CAN Send Type: On Data Change -> On Timer", "CAN On Timer Time (ms): 1000 -> 250"}},
        {"node_address", [](ProjectRecipe& p) { p.general->Net_Dev_Id = "6"; }, {"DeviceNet Slave ID Device: 5 -> 6"}},
        {"devicenet_baudrate", [](ProjectRecipe& p) { p.general->Net_Baud = 2; },
         {"DeviceNet Slave Baudrate: 250K -> 500K"}},
        {"bytes_in", [](ProjectRecipe& p) { p.general->Net_In = "20"; }, {"DeviceNet Slave Number Byte IN: 16 -> 20"}},
        {"ip_address", [](ProjectRecipe& p) { p.general->Ethernet_IP[3] = "11"; },
         {"Ethernet IP ADDRESS: 192.168.0.10 -> 192.168.0.11"}},
        {"gateway_in_use", [](ProjectRecipe& p) { p.general->Ethernet_En_GAT = true; },
         {"Ethernet GATEWAY: not in use -> 192.168.0.1"}},
        {"dimension_and_a_byte",
         [](ProjectRecipe& p) {
             r1(p)[RuleField::Dimension] = "3";
             // byteField counts the data bytes from 1, so 3 is the Byte3 of the expected line.
             r1(p)[byteField(FrameTableKind::Receive, 3)] = "5";
         },
         {R1 + "Dimension 2 -> 3", R1 + "Byte3 None -> 5"}},
        {"cob_id_changed_is_removed_and_added", [](ProjectRecipe& p) { r1(p)[RuleField::CobID] = "386"; },
         {"receive rule 0x181 (11 bits): only in A", "receive rule 0x182 (11 bits): only in B"}},
        {"identifier_length_changed_is_removed_and_added",
         [](ProjectRecipe& p) { t1(p)[RuleField::Type] = RF(Type_29_Bits); },
         {"transmit rule 0x201 (11 bits): only in A", "transmit rule 0x201 (29 bits): only in B"}},
        {"delete", [](ProjectRecipe& p) { r1(p)[ReceiveField::Delete] = "Y"; }, {R1 + "Delete N -> Y"}},
        {"rule_time_out", [](ProjectRecipe& p) { r1(p)[ReceiveField::TimeOut] = "600"; }, {R1 + "TimeOut 500 -> 600"}},
        {"on_timer_and_time",
         [](ProjectRecipe& p) {
             // A has the timer off but still holds Time 100, and the expected lines show that 100:
             // the time is compared whether or not OnTimer is Y.
             t1(p)[TransmitField::OnTimer] = "Y";
             t1(p)[TransmitField::Time] = "250";
         },
         {"transmit rule 0x201 (11 bits): OnTimer N -> Y", "transmit rule 0x201 (11 bits): Time 100 -> 250"}},
        {"byte_unmapped", [](ProjectRecipe& p) { r1(p)[byteField(FrameTableKind::Receive, 2)] = "None"; },
         {R1 + "Byte2 1 -> None"}},
        {"byte_beyond_dimension_reaches_bank_bin",
         [](ProjectRecipe& p) { r1(p)[byteField(FrameTableKind::Receive, 5)] = "9"; }, {R1 + "Byte5 None -> 9"}},
        {"order", [](ProjectRecipe& p) { std::swap(p.receive[0], p.receive[1]); },
         {"receive rules: the rules of both stand in another order"}},
        {"rule_disabled", [](ProjectRecipe& p) { p.receive[1][RuleField::Enable] = "N"; },
         {"receive rule 0x18FF0001 (29 bits): only in A"}},
        {"rule_added",
         [](ProjectRecipe& p) { p.transmit.push_back(transmitRow("0x1FFFFFFF", "2.0B (29 bits)", "0", "Y", "N", "0")); },
         {"transmit rule 0x1FFFFFFF (29 bits): only in B"}},
        {"no_pargen",
         [](ProjectRecipe& p) {
             // Without general parameters some values are reported as "none (no ParGen.xml)",
             // while the node and the byte counts fall to 0 and the IP address to 192.168.2.205.
             // The expected lines also fix the order of the output: general parameters, then rules
             // held by one side, then changed fields.
             p.general.reset();
             for (FrameRow& r : p.receive) r[byteField(FrameTableKind::Receive, 1)] = "None";
             // Drops the rule 0x18FF0001, whose Byte1 was cleared just above, so it appears only
             // as missing from B and gives no line for Byte1.
             p.receive.pop_back();
         },
         {"CAN Type: CAN 2.0A (CobID 11 bits) -> none (no ParGen.xml)",
          "CAN TimeOut (s): 10 -> none (no ParGen.xml)", "CAN Send Type: On Data Change -> none (no ParGen.xml)",
          "CAN On Timer Time (ms): 1000 -> none (no ParGen.xml)", "DeviceNet Slave ID Device: 5 -> 0",
          "DeviceNet Slave Number Byte IN: 16 -> 0", "DeviceNet Slave Number Byte Out: 8 -> 0",
          "Ethernet IP ADDRESS: 192.168.0.10 -> 192.168.2.205", "receive rule 0x18FF0001 (29 bits): only in A",
          R1 + "Byte1 0 -> None"}},
    };
}

// The last line ends with a line break too, as in the program's output; an empty list gives an
// empty text.
std::string linesOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class CliDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(CliDiff, PrintsEachDifferenceAndExitsByThem) {
    const DiffCase& c = GetParam();
    // A fresh recipe for this case. A is written from a second call of smallProject(), so the
    // change cannot reach it.
    ProjectRecipe changed = smallProject();
    c.change(changed);
    TempProject a(documentsOf(smallProject()));
    TempProject b(documentsOf(changed));
    const ToolRun run = runCli({"diff", pathText(a.dir()), pathText(b.dir())});
    // On a wrong exit code the program's own message is shown, which tells a refusal (2) from an
    // unexpected result of the comparison.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, linesOf(c.lines));
    // Differences are a result and not an error: they go to the output, even with exit code 1.
    EXPECT_EQ(run.err, "");
    // Nothing is written into a project folder that is compared.
    EXPECT_FALSE(fs::exists(a.dir() / "bin"));
}

// The prefix gives these tests the suite name Changes/CliDiff, apart from the plain TEST(CliDiff,
// ...) ones; googletest wants a single fixture class for a suite name. The case name becomes part
// of the test's name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, CliDiff, ::testing::ValuesIn(diffCases()),
                         [](const auto& info) { return info.param.name; });

// The sides may be project folders, bin folders or bank2.bin files; without
// bank.bin only bank2.bin is compared, and a note says so.
TEST(CliDiff, ProjectsBinFoldersAndImagesCompareAlike) {
    ProjectRecipe changed = smallProject();
    changed.general->Can_Baud = 6;
    changed.receive[0][ReceiveField::Delete] = "Y";  // held by bank.bin only
    TempProject a(documentsOf(smallProject()));
    TempProject b(documentsOf(changed));
    // The loop below reads B's images, so they must exist first. A is not built by hand; its side
    // is given as a project folder.
    ASSERT_EQ(runCli({"build", pathText(b.dir())}).exitCode, 0);
    const fs::path bBin = b.dir() / "bin";
    const std::string both = linesOf({"CAN Baudrate: 250K -> 500K", R1 + "Delete N -> Y"});
    // Naming either image is expected to bring in the other one beside it: the output for
    // bank2.bin also has the Delete line, which only bank.bin can supply.
    for (const fs::path& side : {bBin, bBin / "bank2.bin", bBin / "bank.bin"}) {
        const ToolRun run = runCli({"diff", pathText(a.dir()), pathText(side)});
        EXPECT_EQ(run.exitCode, 1) << pathText(side) << run.err;
        EXPECT_EQ(run.out, both) << pathText(side);
    }
    // bank2.bin alone: Delete is not held there, the bit rate is.
    TempFolder alone;
    // Copied to a folder of its own, since beside bank.bin it would be compared together with it.
    fs::copy_file(bBin / "bank2.bin", alone.path() / "bank2.bin");
    const ToolRun run = runCli({"diff", pathText(a.dir()), pathText(alone.path() / "bank2.bin")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("note: only A has a bank.bin: bank2.bin alone is compared"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CAN Baudrate: 250K -> 500K\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(R1 + "Delete"), std::string::npos) << run.out;
    // The same images compare equal, whatever holds them.
    const ToolRun same = runCli({"diff", pathText(bBin), pathText(b.dir())});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "A and B build the same images\n");
}

bool pythonAvailable() {
#ifdef _WIN32
    return false;  // the check below is written for a POSIX shell
#else
    // The shell's status is 0 only if python3 was found and could import json; a missing program
    // gives another status.
    return std::system("python3 -c \"import json\" >/dev/null 2>&1") == 0;
#endif
}

// Three changes for three shapes of the JSON: a general parameter, a changed field of a paired
// rule, and a rule whose new identifier makes it one removed and one added.
TEST(CliDiff, JsonHoldsTheSameDifferences) {
    ProjectRecipe changed = smallProject();
    changed.general->Ethernet_En_GAT = true;
    changed.receive[0][RuleField::Dimension] = "3";
    // Only the number changes, so both entries stay extended. The JSON writes identifiers in
    // decimal: 0x18FF0001 is 419364865 and 0x181 is 385.
    changed.receive[1][RuleField::CobID] = "7";
    TempProject a(documentsOf(smallProject()));
    TempProject b(documentsOf(changed));
    const ToolRun run = runCli({"diff", "--json", pathText(a.dir()), pathText(b.dir())});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    for (const char* part :
         {"{\"same_images\":false,\"bank_compared\":true,\"general\":[{\"element\":\"Ethernet_GAT1 to Ethernet_GAT4\","
          "\"parameter\":\"Ethernet GATEWAY\",\"a\":\"not in use\",\"b\":\"192.168.0.1\"}]",
          "\"receive\":{\"only_a\":[{\"cobid\":419364865,\"extended\":true}],\"only_b\":[{\"cobid\":7,\"extended\":true}],"
          "\"changed\":[{\"cobid\":385,\"extended\":false,\"fields\":[{\"field\":\"Dim\",\"header\":\"Dimension\","
          "\"a\":\"2\",\"b\":\"3\"}]}],\"order_differs\":false}"}) {
        // A search for parts, so text outside the two parts is not checked here.
        EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
    }
    // Stands after the text checks, so these count on a machine without Python as well. The skip
    // leaves the test at this point.
    if (!pythonAvailable()) GTEST_SKIP() << "python3 is not available to parse the JSON";
    TempFolder folder;
    writeText(folder.path() / "diff.json", run.out);
    // The script stands in double quotes for the shell, so its Python strings use single ones.
    // Text that is not JSON, or a failed assert, makes Python exit with a status other than 0.
    const std::string check = "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                              "assert d['same_images'] is False and len(d['general']) == 1 and "
                              "d['receive']['changed'][0]['fields'][0]['b'] == '3'\" " +
                              shellQuoted(pathText(folder.path() / "diff.json"));
    EXPECT_EQ(std::system(check.c_str()), 0) << run.out;
}

TEST(CliDiff, UnreadableSidesAndWrongArgumentsExitWithTwo) {
    TempProject good(documentsOf(smallProject()));
    // The element is opened and not closed, so the document is not well-formed XML.
    TempProject malformed(Documents{parGen("<Can_Baud>"), {}, {}, {}, {}});
    TempFolder images;
    // One byte short of the 34816 that an image may have, to show that a file only slightly too
    // short is refused.
    writeText(images.path() / "bank2.bin", std::string(34815, '\0'));
    writeText(images.path() / "big.bin", std::string(40000, '\0'));
    const std::string goodDir = pathText(good.dir());
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"diff", goodDir}, "diff takes two arguments, A and B"},
        {{"diff", goodDir, goodDir, goodDir}, "diff takes two arguments, A and B"},
        {{"diff", "--project", "x", goodDir, goodDir}, "unknown option \"--project\""},
        {{"diff", goodDir, "/nonexistent/raduvaviri/side"}, "\"/nonexistent/raduvaviri/side\" is neither a folder nor a file"},
        {{"diff", pathText(malformed.dir()), goodDir}, "ParGen.xml"},
        {{"diff", goodDir, pathText(images.path())}, "bank2.bin\": the file is 34815 bytes long"},
        {{"diff", goodDir, pathText(images.path() / "big.bin")}, "is 40000 bytes long; an image is at most 34816 bytes"},
    };
    for (const auto& [args, part] : cases) {
        const ToolRun run = runCli(args);
        // 2 keeps "could not compare" apart from 1, "compared and different", so a script can tell
        // them apart by the exit code.
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        // A refused comparison prints no partial result.
        EXPECT_EQ(run.out, "");
    }
    const ToolRun help = runCli({"--help"});
    EXPECT_NE(help.out.find("diff [--json] A B"), std::string::npos) << help.out;
}

}  // namespace

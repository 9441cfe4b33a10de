// Images read back into a project: the project builds the same images again,
// byte for byte, and its documents say nothing the images do not hold.
#include <chrono>

#include "image/image_comparison.h"
#include "image_round_trip_support.h"
#include "model/frame_table.h"
#include "texts/text_table.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// An empty error means that both builds and the reading between them went through. After an early
// return the later members are still in their default state, so error must be looked at first.
struct RoundTrip {
    Images first;
    // Decoded from the first images; the random test compares it with what the second images
    // decode to.
    std::unique_ptr<ImageProject> images = std::make_unique<ImageProject>();
    Images second;
    ProjectFromImages project;
    std::string error;
};

// Builds the recipe, reads its images back (bank2.bin alone or both), builds the
// project that gives and compares.
RoundTrip roundTrip(const Documents& documents, bool withBank, ImageBuilder& builder, TempProject& folder) {
    // The folder and the builder come from the caller, so a loop can use one of each for many
    // projects.
    RoundTrip r;
    folder.write(documents);
    // Kept here because the second build goes through the same folder and builder.
    r.first = buildImagesOf(folder, builder);
    if (!r.first.ok) {
        r.error = "the project does not build: " + r.first.error;
        return r;
    }
    if (!readImages(r.first, withBank, *r.images, r.error)) return r;
    r.project = projectFromImages(*r.images, TextTable());
    // Must come before the second build, which is to read the decoded documents and not the
    // recipe's.
    folder.write(documentsOf(r.project));
    r.second = buildImagesOf(folder, builder);
    if (!r.second.ok) r.error = "the decoded project does not build: " + r.second.error;
    return r;
}

::testing::AssertionResult sameImages(const RoundTrip& r, bool withBank) {
    // Comes first: after a failed step the second images were not built, and a byte comparison
    // would hide the real reason.
    if (!r.error.empty()) return ::testing::AssertionFailure() << r.error;
    if (auto same = sameBytes(r.second.bank2, r.first.bank2); !same) return same << " (bank2.bin)";
    // bank.bin holds values that bank2.bin lacks, such as CAN_Type. A project decoded from
    // bank2.bin alone falls back to defaults for them, so its bank.bin may rightly differ.
    if (withBank) {
        if (auto same = sameBytes(r.second.bank, r.first.bank); !same) return same << " (bank.bin)";
    }
    return ::testing::AssertionSuccess();
}

// Net_In and Net_Out are 40, so positions 0 to 39 lie within them; the cases below keep the
// positions inside the data length in that range.
GeneralParameters general(int hardware, int canType, int howSend, const std::string& delay = "1000") {
    GeneralParameters g;
    g.Hardware_Type = hardware;
    g.CAN_Type = canType;
    g.How_Send = howSend;
    g.Delay_Send = delay;
    g.Net_In = "40";
    g.Net_Out = "40";
    return g;
}

// Gives eight entries whatever dim is: dim 3 and first 3 give "3", "4", "5" and five times "None";
// dim 0 gives eight times "None".
std::vector<std::string> positionsUpTo(int dim, int first) {
    std::vector<std::string> out;
    for (int k = 0; k < 8; ++k) out.push_back(k < dim ? std::to_string(first + k) : "None");
    return out;
}

struct RoundTripCase {
    std::string name;
    ProjectRecipe recipe;
};

std::vector<RoundTripCase> roundTripCases() {
    std::vector<RoundTripCase> cases;
    // Every data length on both hardware types and both identifier lengths.
    for (int hardware : {0, 1}) {
        for (bool extended : {false, true}) {
            ProjectRecipe p;
            // How_Send follows the hardware type, so both of its values are covered without
            // doubling the cases.
            p.general = general(hardware, extended ? 1 : 0, hardware);
            for (int dim = 0; dim <= 8; ++dim) {
                const std::string type(extended ? Type_29_Bits : Type_11_Bits);
                // Adding dim keeps the COB-IDs of a table distinct. For dim 3 the short form is
                // 0x103, written as 259; the long form lies far beyond 11 bits.
                const std::string id = std::to_string(extended ? 0x18FF0000 + dim : 0x100 + dim);
                // The positions start at dim, so dim 8 writes 8 to 15.
                p.receive.push_back(receiveRow(id, type, std::to_string(dim), dim % 2 ? "Y" : "N",
                                               std::to_string(dim * 250), positionsUpTo(dim, dim)));
                // Testing dim by 2 and by 3 gives the four combinations of the two flags within
                // dims 0 to 3: N N, Y Y, N Y, Y N. The positions end at 29: dim 8 takes 22 to 29.
                p.transmit.push_back(transmitRow(id, type, std::to_string(dim), dim % 2 ? "Y" : "N",
                                                 dim % 3 ? "Y" : "N", std::to_string(dim * 100),
                                                 positionsUpTo(dim, 30 - dim)));
            }
            cases.push_back({"hardware" + std::to_string(hardware) + (extended ? "_29bit" : "_11bit"), p});
        }
    }
    ProjectRecipe none;
    none.general = general(1, 0, 0);
    // Positions stand between "None" bytes, so the gaps must come back in their places; the
    // transmit rule below has no position at all.
    none.receive.push_back(receiveRow("1", "2.0A (11 bits)", "8", "N", "0", {"None", "3", "None", "None", "7"}));
    none.transmit.push_back(transmitRow("2", "2.0A (11 bits)", "4", "N", "N", "0", {"None", "None", "None", "None"}));
    cases.push_back({"none_bytes", none});

    ProjectRecipe timers;
    // 65535 is the largest value 16 bits can hold, while the 100000000 of the rules below needs 27
    // bits. Times of 0 and 1 cover the low end.
    timers.general = general(1, 0, 1, "65535");
    timers.receive.push_back(receiveRow("10", "2.0A (11 bits)", "1", "Y", "100000000", {"0"}));
    timers.receive.push_back(receiveRow("11", "2.0A (11 bits)", "1", "N", "0", {"1"}));
    timers.transmit.push_back(transmitRow("20", "2.0A (11 bits)", "1", "N", "Y", "100000000", {"2"}));
    timers.transmit.push_back(transmitRow("21", "2.0A (11 bits)", "1", "Y", "Y", "1", {"3"}));
    timers.transmit.push_back(transmitRow("22", "2.0A (11 bits)", "1", "N", "N", "0", {"4"}));
    cases.push_back({"timers_and_time_outs", timers});

    ProjectRecipe beyond;  // Byte fields past the data length: kept by bank.bin only
    beyond.general = general(0, 0, 0);
    // Dim is 2, so 300 is accepted although Net_Out is 40. 65534 is one below the value that means
    // none and must come back as a number.
    beyond.receive.push_back(receiveRow("5", "2.0A (11 bits)", "2", "Y", "0", {"1", "2", "300", "", "None", "65534"}));
    cases.push_back({"bytes_beyond_dimension", beyond});

    ProjectRecipe noParGen;  // no ParGen.xml: bank.bin has no general section
    noParGen.general.reset();
    // The COB-IDs are the highest of 11 and of 29 bits, written in the two hexadecimal forms.
    // Without a general document position 454 is accepted.
    noParGen.receive.push_back(receiveRow("0x7FF", "2.0A (11 bits)", "3", "Y", "0", {"454", "None", "0"}));
    noParGen.transmit.push_back(transmitRow("$1FFFFFFF", "2.0B (29 bits)", "1", "Y", "N", "5", {"7"}));
    cases.push_back({"no_pargen", noParGen});

    ProjectRecipe lists;  // lists without a selection, the gateway in use, an empty project
    lists.general = general(1, -1, -1);
    // -1 stands for a list in which nothing is selected, and must survive the images as such.
    lists.general->Can_Baud = -1;
    lists.general->Net_Baud = -1;
    lists.general->Ethernet_En_GAT = true;
    lists.general->Ethernet_GAT = {"10", "0", "0", "254"};
    cases.push_back({"no_selection_and_gateway", lists});

    ProjectRecipe full;  // both tables full: 1024 entries
    full.general = general(1, 1, 1);
    for (int i = 0; i < Frame_Table_Rows; ++i) {
        // i % 40 keeps the position below the 40 bytes of Net_Out.
        full.receive.push_back(receiveRow(std::to_string(i), "2.0A (11 bits)", "1", "N", "0", {std::to_string(i % 40)}));
        full.transmit.push_back(transmitRow(std::to_string(i), "2.0B (29 bits)", "1", "Y", "N", "0", {"None"}));
    }
    cases.push_back({"both_tables_full", full});
    return cases;
}

class ImagesToProject : public ::testing::TestWithParam<std::tuple<RoundTripCase, bool>> {};

TEST_P(ImagesToProject, BuildsTheSameImagesAgain) {
    const auto& [c, withBank] = GetParam();
    auto builder = std::make_unique<ImageBuilder>();
    TempProject folder;
    const RoundTrip r = roundTrip(documentsOf(c.recipe), withBank, *builder, folder);
    EXPECT_TRUE(sameImages(r, withBank));
}

// Combine with Bool runs each recipe twice, once from bank2.bin alone and once from both images.
// The suffix keeps the two test names apart.
INSTANTIATE_TEST_SUITE_P(Projects, ImagesToProject,
                         ::testing::Combine(::testing::ValuesIn(roundTripCases()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_both" : "_bank2");
                         });

// What the images do not hold: the documents state the defaults, never a guess, and the notes say so.
TEST(ImagesToProject, WhatTheImagesDoNotHoldIsNamedAndNotInvented) {
    Documents d;
    d.parGen = parGen("<Hardware_Type>1</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>1</CAN_Type>"
                      "<How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Baud>2</Net_Baud>"
                      "<Net_Dev_Id>0x05</Net_Dev_Id><Net_Out>8</Net_Out><Ethernet_En_GAT>0</Ethernet_En_GAT>");
    // The first rule is disabled, so its Dim of "x" does not stop the build. The second uses other
    // spellings on purpose of the test: hexadecimal numbers, a lower-case "y" and an escaped "&".
    d.receiveFrame = receiveFrame(
        "<row Enable=\"N\" COBID=\"1\" Dim=\"x\" Mnemonic=\"Off\"/>"
        "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0B (29 bits)\" Dim=\"2\" Delete=\"y\" TimeOut=\"500\" "
        "Byte1=\"0\" Byte2=\"$1\" Byte3=\"4\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" "
        "Byte8=\"None\" Mnemonic=\"Boiler &amp; pump\"/>");
    // The first info row belongs to the disabled rule and keeps the second one paired with the
    // enabled rule. Its 4 for B3 lies beyond Dim 2, so it comes back from bank.bin but not from
    // bank2.bin.
    d.receiveInfo = receiveInfo(infoRow("65535") + infoRow("0", "1", "4"));
    for (bool withBank : {false, true}) {
        SCOPED_TRACE(withBank ? "both images" : "bank2.bin alone");
        auto builder = std::make_unique<ImageBuilder>();
        TempProject folder;
        const RoundTrip r = roundTrip(d, withBank, *builder, folder);
        ASSERT_TRUE(sameImages(r, withBank));
        const ProjectFromImages& p = r.project;
        // The parGen lookups below dereference this optional.
        ASSERT_TRUE(p.parGen);
        // One enabled rule, in decimal, without its Mnemonic.
        EXPECT_NE(p.receiveFrame.find("<row Enable=\"Y\" COBID=\"385\" CAN_Type=\"2.0B (29 bits)\" Dim=\"2\" Delete=\"" +
                                      std::string(withBank ? "Y" : "N") + "\" TimeOut=\"500\" Byte1=\"0\" Byte2=\"1\" Byte3=\"" +
                                      (withBank ? "4" : "None") + "\""),
                  std::string::npos)
            << p.receiveFrame;
        // The empty Mnemonic is followed directly by the closing tag, so the enabled rule is the
        // last row; the lookups below show that neither original Mnemonic came through.
        EXPECT_NE(p.receiveFrame.find("Mnemonic=\"\"/></Receive_Frames>"), std::string::npos) << p.receiveFrame;
        EXPECT_EQ(p.receiveFrame.find("Off"), std::string::npos);
        EXPECT_EQ(p.receiveFrame.find("pump"), std::string::npos);
        EXPECT_NE(p.parGen->find("<Net_Dev_Id>5</Net_Dev_Id>"), std::string::npos);
        // Written as 1, Hardware_Type comes back as 0 when both images are read. The images are
        // still the same, and a note must mention the hardware type.
        EXPECT_NE(p.parGen->find(withBank ? "<Hardware_Type>0<" : "<Hardware_Type>1<"), std::string::npos);
        // CAN_Type is held by bank.bin only; bank2.bin alone gives the default.
        EXPECT_NE(p.parGen->find(withBank ? "<CAN_Type>1<" : "<CAN_Type>0<"), std::string::npos) << *p.parGen;
        EXPECT_NE(p.parGen->find("<Ethernet_En_GAT>0<"), std::string::npos);

        std::string notes;
        // Joined into one text, so an expected word may stand in whichever note.
        for (const std::string& n : p.notes) notes += n + "\n";
        for (const char* expected : {"disabled rules", "Mnemonic", "decimal", "hardware type", "gateway"}) {
            EXPECT_NE(notes.find(expected), std::string::npos) << expected << " in\n" << notes;
        }
        // Holds in both directions: the note about Delete must be there for bank2.bin alone and
        // must be absent when bank.bin supplied the value.
        EXPECT_EQ(notes.find("Delete is \"N\"") != std::string::npos, !withBank) << notes;
    }
}

TEST(ImagesToProject, ProjectWithoutParGenComesBackWithoutIt) {
    Documents d;
    // The row has no Enable attribute, and its position 400 is matched by the info row below.
    d.sendFrame = sendFrame("<row COBID=\"7\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" OnChange=\"Y\" OnTimer=\"N\" "
                            "Time=\"9\" Byte1=\"400\" Byte2=\"None\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" "
                            "Byte6=\"None\" Byte7=\"None\" Byte8=\"None\"/>");
    d.sendInfo = sendInfo(infoRow("400"));
    for (bool withBank : {false, true}) {
        auto builder = std::make_unique<ImageBuilder>();
        TempProject folder;
        const RoundTrip r = roundTrip(d, withBank, *builder, folder);
        ASSERT_TRUE(sameImages(r, withBank));
        EXPECT_FALSE(r.project.parGen);
    }
}

// A thousand and more projects as the editors save them: each builds again to the
// same images from bank2.bin alone and from both, and compares equal to itself.
TEST(ImagesToProject, RandomProjectsBuildTheSameImagesAgain) {
    constexpr int Projects = 1200;
    auto builder = std::make_unique<ImageBuilder>();
    TempProject folder;
    // The fixed seed makes the project number in a failure message point to the same project on
    // the next run.
    RandomProject random(20270102);
    for (int i = 0; i < Projects; ++i) {
        const ProjectRecipe recipe = random.next();
        // Even projects are read from both images and odd ones from bank2.bin alone, 600 of each.
        const bool withBank = i % 2 == 0;
        const RoundTrip r = roundTrip(documentsOf(recipe), withBank, *builder, folder);
        ASSERT_TRUE(sameImages(r, withBank)) << "project " << i << (withBank ? ", both images" : ", bank2.bin");
        // A new object for each project, so nothing read for the one before can stay in it.
        auto again = std::make_unique<ImageProject>();
        std::string error;
        ASSERT_TRUE(readImages(r.second, withBank, *again, error)) << error;
        const ImageComparison c = compareImageProjects(*r.images, *again);
        // The bytes are known to be equal here, so a difference listed for the general part or
        // either table would come from the reading or the comparison.
        ASSERT_TRUE(c.sameImages && c.general.empty() && c.receive.empty() && c.transmit.empty()) << "project " << i;
    }
}

}  // namespace

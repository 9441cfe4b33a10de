// "Update Device" end to end in the core: build both images and write them, or write nothing.
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// Throws when the folder is missing, which fails the calling test. Sorting makes the result
// independent of directory order.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only the size of bank.bin varies with the documents; the size of bank2.bin is the same in each
// case and is checked as a constant in the test.
struct WrittenCase {
    const char* name;
    Documents docs;
    std::size_t bankSize;
    friend void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }
};

class WriteImages : public ::testing::TestWithParam<WrittenCase> {};

// Compares the files on disk with the builder's own content, so a write that loses or changes
// bytes is caught even when the sizes are right.
TEST_P(WriteImages, BothImagesAreWrittenIntoANewBinFolder) {
    TempProject project(GetParam().docs);
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, project.workspace(), error)) << error;
    EXPECT_EQ(filesIn(project.dir() / "bin"), (std::vector<std::string>{"bank.bin", "bank2.bin"}));
    EXPECT_TRUE(sameBytes(readText(bankPath(project.dir())), std::string(builder->bank().content())));
    EXPECT_EQ(readText(bankPath(project.dir())).size(), GetParam().bankSize);
    EXPECT_TRUE(sameBytes(readText(bank2Path(project.dir())), std::string(builder->bank2().content())));
    EXPECT_EQ(readText(bank2Path(project.dir())).size(), 34816u);
}

// An empty project gives a bank.bin of 12 bytes. The general parameters bring it to 29, which is
// 17 more, and one receive rule with one send rule to 12 + 22 + 21 = 55.
const WrittenCase writtenCases[] = {
    {"EmptyProject", {}, 12},
    {"OnlyParGen", {parGen("<Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type><How_Send>0</How_Send><Delay_Send>1000</Delay_Send>"
                           "<Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud>"), {}, {}, {}, {}}, 29},
    {"OneRuleEach", {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), receiveInfo(infoRow("1")),
                     sendFrame(R"x(<row COBID="2" Dim="1"/>)x"), sendInfo(infoRow("2"))}, 12 + 22 + 21},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteImages, ::testing::ValuesIn(writtenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second image is shorter than the first, 12 bytes after 72. Writing over the old file without
// cutting it would leave a tail of the earlier image, and the size check would show it.
TEST(WriteImages, ALaterBuildReplacesBothImages) {
    TempProject project;
    project.copyFixture("bank_example");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, project.workspace(), error)) << error;
    EXPECT_EQ(readText(bankPath(project.dir())).size(), 72u);
    project.write({{}, {}, {}, {}, {}});
    ASSERT_TRUE(buildAndWriteImages(*builder, project.workspace(), error)) << error;
    EXPECT_EQ(readText(bankPath(project.dir())).size(), 12u);
    EXPECT_EQ(filesIn(project.dir() / "bin"), (std::vector<std::string>{"bank.bin", "bank2.bin"}));
}

// Documents that stop the build after a good one: the earlier images stay as they were.
struct StoppedCase {
    const char* name;
    Documents docs;
    // Searched for inside the error, next to the general text that the images were not built, so
    // each case proves its own cause and not just some failure.
    std::string messagePart;
    friend void PrintTo(const StoppedCase& c, std::ostream* os) { *os << c.name; }
};

class StoppedBuild : public ::testing::TestWithParam<StoppedCase> {};

// The good build comes first so that there is a pair to lose. Both files must then keep their
// exact bytes, and no extra file may appear beside them.
TEST_P(StoppedBuild, LeavesTheEarlierImagesUntouched) {
    TempProject project;
    project.copyFixture("bank2_example");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, project.workspace(), error)) << error;
    const std::string bank = readText(bankPath(project.dir()));
    const std::string bank2 = readText(bank2Path(project.dir()));

    project.write(GetParam().docs);
    EXPECT_FALSE(buildAndWriteImages(*builder, project.workspace(), error));
    EXPECT_NE(error.find("The images were not built"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().messagePart), std::string::npos) << error;
    EXPECT_TRUE(sameBytes(readText(bankPath(project.dir())), bank));
    EXPECT_TRUE(sameBytes(readText(bank2Path(project.dir())), bank2));
    EXPECT_EQ(filesIn(project.dir() / "bin"), (std::vector<std::string>{"bank.bin", "bank2.bin"}));
}

// Each case breaks the build at a different point: a root element that is never closed, general
// parameters with no values in them, and an attribute whose quote is never closed. The last has an
// empty info document, so the failure has to come from the bank2.bin side.
const StoppedCase stoppedCases[] = {
    {"ParGenNotWellFormed", {"<GeneralParameter>", {}, {}, {}, {}}, "ParGen.xml\" is not a well-formed"},
    {"RequiredGeneralValueMissing", {parGen(""), {}, {}, {}, {}}, "\"Can_Baud\" is missing"},
    // bank.bin does not read a rule document without its info document; bank2.bin does.
    {"RuleDocumentNotWellFormedWithoutInfo", {{}, "<Receive_Frames><row COBID=\"1/></Receive_Frames>", {}, {}, {}},
     "Receive_Frame.xml\" is not a well-formed"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoppedBuild, ::testing::ValuesIn(stoppedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The documents build without trouble and only the write fails, hence "not written" here where the
// stopped builds say "not built". The file in the way must keep its content.
TEST(WriteImages, AFileInPlaceOfTheBinFolderIsReported) {
    TempProject project;
    writeText(project.dir() / "bin", "not a folder");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    EXPECT_FALSE(buildAndWriteImages(*builder, project.workspace(), error));
    EXPECT_NE(error.find("The images were not written"), std::string::npos) << error;
    EXPECT_NE(error.find(pathText(project.dir() / "bin")), std::string::npos) << error;
    EXPECT_EQ(readText(project.dir() / "bin"), "not a folder");
}

// A folder stands where bank.bin should go, so that image cannot be put in place. bank2.bin must
// then keep its earlier content, since a new bank2.bin beside an old bank.bin would break the
// pair.
TEST(WriteImages, AnImageThatCannotBeReplacedLeavesTheOtherAsItWas) {
    TempProject project;
    // The inner folder keeps bank.bin from being empty, so neither a rename over it nor a plain
    // remove can clear the way.
    fs::create_directories(project.dir() / "bin" / "bank.bin" / "inside");
    writeText(bank2Path(project.dir()), "earlier image");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    EXPECT_FALSE(buildAndWriteImages(*builder, project.workspace(), error));
    EXPECT_NE(error.find(pathText(bankPath(project.dir()))), std::string::npos) << error;
    EXPECT_EQ(readText(bank2Path(project.dir())), "earlier image");
    // The name bank.bin in this list is the folder made above, still in place; the list also shows
    // that no temporary file remains.
    EXPECT_EQ(filesIn(project.dir() / "bin"), (std::vector<std::string>{"bank.bin", "bank2.bin"}));
}

// A default Workspace has no project folder, so the call has to fail with a message of its own
// before it looks for documents.
TEST(WriteImages, NothingIsBuiltWithoutAnOpenProject) {
    Workspace ws;
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    EXPECT_FALSE(buildAndWriteImages(*builder, ws, error));
    EXPECT_NE(error.find("no project is open"), std::string::npos);
}

}  // namespace

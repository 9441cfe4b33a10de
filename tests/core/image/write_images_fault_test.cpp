// bank.bin and bank2.bin are one pair: a write that fails at any step leaves
// the images of the earlier build, and a build that cannot read a document says why.
#include <cstring>

#include "../model/file_fault_support.h"
#include "image_test_support.h"
#include "model/file_fault.h"
#include "model/frame_table.h"

using namespace raduvaviri;
using namespace raduvaviri::test;
using test_faults::FailNth;

namespace {

// Gives an empty list when the folder does not exist, because the error code overload of
// directory_iterator then yields an end iterator instead of throwing. The names are sorted since
// directory order is unspecified, so the result can be compared with a fixed list.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(pathText(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// An image that is absent (nullopt) differs from one that is present but empty, and the defaulted
// comparison looks at both presence and bytes.
struct Images {
    std::optional<std::string> bank;
    std::optional<std::string> bank2;
    bool operator==(const Images&) const = default;
};

Images imagesIn(const fs::path& projectDir) {
    Images out;
    if (fs::exists(bankPath(projectDir))) out.bank = readText(bankPath(projectDir));
    if (fs::exists(bank2Path(projectDir))) out.bank2 = readText(bank2Path(projectDir));
    return out;
}

// Puts the bin folder back to a known state before each attempt, removing whatever the last one
// left there. Without bank the folder stays absent, as before a first build. bank2 must be set
// whenever bank is, since it is dereferenced without a test of its own.
void putImages(const fs::path& projectDir, const Images& images) {
    std::error_code ec;
    fs::remove_all(projectDir / "bin", ec);
    if (!images.bank) return;
    fs::create_directories(projectDir / "bin");
    writeText(bankPath(projectDir), *images.bank);
    writeText(bank2Path(projectDir), *images.bank2);
}

// With earlierImages false the write starts with no bin folder at all, so a failure has to leave
// no files behind instead of restoring a pair.
struct ImageStepCase {
    const char* name;
    FileStep step;
    bool earlierImages;
    friend void PrintTo(const ImageStepCase& c, std::ostream* os) { *os << c.name; }
};

class ImageStepFails : public ::testing::TestWithParam<ImageStepCase> {};

// Fails the first occurrence of the step, then the second, and so on, each time from the same
// starting state. After every attempt the folder must hold either the whole fresh pair or the
// whole earlier one, never a mix.
TEST_P(ImageStepFails, LeavesTheEarlierPairWholeAndSaysWhy) {
    const ImageStepCase& c = GetParam();
    TempProject project;
    project.copyFixture("bank2_example");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, project.workspace(), error)) << error;
    const Images earlier = c.earlierImages ? imagesIn(project.dir()) : Images{};

    // Clears the documents of the first fixture before the second is copied in, so that the new
    // build does not mix the two.
    project.write({{}, {}, {}, {}, {}});
    project.copyFixture("bank_example");
    ASSERT_TRUE(buildImages(*builder, project.workspace(), error)) << error;
    const Images fresh{std::string(builder->bank().content()), std::string(builder->bank2().content())};
    // Were the two pairs equal, the checks below could not tell a finished write from an undone
    // one.
    ASSERT_NE(fresh, earlier);

    int failures = 0;
    // Ends with the first round in which the step occurs fewer than n times. If a write performs
    // the step twice, rounds 1 and 2 hit the fault, and round 3 runs through without it and leaves
    // the loop.
    for (int n = 1;; ++n) {
        SCOPED_TRACE("occurrence " + std::to_string(n) + " of the step");
        putImages(project.dir(), earlier);
        bool written = false;
        bool fired = false;
        fs::path failed;
        {
            // The fault lives only in this block, so what it recorded is copied out before it is
            // destroyed and the images are read back.
            FailNth fault(c.step, n, EIO);
            written = builder->Write_Images(project.dir(), error);
            fired = fault.fired();
            failed = fault.failedPath();
        }
        const Images now = imagesIn(project.dir());
        if (written) {
            EXPECT_TRUE(now == fresh);
            EXPECT_EQ(filesIn(project.dir() / "bin"), (std::vector<std::string>{"bank.bin", "bank2.bin"}));
        } else {
            ++failures;
            EXPECT_TRUE(now == earlier);
            const std::vector<std::string> earlierFiles =
                c.earlierImages ? std::vector<std::string>{"bank.bin", "bank2.bin"} : std::vector<std::string>{};
            // Also catches temporary files left behind by the failed write, which comparing the
            // two images alone would miss.
            EXPECT_EQ(filesIn(project.dir() / "bin"), earlierFiles);
            EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
            EXPECT_TRUE(test_faults::namesOneOf(
                error, test_faults::namedFiles(failed, {bankPath(project.dir()), bank2Path(project.dir())})))
                << error << " (the step failed on " << pathText(failed) << ")";
        }
        if (!fired) break;
    }
    // Guards against passing without a test: if the fault never fired, the loop would end after
    // one good round with failures at 0. Two images mean at least two failing occurrences of each
    // step.
    EXPECT_GE(failures, 2);
}

const ImageStepCase imageStepCases[] = {
    {"Write", FileStep::Write, true},   {"Flush", FileStep::Flush, true},
    {"Sync", FileStep::Sync, true},     {"Rename", FileStep::Rename, true},
    {"RenameFirstBuild", FileStep::Rename, false},
};

INSTANTIATE_TEST_SUITE_P(Steps, ImageStepFails, ::testing::ValuesIn(imageStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The directory entry exists but its target does not, so the document counts as unreadable, not as
// absent. The build has to stop and quote the path and the system's reason.
TEST(WriteImages, ADanglingParGenStopsTheBuildWithTheReason) {
    TempProject project;
    project.copyFixture("bank2_example");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, project.workspace(), error)) << error;
    const Images earlier = imagesIn(project.dir());

    fs::remove(project.workspace().File_ParGen);
    // The relative target is resolved against the folder of the link, where the test creates no
    // such file.
    fs::create_symlink("ParGen-gone.xml", project.workspace().File_ParGen);
    EXPECT_FALSE(buildAndWriteImages(*builder, project.workspace(), error));
    EXPECT_NE(error.find("\"" + pathText(project.workspace().File_ParGen) +
                         "\" cannot be read: No such file or directory"),
              std::string::npos)
        << error;
    EXPECT_TRUE(imagesIn(project.dir()) == earlier);
}

// Kills a save in the middle and then builds. The build itself has to complete the interrupted
// save, or it would find no Receive_Frame.xml and produce images without its rules.
TEST(WriteImages, ASaveCutShortIsFinishedBeforeTheBuildLooksForDocuments) {
    TempProject project;
    project.copyFixture("bank2_example");
    auto table = std::make_unique<FrameTable>();
    const FrameTablePaths paths = frameTablePaths(project.workspace(), FrameTableKind::Receive);
    ASSERT_TRUE(Load_Frame_Table(*table, FrameTableKind::Receive, paths).usable());
    // Killed with Receive_Frame.xml moved to its backup name: only the journal knows where it is.
    const auto end = test_faults::runUntilKilled(0, 3, [&] {
        std::string error;
        (void)Save_Frame_Table(*table, paths, error);
    });
    ASSERT_EQ(end, test_faults::ChildEnd::Killed);
    // Confirms that the kill landed while the document was away from its place. Without this the
    // test could pass on a save that never moved it.
    ASSERT_FALSE(fs::exists(paths.frame));

    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildImages(*builder, project.workspace(), error)) << error;
    // Copied into strings because the second build reuses the same builder.
    const std::string bank(builder->bank().content());
    const std::string bank2(builder->bank2().content());
    EXPECT_TRUE(fs::exists(paths.frame));
    // The build of the finished save is the one a second build gives.
    ASSERT_TRUE(buildImages(*builder, project.workspace(), error)) << error;
    // The second build starts with the document back in place, so equal bytes show that the first
    // build read the restored document too.
    EXPECT_EQ(bank, std::string(builder->bank().content()));
    EXPECT_EQ(bank2, std::string(builder->bank2().content()));
}
#endif

}  // namespace

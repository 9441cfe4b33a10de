// The command-line tool killed in the middle of a save, at every rename it
// makes: raduvaviri-cli-faults is the tool with a fault hook that the
// environment sets. Whatever the point, the next run of the real tool finds
// each pair of files whole: both old or both new.
#include <cstdlib>
#include <map>

#include "tool_run.h"
#include "image/image_builder.h"
#include "model/file_set.h"

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#endif

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// Both tests run one loop: an original folder is copied afresh into a work folder, the tool with
// the fault hook runs there and is killed at rename n, and n counts up from 1 until a run ends by
// itself. Files are compared as name-to-content maps against two references, the content before
// the command and the content an undisturbed run leaves. After a kill the files are judged once as
// they lie on disk and again after recovery, in that order, because recovery changes them.
// Counters gathered over the rounds prove at the end that the loop met the interesting states.
std::string killAtRename(int n) { return "kill-at-rename:" + std::to_string(n); }

// Gives the names sorted, since a directory iterator promises no order and callers compare the
// result with a list written in alphabetical order. Subfolders are left out. A folder that cannot
// be opened gives an empty list, because ec takes the error in place of an exception.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_directory()) names.push_back(pathText(e.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Files = std::map<std::string, std::string>;  // name -> content

Files read(const fs::path& dir, const std::vector<std::string>& names) {
    Files out;
    // A file that is not there gets a placeholder text, so its loss shows as a difference from
    // both versions instead of dropping out of the comparison.
    for (const std::string& n : names) out[n] = fs::exists(dir / n) ? readText(dir / n) : std::string("(missing)");
    return out;
}

// Entry by entry: MinGW's std::filesystem::copy refuses a folder that exists.
void copyFolder(const fs::path& from, const fs::path& to) {
    // The target is emptied first: whatever a killed run left there would otherwise carry over
    // into the next round, and copy_file without options fails on a file that exists.
    fs::remove_all(to);
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_directory()) {
            // Subfolders go along too; the build test needs this, as its old images lie in the
            // project's bin folder.
            copyFolder(entry.path(), to / entry.path().filename());
        } else {
            fs::copy_file(entry.path(), to / entry.path().filename());
        }
    }
}

// Which whole version a group of files is: "old", "new" or "mixed".
std::string versionOf(const Files& now, const Files& old, const Files& fresh) {
    // One new file beside one old file gives "mixed", and so does content that matches neither
    // version. The old version is tried first, so equal references would give "old"; the tests
    // assert beforehand that the references differ.
    return now == old ? "old" : now == fresh ? "new" : "mixed";
}

const std::vector<std::string> Document_Names{"ParGen.xml", "Receive_Frame.xml", "Receive_Info.xml", "Send_Frame.xml",
                                          "Send_Info.xml"};
const std::vector<std::vector<std::string>> Pairs{{"Receive_Frame.xml", "Receive_Info.xml"},
                                                   {"Send_Frame.xml", "Send_Info.xml"}};

TEST(CliInterrupted, ResaveKilledAtEachRenameLeavesEveryPairWhole) {
    // Documents as another program might write them: with a declaration and
    // line breaks, which resave drops, so that every file changes.
    TempProject original;
    original.copyFixture("bank2_example");
    for (const std::string& name : Document_Names) {
        const std::string text = readText(original.dir() / name);
        std::string spaced;
        for (std::size_t i = 0; i < text.size(); ++i) {
            spaced += text[i];
            if (text[i] == '>' && i + 1 < text.size() && text[i + 1] == '<') spaced += '\n';
        }
        writeText(original.dir() / name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + spaced);
    }
    const Files old = read(original.dir(), Document_Names);

    TempProject scratch;
    const fs::path work = scratch.dir() / "work";
    copyFolder(original.dir(), work);
    const ToolRun clean = runTool(RADUVAVIRI_CLI, {"resave", pathText(work)});
    ASSERT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    const Files fresh = read(work, Document_Names);
    for (const std::string& name : Document_Names) ASSERT_NE(old.at(name), fresh.at(name)) << name;

    int kills = 0;
    int mixedOnDisk = 0;
    std::map<std::string, int> pairEnds;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed before rename " + std::to_string(n));
        ASSERT_LT(n, 100) << "resave never ran to its end";
        copyFolder(original.dir(), work);
        const ToolRun cut = runTool(RADUVAVIRI_CLI_FAULTS, {"resave", pathText(work)}, killAtRename(n));
        if (!cut.killed) {
            EXPECT_EQ(cut.exitCode, 0) << cut.out << cut.err;
            EXPECT_EQ(read(work, Document_Names), fresh);
            EXPECT_EQ(filesIn(work), Document_Names);
            break;
        }
        ++kills;
        EXPECT_NE(cut.err.find("killed before rename " + std::to_string(n)), std::string::npos) << cut.err;
        for (const auto& pair : Pairs) {
            const Files fileOld = {{pair[0], old.at(pair[0])}, {pair[1], old.at(pair[1])}};
            const Files fileNew = {{pair[0], fresh.at(pair[0])}, {pair[1], fresh.at(pair[1])}};
            if (versionOf(read(work, pair), fileOld, fileNew) == "mixed") ++mixedOnDisk;
        }

        // The real tool reads the project: an interrupted save is finished or undone first.
        const ToolRun check = runTool(RADUVAVIRI_CLI, {"check", pathText(work)});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_FALSE(fs::exists(commitJournalPath(work)));
        const Files parGen = read(work, {"ParGen.xml"});
        EXPECT_NE(versionOf(parGen, {{"ParGen.xml", old.at("ParGen.xml")}}, {{"ParGen.xml", fresh.at("ParGen.xml")}}),
                  "mixed");
        for (const auto& pair : Pairs) {
            const Files fileOld = {{pair[0], old.at(pair[0])}, {pair[1], old.at(pair[1])}};
            const Files fileNew = {{pair[0], fresh.at(pair[0])}, {pair[1], fresh.at(pair[1])}};
            const std::string version = versionOf(read(work, pair), fileOld, fileNew);
            EXPECT_NE(version, "mixed") << pair[0] << " and " << pair[1];
            ++pairEnds[version];
        }
        // The next save clears what the killed run left.
        const ToolRun again = runTool(RADUVAVIRI_CLI, {"resave", pathText(work)});
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_EQ(read(work, Document_Names), fresh);
        EXPECT_EQ(filesIn(work), Document_Names);
    }
    // Both kinds of kill happened: before the point of no return and after it,
    // and some left the files on disk mixed until the next run.
    EXPECT_GE(kills, 4);
    EXPECT_GT(pairEnds["old"], 0);
    EXPECT_GT(pairEnds["new"], 0);
    EXPECT_GT(mixedOnDisk, 0);
}

TEST(CliInterrupted, BuildKilledAtEachRenameLeavesTheImagesOfOneBuild) {
    TempProject project;
    project.copyFixture("bank2_example");
    // This build leaves the old images in the project's own bin folder, from where copyFolder
    // takes them into each round.
    const ToolRun first = runTool(RADUVAVIRI_CLI, {"build", pathText(project.dir())});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> images{"bank.bin", "bank2.bin"};
    const fs::path bin = project.dir() / "bin";
    const Files old = read(bin, images);

    // Other general parameters: both images change.
    std::string parGen = readText(project.workspace().File_ParGen);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"<Can_Baud>5<", "<Can_Baud>4<"},
                                   {"<Net_Dev_Id>5<", "<Net_Dev_Id>7<"}}) {
        // The text must be present, as replace with a position of npos throws and would end the
        // test without naming the parameter.
        ASSERT_NE(parGen.find(from), std::string::npos) << from;
        parGen.replace(parGen.find(from), from.size(), to);
    }
    writeText(project.workspace().File_ParGen, parGen);
    TempProject scratch;
    const fs::path work = scratch.dir() / "work";
    copyFolder(project.dir(), work);
    // The reference for the new images is built with no earlier images in place.
    fs::remove_all(work / "bin");
    const ToolRun clean = runTool(RADUVAVIRI_CLI, {"build", pathText(work)});
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    const Files fresh = read(work / "bin", images);
    ASSERT_NE(old.at("bank.bin"), fresh.at("bank.bin"));
    ASSERT_NE(old.at("bank2.bin"), fresh.at("bank2.bin"));

    int kills = 0;
    int mixedOnDisk = 0;
    std::map<std::string, int> ends;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed before rename " + std::to_string(n));
        ASSERT_LT(n, 100) << "build never ran to its end";
        // The copy holds the changed ParGen.xml beside images built from the earlier one, so a
        // finished build has to replace both images.
        copyFolder(project.dir(), work);
        const ToolRun cut = runTool(RADUVAVIRI_CLI_FAULTS, {"build", pathText(work)}, killAtRename(n));
        if (!cut.killed) {
            EXPECT_EQ(cut.exitCode, 0) << cut.out << cut.err;
            EXPECT_EQ(read(work / "bin", images), fresh);
            EXPECT_EQ(filesIn(work / "bin"), images);
            break;
        }
        ++kills;
        if (versionOf(read(work / "bin", images), old, fresh) == "mixed") ++mixedOnDisk;
        // Recovery is called directly here. Another build would write both images anew and hide
        // whether the interrupted ones had been made whole.
        recoverInterruptedCommit(work / "bin");
        const std::string version = versionOf(read(work / "bin", images), old, fresh);
        EXPECT_NE(version, "mixed");
        ++ends[version];
        // Run only after the verdict on recovery, this build shows that the folder is usable again
        // and holds nothing but the two images.
        const ToolRun again = runTool(RADUVAVIRI_CLI, {"build", pathText(work)});
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(read(work / "bin", images), fresh);
        EXPECT_EQ(filesIn(work / "bin"), images);
    }
    EXPECT_GE(kills, 3);
    EXPECT_GT(ends["old"], 0);
    EXPECT_GT(ends["new"], 0);
    EXPECT_GT(mixedOnDisk, 0);
}

// A build killed between its two images' renames leaves them mixed on disk:
// every command that opens the project (and dump, for the folder of the image
// it reads) finishes or undoes that build before anything else.
TEST(CliInterrupted, EveryCommandFinishesAHalfReplacedPairFirst) {
    TempProject project;
    project.copyFixture("bank2_example");
    ASSERT_EQ(runTool(RADUVAVIRI_CLI, {"build", pathText(project.dir())}).exitCode, 0);
    const std::vector<std::string> images{"bank.bin", "bank2.bin"};
    const Files old = read(project.dir() / "bin", images);
    std::string parGen = readText(project.workspace().File_ParGen);
    parGen.replace(parGen.find("<Can_Baud>5<"), 12, "<Can_Baud>4<");
    writeText(project.workspace().File_ParGen, parGen);
    TempProject scratch;
    const fs::path work = scratch.dir() / "work";
    copyFolder(project.dir(), work);
    fs::remove_all(work / "bin");
    ASSERT_EQ(runTool(RADUVAVIRI_CLI, {"build", pathText(work)}).exitCode, 0);
    const Files fresh = read(work / "bin", images);

    // The first point of the build at which the pair on disk is mixed.
    int mixedAt = 0;
    for (int n = 1; n < 100 && mixedAt == 0; ++n) {
        copyFolder(project.dir(), work);
        const ToolRun cut = runTool(RADUVAVIRI_CLI_FAULTS, {"build", pathText(work)}, killAtRename(n));
        ASSERT_TRUE(cut.killed) << "no point left the images mixed";
        if (versionOf(read(work / "bin", images), old, fresh) == "mixed") mixedAt = n;
    }
    ASSERT_GT(mixedAt, 0);

    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"check", pathText(work)}, {"map", pathText(work)}, {"resave", pathText(work)},
          {"dump", pathText(work / "bin" / "bank2.bin")}}) {
        SCOPED_TRACE(command[0]);
        copyFolder(project.dir(), work);
        ASSERT_TRUE(runTool(RADUVAVIRI_CLI_FAULTS, {"build", pathText(work)}, killAtRename(mixedAt)).killed);
        ASSERT_EQ(versionOf(read(work / "bin", images), old, fresh), "mixed");
        const ToolRun run = runTool(RADUVAVIRI_CLI, command);
        EXPECT_NE(versionOf(read(work / "bin", images), old, fresh), "mixed") << run.err;
        EXPECT_FALSE(fs::exists(commitJournalPath(work / "bin")));
        EXPECT_EQ(run.err.find("left by a save"), std::string::npos) << run.err;
    }
}

}  // namespace

// An import replaces the table pair and writes the database's copy in one
// commit, over two folders: killed at any rename, the next run finds the
// table and the copy of one version, both old (no copy) or both new.
TEST(CliInterrupted, ImportKilledAtEachRenameKeepsTheTableAndTheCopyTogether) {
    const fs::path foobar = fs::path(RADUVAVIRI_DBC_DIR) / "cantools-foobar.dbc";
    if (!fs::exists(foobar)) GTEST_SKIP() << "no " << pathText(foobar);
    TempProject original;
    original.copyFixture("bank2_example");
    const std::vector<std::string> group{"Receive_Frame.xml", "Receive_Info.xml", "Databases/cantools-foobar.dbc"};
    const Files old = read(original.dir(), group);
    const std::vector<std::string> args{"import-dbc", "", pathText(foobar), "--receive", "Bar"};

    TempProject scratch;
    const fs::path work = scratch.dir() / "work";
    auto importInto = [&](const std::string& program, const std::string& fault) {
        std::vector<std::string> a = args;
        a[1] = pathText(work);
        return runTool(program, a, fault);
    };
    copyFolder(original.dir(), work);
    const ToolRun clean = importInto(RADUVAVIRI_CLI, {});
    ASSERT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    const Files fresh = read(work, group);
    for (const std::string& name : group) ASSERT_NE(old.at(name), fresh.at(name)) << name;

    int kills = 0;
    std::map<std::string, int> ends;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed before rename " + std::to_string(n));
        ASSERT_LT(n, 100) << "import-dbc never ran to its end";
        copyFolder(original.dir(), work);
        const ToolRun cut = importInto(RADUVAVIRI_CLI_FAULTS, killAtRename(n));
        if (!cut.killed) {
            EXPECT_EQ(cut.exitCode, 0) << cut.out << cut.err;
            EXPECT_EQ(read(work, group), fresh);
            break;
        }
        ++kills;
        // Any command that opens the project finishes or undoes the commit first.
        runTool(RADUVAVIRI_CLI, {"map", pathText(work)});
        EXPECT_FALSE(fs::exists(commitJournalPath(work)));
        EXPECT_FALSE(fs::exists(commitJournalPath(work / "Databases")));
        const std::string version = versionOf(read(work, group), old, fresh);
        EXPECT_NE(version, "mixed");
        ++ends[version];
    }
    EXPECT_GE(kills, 3);
    EXPECT_GT(ends["old"], 0);
    EXPECT_GT(ends["new"], 0);
}

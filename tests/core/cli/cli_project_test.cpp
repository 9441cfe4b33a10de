// raduvaviri-cli --project NAME: a project of the workspace the configurator
// uses, beside the program in a portable program folder, else in the user's
// data folder. The built tool is copied into a folder of the test's own.
#include <cstdlib>
#include <optional>

#include "model/workspace_location.h"
#include "tool_run.h"

using namespace raduvaviri;
using namespace raduvaviri::test;
namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

#ifdef _WIN32
// The tool finds the user's data folder through this environment variable, so pointing it at a
// temporary folder keeps the tests away from the real projects of whoever runs them.
constexpr const char* Data_Variable = "APPDATA";
constexpr const char* Cli_Name = "raduvaviri-cli.exe";
#else
constexpr const char* Data_Variable = "XDG_DATA_HOME";
constexpr const char* Cli_Name = "raduvaviri-cli";
#endif

// An absent value removes the variable, which is how TearDown restores a machine where it was not
// set. The 1 passed to setenv makes it replace a value already there.
void setVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

// The tool in a program folder of its own, with the user's data folder in
// the test's folder too.
class CliProject : public ::testing::Test {
protected:
    // The program folder has to exist before the copy, and the old value has to be read before it
    // is replaced. The tool inherits the changed environment when it is started later.
    void SetUp() override {
        fs::create_directories(program());
        fs::copy_file(RADUVAVIRI_CLI, cli());
        const char* before = std::getenv(Data_Variable);
        // The text is copied into a string because the pointer from getenv may stop being valid
        // once the variable is changed.
        saved_ = before ? std::optional<std::string>(before) : std::nullopt;
        setVariable(Data_Variable, pathText(dir_ / "data"));
    }
    // The variable belongs to the whole test process, so the old state is put back for the tests
    // that follow.
    void TearDown() override { setVariable(Data_Variable, saved_); }

    fs::path program() const { return dir_ / "program"; }
    fs::path cli() const { return program() / Cli_Name; }
    // SetUp does not create this folder; a test that needs a project here makes it first.
    fs::path userProjects() const { return dir_ / "data" / "Raduvaviri" / "PROJECTS"; }
    // Runs the copy and not the program at its build location, since the folder the tool lies in
    // decides which workspace it uses.
    ToolRun run(const std::vector<std::string>& args) const { return runTool(pathText(cli()), args); }

    TempFolder dir_{"cli-project"};
    std::optional<std::string> saved_;
};

// Without the marker beside the program the name is looked up in the user's data folder. The empty
// project folder is enough for a build, and the last check on the build shows that no PROJECTS
// folder appears beside the program.
TEST_F(CliProject, InstalledToolBuildsTheProjectOfTheUsersWorkspace) {
    fs::create_directories(userProjects() / "Plant_A");
    const ToolRun built = run({"build", "--project", "Plant_A"});
    EXPECT_EQ(built.exitCode, 0) << built.err;
    EXPECT_TRUE(fs::is_regular_file(userProjects() / "Plant_A" / "bin" / "bank2.bin"));
    EXPECT_FALSE(fs::exists(program() / "PROJECTS"));

    // The joined spelling with an equals sign has to reach the same project as the name given as a
    // separate argument.
    const ToolRun checked = run({"check", "--project=Plant_A"});
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

TEST_F(CliProject, PortableToolUsesThePROJECTSBesideIt) {
    // The temporary stream closes at the end of the statement, so the marker is on disk before the
    // tool starts.
    std::ofstream(program() / Portable_Marker) << "";
    fs::create_directories(program() / "PROJECTS" / "Plant_A");
    // A project of the same name exists in both places, so the image shows which of the two was
    // chosen.
    fs::create_directories(userProjects() / "Plant_A");
    const ToolRun built = run({"build", "--project", "Plant_A"});
    EXPECT_EQ(built.exitCode, 0) << built.err;
    EXPECT_TRUE(fs::is_regular_file(program() / "PROJECTS" / "Plant_A" / "bin" / "bank2.bin"));
    EXPECT_FALSE(fs::exists(userProjects() / "Plant_A" / "bin" / "bank2.bin"));
}

TEST_F(CliProject, WrongProjectsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string errPart;
    };
    // A name that climbs out of the workspace is refused as a name, not looked up as a path. A
    // project name and a folder together are refused too, and dump does not know the option at
    // all.
    const Case cases[] = {
        {{"build", "--project", "Missing"}, "does not exist"},
        {{"build", "--project", "../elsewhere"}, "\"../elsewhere\" is not a project name"},
        {{"check", "--project", "Plant_A", "."}, "check takes --project NAME or one PROJECT_DIR"},
        {{"dump", "--project", "Plant_A"}, "unknown option \"--project\""},
        {{"build", "--project"}, "\"\" is not a project name"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[1];
        EXPECT_TRUE(contains(r.err, c.errPart)) << r.err;
    }
}

TEST_F(CliProject, HelpSaysWhichFoldersAreInUse) {
    const ToolRun installed = run({"--help"});
    EXPECT_EQ(installed.exitCode, 0);
    EXPECT_TRUE(contains(installed.out, "--project NAME")) << installed.out;
    EXPECT_TRUE(contains(installed.out, pathText(dir_ / "data" / "Raduvaviri") + " (per-user data folder"))
        << installed.out;

    // Adding the marker changes the answer of the same copy on its next start, so the tool decides
    // at run time.
    std::ofstream(program() / Portable_Marker) << "";
    const ToolRun portable = run({"--help"});
    EXPECT_TRUE(contains(portable.out, pathText(program()) + " (portable program folder")) << portable.out;
}

}  // namespace

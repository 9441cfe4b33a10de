// Images read from a device saved as a new project of PROJECTS: refused as a
// new project's name is refused, making nothing; otherwise a project whose
// documents build the same images, and a message that says what they lack.
#include <functional>
#include <set>

#include "image/image_project_writer.h"
#include "image_round_trip_support.h"
#include "model/project_store.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"

using namespace raduvaviri;
using namespace raduvaviri::test;
using namespace raduvaviri::text_numbers;

namespace {

std::set<fs::path> treeOf(const fs::path& folder) {
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path());
    return paths;
}

// A program folder, and the images of a small project as a read of a device leaves them.
class SaveImagesAsNewProject : public ::testing::Test {
protected:
    void SetUp() override {
        setUpFolders(ws, program.path());
        fs::create_directories(ws.Projects_Dir / "Plant_A");
        ProjectRecipe recipe;
        recipe.general->Net_Dev_Id = "9";
        recipe.receive = {receiveRow("0x181", std::string(Type_11_Bits), "2", "Y", "500", {"0", "1"}, "Boiler")};
        TempProject source(documentsOf(recipe));
        auto builder = std::make_unique<ImageBuilder>();
        images = buildImagesOf(source, *builder);
        ASSERT_TRUE(images.ok) << images.error;
        fs::create_directories(read);
        writeText(read / "bank.bin", images.bank);
        writeText(read / "bank2.bin", images.bank2);
    }

    TempFolder program{"program"};
    TempFolder device{"read"};
    fs::path read = device / "bin";
    Workspace ws;
    TextTable texts;
    Images images;
};

TEST_F(SaveImagesAsNewProject, SavesAProjectThatBuildsTheSameImages) {
    ws.projectname = "Plant_A";
    ws.Project_Dir = ws.Projects_Dir / "Plant_A";
    const CreateProjectResult result = saveImagesAsNewProject(ws, texts, "From_Device", read);
    ASSERT_TRUE(result.created()) << result.message;
    const fs::path saved = ws.Projects_Dir / "From_Device";
    EXPECT_EQ(readText(saved / "bin" / "bank.bin"), images.bank);
    EXPECT_EQ(readText(saved / "bin" / "bank2.bin"), images.bank2);
    // Its documents build those images again.
    TempProject again;
    for (const char* name : {"ParGen.xml", "Receive_Frame.xml", "Receive_Info.xml", "Send_Frame.xml", "Send_Info.xml"}) {
        fs::copy_file(saved / name, again.dir() / name);
    }
    auto builder = std::make_unique<ImageBuilder>();
    const Images rebuilt = buildImagesOf(again, *builder);
    ASSERT_TRUE(rebuilt.ok) << rebuilt.error;
    EXPECT_TRUE(sameBytes(rebuilt.bank, images.bank));
    EXPECT_TRUE(sameBytes(rebuilt.bank2, images.bank2));
    // The user is told where it went and what the images do not hold, a note a line.
    EXPECT_EQ(result.message.rfind(texts.text(Device_Project_Saved_Text) + "From_Device\n\n" +
                                       texts.text(Images_Lack_Text) + "\n" + texts.text(Note_Rules_In_Force_Text) + "\n",
                                   0),
              0u)
        << result.message;
    EXPECT_NE(result.message.find(texts.text(Note_No_Mnemonic_Text)), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(texts.text(Note_Hardware_From_Bank_Text)), std::string::npos) << result.message;
    // The open project stays what it was: opening the new one is the caller's.
    EXPECT_EQ(ws.projectname, "Plant_A");
    EXPECT_EQ(ws.Project_Dir, ws.Projects_Dir / "Plant_A");
}

TEST_F(SaveImagesAsNewProject, NotesAreInTheWordsOfTheTable) {
    texts.setText(Images_Lack_Text, "Was die Abbilder nicht enthalten:");
    texts.setText(Note_No_Mnemonic_Text, "Die Abbilder enthalten keine Mnemonics.");
    fs::remove(read / "bank.bin");
    const CreateProjectResult result = saveImagesAsNewProject(ws, texts, "Nur_bank2", read);
    ASSERT_TRUE(result.created()) << result.message;
    EXPECT_NE(result.message.find("\n\nWas die Abbilder nicht enthalten:\n"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("\nDie Abbilder enthalten keine Mnemonics."), std::string::npos) << result.message;
    // bank2.bin alone: what only bank.bin holds is named too.
    EXPECT_NE(result.message.find(texts.text(Note_Bank2_Settings_Text)), std::string::npos) << result.message;
    EXPECT_FALSE(fs::exists(ws.Projects_Dir / "Nur_bank2" / "bin" / "bank.bin"));
}

TEST_F(SaveImagesAsNewProject, RefusedNamesMakeNothing) {
    const struct {
        const char* name;
        ProjectCreation status;
        int message;
    } cases[] = {
        {"", ProjectCreation::EmptyName, Empty_Project_Name_Text},
        {"a/b", ProjectCreation::UnsafeName, Unusable_Project_Name_Text},
        {"CON", ProjectCreation::UnsafeName, Unusable_Project_Name_Text},
        {"PLANT_a", ProjectCreation::FolderExists, Project_Exists_Text},
    };
    const std::set<fs::path> before = treeOf(program.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CreateProjectResult result = saveImagesAsNewProject(ws, texts, c.name, read);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, texts.text(c.message));
        EXPECT_EQ(treeOf(program.path()), before);
    }
}

TEST_F(SaveImagesAsNewProject, ImagesThatNoBuildGivesLeaveNoFolder) {
    const struct {
        const char* label;
        std::function<void()> spoil;
    } cases[] = {
        {"bank2.bin cut short", [this] { writeText(read / "bank2.bin", images.bank2.substr(0, 100)); }},
        {"no bank2.bin", [this] { fs::remove(read / "bank2.bin"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.spoil();
        const CreateProjectResult result = saveImagesAsNewProject(ws, texts, "From_Device", read);
        EXPECT_EQ(result.status, ProjectCreation::CannotCreate);
        EXPECT_FALSE(result.message.empty());
        EXPECT_FALSE(fs::exists(ws.Projects_Dir / "From_Device"));
    }
}

}  // namespace

// The configurator of an installed program: its workspace in the user's data
// folder, where Qt's AppDataLocation is, and the installation's shipped
// language file and flag offered.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <map>

#include "model/workspace_location.h"
#include "texts/utf8_path.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;

namespace {

// Sets or unsets environment variables for the life of the object.
class EnvironmentChange {
public:
    // With unset the value is ignored and the variable is removed, which is not the same as
    // setting it to an empty text.
    void set(const char* name, const QByteArray& value, bool unset = false) {
        // Only the first change of a name is recorded, so setting it twice still restores what was
        // there before the object existed.
        if (!saved_.count(name)) saved_[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
        if (unset) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    // Restoring in the destructor also covers a test that a failed check leaves early.
    ~EnvironmentChange() {
        for (const auto& [name, value] : saved_) {
            if (value.first) {
                qputenv(name.c_str(), value.second);
            } else {
                qunsetenv(name.c_str());
            }
        }
    }

private:
    // The flag tells a variable that was set but empty from one that was missing; qgetenv returns
    // an empty array for both.
    std::map<std::string, std::pair<bool, QByteArray>> saved_;
};

// A label too narrow for its text carries the full text as tooltip, so that is preferred when
// there is one.
QString whole(const QLabel* label) { return label->toolTip().isEmpty() ? label->text() : label->toolTip(); }

}  // namespace

// The first test compares only the folder rule with Qt's, while the second starts a whole program
// on an installed layout.
class TestInstalledLayout : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots. AppDataLocation is built from the application's
    // names, so they must be set first.
    void initTestCase() { applyProgramIdentity(); }
    void appDataLocationIsTheCoresPerUserFolder_data();
    void appDataLocationIsTheCoresPerUserFolder();
    void installedProgramKeepsItsWorkspaceInTheUsersFolder();
};

// No expected path is listed, because Qt's own answer serves as the measure. The rows cover a
// variable that is set, missing, empty or relative; the last matters since the XDG rules demand
// absolute paths.
void TestInstalledLayout::appDataLocationIsTheCoresPerUserFolder_data() {
    QTest::addColumn<QByteArray>("dataHome");  // "-": not set
    QTest::addColumn<QByteArray>("home");
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/srv/data/ann") << QByteArray("/home/ann");
    QTest::newRow("home only") << QByteArray("-") << QByteArray("/home/ann");
    QTest::newRow("empty XDG_DATA_HOME") << QByteArray("") << QByteArray("/home/ann");
    QTest::newRow("root") << QByteArray("-") << QByteArray("/root");
    QTest::newRow("relative XDG_DATA_HOME") << QByteArray("data") << QByteArray("/home/ann");
}

void TestInstalledLayout::appDataLocationIsTheCoresPerUserFolder() {
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    EnvironmentChange environment;
    // The text "-" is only a mark in the table and is turned into a removed variable here.
    environment.set("XDG_DATA_HOME", dataHome, dataHome == "-");
    environment.set("HOME", home);
    const QString qt = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!qt.isEmpty());
    // Both sides are cleaned so that a different separator or a doubled slash does not count as a
    // difference.
    QCOMPARE(QDir::cleanPath(pathToQ(perUserDataFolder())), QDir::cleanPath(qt));
}

void TestInstalledLayout::installedProgramKeepsItsWorkspaceInTheUsersFolder() {
    testing::TempProgramDir root;
#ifdef _WIN32
    // An installed Windows program folder holds the shipped files beside the programs.
    const fs::path programDir = root / "Program Files" / "Raduvaviri";
    // This folder lies inside programDir, so the counts below expect one entry there; in the other
    // layout it lies outside and they expect none.
    const fs::path shipped = programDir / "LANGUAGE";
#else
    const fs::path programDir = root / "usr/libexec/raduvaviri";
    const fs::path shipped = root / "usr/share/raduvaviri/LANGUAGE";
#endif
    fs::create_directories(programDir);
    fs::create_directories(shipped);
    // The files the build ships.
    for (const char* name : {"English.lng", "English.bmp", "DefaultFlag.bmp"}) {
        // Copies the real files, so the test also notices when a shipped file is missing or its
        // version line is out of step.
        fs::copy_file(fs::path(RADUVAVIRI_SHIPPED_LANGUAGE) / name, shipped / name);
    }
    const fs::path home = root / "home";
#ifdef _WIN32
    const fs::path appData = home / "AppData" / "Roaming";
    // Takes the place of the real environment, so the user's own folders are not touched. Any
    // other name is reported as missing.
    const EnvironmentLookup environment = [&](const char* name) -> std::optional<fs::path> {
        if (std::string_view(name) == "APPDATA") return appData;
        return std::nullopt;
    };
    const fs::path userFolder = appData / "Raduvaviri";
#else
    // XDG_DATA_HOME is reported as missing, which leads to .local/share below the home folder
    // given here.
    const EnvironmentLookup environment = [&](const char* name) -> std::optional<fs::path> {
        if (std::string_view(name) == "HOME") return home;
        return std::nullopt;
    };
    const fs::path userFolder = home / ".local/share/Raduvaviri";
#endif

    FakeInteraction ui;
    Configurator app(ui, workspaceFolders(programDir, environment));
    const Workspace& ws = app.context().workspace;
    // The constructor has to create these, since the test itself made nothing below the home
    // folder.
    for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"}) QVERIFY(fs::is_directory(userFolder / sub));
    // Nothing written into the program folder: it holds what was installed, if anything.
    QCOMPARE(std::distance(fs::directory_iterator(programDir), fs::directory_iterator()),
             std::ptrdiff_t(shipped.parent_path() == programDir ? 1 : 0));
    // The shipped English.lng was read: its version is the program's.
    QCOMPARE(ws.language, std::string("English"));
    QCOMPARE(ws.Language_Version, std::string("2.002"));

    TFSoftOptions& options = app.optionsDialog();
    options.show();
    // The user's own LANGUAGE folder exists but is empty, so this entry can come only from the
    // shipped one.
    QCOMPARE(options.SL_Languages, std::vector<std::string>{"English.lng"});
    QCOMPARE(options.L_L[0]->text(), QStringLiteral("English"));
    // Both English.bmp and DefaultFlag.bmp are present, so a missing picture would mean that the
    // shipped folder was not searched for flags.
    QVERIFY(!options.I_L[0]->isHidden());
    QVERIFY(!options.I_L[0]->pixmap().isNull());
    options.reject();

    TFAbout& about = app.aboutDialog();
    about.show();
    // The three values are the program folder, the workspace and the language folder, in this
    // order. whole() is needed because temporary paths can be longer than the labels.
    QCOMPARE(whole(about.folderValues[0]), pathToQ(programDir));
    QCOMPARE(whole(about.folderValues[1]), pathToQ(userFolder) + QStringLiteral(" (per-user)"));
    QCOMPARE(whole(about.folderValues[2]), pathToQ(shipped));
    // The window keeps its size even with such long paths.
    QCOMPARE(about.size(), QSize(435, 213));
    about.reject();

    // Closing the main window writes the settings, which must land in the user's folder and leave
    // the program folder as it was.
    app.mainWindow().close();
    QVERIFY(fs::is_regular_file(userFolder / "Raduvaviri.xml"));
    // Nothing written into the program folder: it holds what was installed, if anything.
    QCOMPARE(std::distance(fs::directory_iterator(programDir), fs::directory_iterator()),
             std::ptrdiff_t(shipped.parent_path() == programDir ? 1 : 0));
}

// The dialogs need the application object that this macro creates along with main().
QTEST_MAIN(TestInstalledLayout)
#include "tst_installed_layout.moc"

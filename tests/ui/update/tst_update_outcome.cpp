// What the configurator tells of an updater's run: the step and progress while
// it runs, and its result at the end, from the status document it keeps in the
// project's bin folder. A scripted stand-in updater, started by the real
// process starter from a temporary program folder, writes the documents.

#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "texts/utf8_path.h"
#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "platform/system_program_starter.h"

#include "ui/main/configurator.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "update/update_status.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace raduvaviri;
using namespace raduvaviri::testing;
using Icon = UserInteraction::Icon;

namespace {

const QString Still_Running = QStringLiteral("The updater is still running; its result will be shown when it ends.");

// A configurator in a temporary program folder whose serial updater is the
// scripted stand-in, with the project Plant_A open.
struct Rig {
    // The limit is how long the wait holds the windows before the updater is left to run on. The
    // indicator's elapsed line is checked to end with the default, " s of 5 s".
    explicit Rig(std::chrono::milliseconds limit = 5s) {
        fs::copy_file(fs::path(RADUVAVIRI_BIN_DIR) / exe("scripted_updater"), updater());
        fs::create_directories(bin());
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
        DevicePlatform p = DevicePlatform::system();
        p.ports = std::make_unique<FixedPorts>(std::vector<std::string>{"ttyS0"});
        p.updaterLimit = limit;
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
        // The second value bounds how long an updater left running is followed; 10 s lies well
        // above the 3 s the tests wait for a follow-up's message.
        app->mainWindow().setUpdaterFollowUp(20, 10s);
    }

    fs::path updater() const { return dir / exe("Ser_43916_Update"); }
    fs::path bin() const { return dir / "PROJECTS" / "Plant_A" / "bin"; }
    void script(const std::string& lines) const { writeFile(dir / "Ser_43916_Update.script", lines); }
    // Lets an "await" of the script go on.
    void go(const std::string& name) const { writeFile(bin() / name, ""); }

    // Presses Update in the serial form of the update dialog, which stays open;
    // returns when the configurator takes input again.
    void update() {
        // On a second call the dialog is still open, so its form is left alone and the button is
        // only pressed again. Form_Type is set before open() to get the serial form.
        TFBoot& boot = app->bootDialog();
        if (!boot.isVisible()) {
            boot.Form_Type = 0;
            boot.open();
            QVERIFY(QTest::qWaitForWindowExposed(&boot));
        }
        // Returns only when the updater has ended or the limit has passed. Events are still
        // handled meanwhile, so a test's timer fires during this click and can look at the
        // indicator.
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    }

    // The cast holds because the platform comes from DevicePlatform::system() and the rig replaces
    // its ports but not its starter.
    std::size_t leftRunning() { return static_cast<SystemProgramStarter&>(*app->platform().starter).leftRunning(); }

    // Order matters: members are destroyed from the last up, so the configurator goes before the
    // interaction it reports to and the folder it works in.
    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

// Searches the application's top-level windows, since the tests have no pointer to the indicator.
// Null means that none is visible, which is the case before the wait and after it.
UpdaterWaitIndicator* shownIndicator() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* indicator = qobject_cast<UpdaterWaitIndicator*>(window); indicator && indicator->isVisible()) {
            return indicator;
        }
    }
    return nullptr;
}

// What the indicator showed: its step line and bar.
struct Shown {
    QString step;
    int minimum;
    int maximum;
    int value;
    bool operator==(const Shown&) const = default;
};

// Gives QCOMPARE strings it can print: a reading of 500 in the range 0 to 1000 becomes "Step 2 of
// 4: reading back the firmware [0..1000: 500]".
QStringList described(const std::vector<Shown>& shown) {
    QStringList lines;
    for (const Shown& s : shown) lines << QStringLiteral("%1 [%2..%3: %4]").arg(s.step).arg(s.minimum).arg(s.maximum).arg(s.value);
    return lines;
}

}  // namespace

// Each test drives a Rig of its own and reads the outcome from the messages the fake interaction
// collects. Their number is checked before icon and text, so a result told twice fails as well.
class TestUpdateOutcome : public QObject {
    Q_OBJECT
private slots:
    void indicatorShowsTheReportedStepAndProgress();
    void resultIsToldAtTheEnd_data();
    void resultIsToldAtTheEnd();
    void updaterThatCannotStartIsReported_data();
    void updaterThatCannotStartIsReported();
    void updaterPastTheLimitIsFollowedToItsEnd_data();
    void updaterPastTheLimitIsFollowedToItsEnd();
    void anotherUpdateEndsTheFollowUp();
    void silentUpdaterIsFollowedForABoundedTime();
    void cancelAsksTheUpdaterToStop();
};

// Cancel in the wait indicator, pressed with the mouse: the stop request goes
// into the bin folder, naming the updater, and the updater's cancelled end is
// told with the steps it had completed.
void TestUpdateOutcome::cancelAsksTheUpdaterToStop() {
    Rig rig;
    rig.script("steps FW,FR - 0\n"
               "status running PW 3 4 100 3072 -1 Writing the configuration\n"
               "await Update_Stop.txt\n"
               "steps FW,FR PW 1 the transfer of PW was broken off\n"
               "status failed PW 3 4 100 3072 7 Cancelled by the user\n"
               "exit 7\n");
    QString shownAfterPress;
    // A check that fails inside the lambda leaves the lambda only, so these flags carry out what
    // happened and are checked after the update.
    bool pressed = false;
    bool otherClickSwallowed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        UpdaterWaitIndicator* indicator = shownIndicator();
        // Acts once, and only when step 3 is on show: the indicator first says that it waits for a
        // first step, and a press then would come before the script has reported PW.
        if (!indicator || pressed || !indicator->stepText().startsWith(QStringLiteral("Step 3 of 4"))) return;
        // Everything but the button stays closed to the user meanwhile.
        QPushButton* updateButton = rig.app->bootDialog().Btn_Update;
        // The spy lives for this one click, so an empty spy means that the click never reached the
        // button.
        QSignalSpy updateClicks(updateButton, &QPushButton::clicked);
        QTest::mouseClick(updateButton, Qt::LeftButton);
        otherClickSwallowed = updateClicks.isEmpty();
        auto* cancel = indicator->findChild<QPushButton*>(QStringLiteral("Btn_Updater_Cancel"));
        QVERIFY(cancel && cancel->isVisible() && cancel->isEnabled());
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        pressed = true;
        shownAfterPress = indicator->stepText();
        QVERIFY(!cancel->isEnabled());
    });
    watch.start(5);
    rig.update();
    watch.stop();
    QVERIFY(pressed);
    QVERIFY(otherClickSwallowed);
    QCOMPARE(shownAfterPress, QStringLiteral("Stopping the update: the updater breaks the current transfer off"));
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    // The document says failed, but with exit code 7 it is the cancel the user asked for, so it is
    // told as information and not as an error.
    QCOMPARE(rig.ui.messages[0].icon, Icon::Information);
    QCOMPARE(toQ(rig.ui.messages[0].text),
             QStringLiteral("The update was cancelled.\n"
                            "Broken off: writing the configuration (the device keeps what it had before this step)\n"
                            "Steps completed: firmware written, firmware read back\nExit code: 7 (cancelled)"));
    // The request was for this run alone: it is gone once the updater has ended.
    QVERIFY(!fs::exists(rig.bin() / "Update_Stop.txt"));
}

void TestUpdateOutcome::indicatorShowsTheReportedStepAndProgress() {
    Rig rig;
    // Each state waits until the test has seen the one before.
    rig.script("await go1\n"
               "status running FW 1 4 0 0 -1 Writing the firmware\n"
               "await go2\n"
               "status running FR 2 4 500 1000 -1 Reading back the firmware\n"
               "await go3\n"
               "steps FW,FR,PW,PR - 0\n"
               "status succeeded PR 4 4 1000 1000 0 Update complete: FW FR PW PR\n"
               "exit 0\n");
    std::vector<Shown> seen;
    QString elapsedLine;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        const UpdaterWaitIndicator* indicator = shownIndicator();
        if (!indicator) return;
        const QProgressBar* bar = indicator->stepBar();
        // A busy bar (0..0) has no value worth comparing.
        const Shown now{indicator->stepText(), bar->minimum(), bar->maximum(), bar->maximum() > 0 ? bar->value() : 0};
        // The timer reads every 5 ms, far more often than the state changes, so a repeated reading
        // is dropped and seen keeps one entry for each change.
        if (!seen.empty() && seen.back() == now) return;
        seen.push_back(now);
        elapsedLine = indicator->text();
        if (seen.size() <= 3) rig.go("go" + std::to_string(seen.size()));
    });
    watch.start(5);
    rig.update();
    watch.stop();

    // A total of 0 gives the busy range 0..0, as in the first two; 500 done of 1000 gives 0..1000
    // at 500.
    const std::vector<Shown> expected = {
        {QStringLiteral("Waiting for the updater to report its first step"), 0, 0, 0},
        {QStringLiteral("Step 1 of 4: writing the firmware"), 0, 0, 0},
        {QStringLiteral("Step 2 of 4: reading back the firmware"), 0, 1000, 500},
    };
    QCOMPARE(described(seen), described(expected));
    QVERIFY2(elapsedLine.startsWith(toQ(exe("Ser_43916_Update")) + " is running: ") &&
                 elapsedLine.endsWith(" s of 5 s"),
             qPrintable(elapsedLine));
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(rig.ui.messages[0].icon, Icon::Information);
    // Said once, in the table's words: not the updater's own English line as well.
    QCOMPARE(rig.ui.messages[0].text, std::string("The update is complete: firmware written, firmware read back, "
                                                  "configuration written, configuration read back"));
    QVERIFY(!shownIndicator());
    QVERIFY(rig.app->bootDialog().isVisible());
}

void TestUpdateOutcome::resultIsToldAtTheEnd_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("staleSuccess");  // a document of an earlier run lies in the bin folder
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("message");
    // Without a steps line there are no completed steps to name, and the updater's own sentence is
    // not repeated.
    QTest::newRow("success") << "status running PW 1 1 0 10 -1 Writing\n"
                                "status succeeded PW 1 1 10 10 0 The configuration is written\nexit 0\n"
                             << false << false << "The update is complete.";
    // Here the steps line names the failed step and its reason, so the message is built from those
    // in the table's words and the longer sentence of the status line is not shown.
    QTest::newRow("refused after two steps")
        << "steps FW,FR PW 0 the device refused bank2.bin: General_Sum 5 does not match\n"
           "status failed PW 3 4 0 100 5 Writing the configuration failed: the device refused bank2.bin: "
           "General_Sum 5 does not match\nexit 5\n"
        << false << true
        << "The update failed: writing the configuration\n"
           "Reason: the device refused bank2.bin: General_Sum 5 does not match\n"
           "Steps completed: firmware written, firmware read back\nExit code: 5 (refused)";
    QTest::newRow("refused") << "status failed PW 1 2 0 100 5 The device refused the configuration: bad checksum\n"
                                "exit 5\n"
                             << false << true
                             << "The update failed: The device refused the configuration: bad checksum\n"
                                "Exit code: 5 (refused)";
    // With neither a steps line nor a sentence, the meaning of exit code 6 serves as the reason as
    // well.
    QTest::newRow("failure without a message")
        << "status failed FR 2 2 0 0 6\nexit 6\n" << false << true
        << "The update failed: read-back differs\nExit code: 6 (read-back differs)";
    QTest::newRow("no document") << "exit 3\n" << false << true
                                 << "The updater ended without reporting a result.\nExit code: 3 (file problem)";
    // A running document is progress and not a result. The exit code 4 comes from the process, as
    // the document still holds -1.
    QTest::newRow("document left running")
        << "status running FW 1 4 10 100 -1 Writing the firmware\nexit 4\n" << false << true
        << "The updater ended without reporting a result.\nExit code: 4 (no answer)";
    QTest::newRow("earlier run's success is no result")
        << "exit 2\n" << true << true << "The updater ended without reporting a result.\nExit code: 2 (bad arguments)";
#ifndef _WIN32
    // The process ends by a signal, and 137 is 128 plus signal 9, SIGKILL.
    QTest::newRow("crash") << "status running FW 1 1 0 0 -1 Writing\nkill\n" << false << true
                           << "The updater ended without reporting a result.\nExit code: 137 (failed)";
#endif
}

void TestUpdateOutcome::resultIsToldAtTheEnd() {
    QFETCH(QString, script);
    QFETCH(bool, staleSuccess);
    QFETCH(bool, error);
    QFETCH(QString, message);
    Rig rig;
    rig.script(script.toStdString());
    // Lies in the bin folder before the update starts. The script of this row writes no document,
    // so taking the one found there would tell a success instead of the error for exit code 2.
    if (staleSuccess) {
        UpdateStatus earlier;
        earlier.state = UpdateState::Succeeded;
        earlier.exitCode = 0;
        earlier.message = "An earlier update";
        std::string failure;
        QVERIFY2(writeUpdateStatus(rig.bin(), earlier, failure), failure.c_str());
    }
    rig.update();
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(rig.ui.messages[0].icon, error ? Icon::Error : Icon::Information);
    QCOMPARE(toQ(rig.ui.messages[0].text), message);
    QVERIFY(!rig.app->mainWindow().followingUpdater());
    QVERIFY(rig.app->bootDialog().isVisible());
}

void TestUpdateOutcome::updaterThatCannotStartIsReported_data() {
    QTest::addColumn<bool>("remove");  // else the file stays but may not be executed
    QTest::addColumn<int>("reason");
    QTest::newRow("missing") << true << ENOENT;
#ifndef _WIN32
    QTest::newRow("not executable") << false << EACCES;
#endif
}

void TestUpdateOutcome::updaterThatCannotStartIsReported() {
    QFETCH(bool, remove);
    QFETCH(int, reason);
    Rig rig;
    rig.script("exit 0\n");
    if (remove) {
        fs::remove(rig.updater());
    } else {
        // Permissions are replaced, not added to: read and write for the owner remain and no
        // execute bit, so the start fails with EACCES while the file is still there.
        fs::permissions(rig.updater(), fs::perms::owner_read | fs::perms::owner_write);
    }
    rig.update();
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(rig.ui.messages[0].icon, Icon::Error);
    const std::string& text = rig.ui.messages[0].text;
    const std::string start = "The updater could not be started: " + pathText(rig.updater()) + "\n";
#ifdef _WIN32
    // The shell's own error number: 2, ERROR_FILE_NOT_FOUND.
    (void)reason;
    const std::string reasonText = "(error 2)";
#else
    const std::string reasonText = std::strerror(reason);
#endif
    QVERIFY2(text.starts_with(start) && text.ends_with(reasonText), text.c_str());
}

void TestUpdateOutcome::updaterPastTheLimitIsFollowedToItsEnd_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("message");
    // Seen to end by its process rather than its document: reaped at once, not
    // only at the next update.
    QTest::addColumn<bool>("reaped");
    // The 50 ms between document and exit let the follow-up find the document while the process is
    // still alive.
    QTest::newRow("result") << "steps PW,PR - 0\nstatus succeeded PR 2 2 100 100 0 Update complete: PW PR\nsleep 50\nexit 0\n"
                            << false << "The update is complete: configuration written, configuration read back" << false;
    QTest::newRow("failure") << "status failed PW 2 2 0 100 4 No answer from the device\nsleep 50\nexit 4\n" << true
                             << "The update failed: No answer from the device\nExit code: 4 (no answer)" << false;
    QTest::newRow("gone without a document")
        << "exit 4\n" << true << "The updater ended without reporting a result.\nExit code: 4 (no answer)" << true;
#ifndef _WIN32
    QTest::newRow("crash") << "kill\n" << true
                           << "The updater ended without reporting a result.\nExit code: 137 (failed)" << true;
#endif
}

void TestUpdateOutcome::updaterPastTheLimitIsFollowedToItsEnd() {
    QFETCH(QString, end);
    QFETCH(bool, error);
    QFETCH(QString, message);
    QFETCH(bool, reaped);
    // Short enough to pass while the script stands at "await go", so update() returns with the
    // updater still running.
    Rig rig(300ms);
    rig.script("status running FW 1 2 0 100 -1 Writing the firmware\nawait go\n" + end.toStdString());
    rig.update();
    // The wait has ended: the windows take input again while the updater goes on.
    QVERIFY(!shownIndicator());
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(rig.ui.messages[0].icon, Icon::Information);
    QCOMPARE(toQ(rig.ui.messages[0].text), Still_Running);
    QVERIFY(rig.app->mainWindow().followingUpdater());
    QTest::qWait(100);
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));  // nothing more while it runs

    rig.go("go");
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.messages.size(), std::size_t(2), 3000);
    QCOMPARE(rig.ui.messages[1].icon, error ? Icon::Error : Icon::Information);
    QCOMPARE(toQ(rig.ui.messages[1].text), message);
    QVERIFY(!rig.app->mainWindow().followingUpdater());
    // Checked only for the rows that say so: in the others the process may still be in its 50 ms
    // sleep when the message comes.
    if (reaped) QCOMPARE(rig.leftRunning(), std::size_t(0));
    // Longer than those 50 ms, so the end of the process after its document is covered too: it
    // must not be told as a second result.
    QTest::qWait(100);
    QCOMPARE(rig.ui.messages.size(), std::size_t(2));  // told once
}

// Both runs share the bin folder, so a follow-up of the first that went on would read documents
// that may belong to either.
void TestUpdateOutcome::anotherUpdateEndsTheFollowUp() {
    Rig rig(300ms);
    rig.script("await go\nstatus succeeded PW 1 1 1 1 0 The first update is done\nexit 0\n");
    rig.update();
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(toQ(rig.ui.messages[0].text), Still_Running);
    QVERIFY(rig.app->mainWindow().followingUpdater());

    // The second update is told alone; the first's later document is not its result.
    rig.script("exit 3\n");
    rig.update();
    QCOMPARE(rig.ui.messages.size(), std::size_t(2));
    QCOMPARE(rig.ui.messages[1].text,
             std::string("The updater ended without reporting a result.\nExit code: 3 (file problem)"));
    QVERIFY(!rig.app->mainWindow().followingUpdater());
    // Releases the first updater, which still has the lines it was started with. Neither run has
    // written a document so far, so the one read on the next line is the first updater's, and the
    // 200 ms after it would show a message made from it.
    rig.go("go");
    QTRY_VERIFY_WITH_TIMEOUT(readUpdateStatus(rig.bin()).has_value(), 3000);
    QTest::qWait(200);
    QCOMPARE(rig.ui.messages.size(), std::size_t(2));
}

void TestUpdateOutcome::silentUpdaterIsFollowedForABoundedTime() {
    // A starter whose updater runs on and writes nothing: only the document and
    // the bound, on a clock the test moves, end the follow-up.
    class RunsOn : public ProgramStarter {
    public:
        ProgramRun Start_Program(const fs::path&, const std::string&, std::uint8_t, const WaitOptions&) override {
            ProgramRun run;
            run.started = true;
            run.processId = 4242;
            return run;
        }
        // Answers Running for the id handed out at the start and Unknown for another, and counts
        // each question so the test can wait for a number of looks instead of a time.
        ProcessStatus processState(std::int64_t processId) override {
            ++looks;
            return {processId == 4242 ? ProcessState::Running : ProcessState::Unknown, -1};
        }
        int looks = 0;
    };
    // Clock and starter are declared before the rig, so they are destroyed after the configurator
    // that uses them.
    ManualClock clock;
    RunsOn starter;
    Rig rig;
    TFVozoruvuravIdidEdez& w = rig.app->mainWindow();
    w.setProgramStarter(&starter, 100ms);
    w.setClock(clock);
    w.setUpdaterFollowUp(20, 300ms);

    w.reportUpdaterOutcome(rig.updater(), w.Start_Program(rig.updater(), "", 0));
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(toQ(rig.ui.messages[0].text), Still_Running);
    // Looks go on, and tell nothing, while the clock stands inside the bound.
    clock.now += 299;
    // Three looks with the clock at 299 ms of the 300 ms bound show that the real timer keeps
    // coming round without ending the follow-up.
    QTRY_VERIFY_WITH_TIMEOUT(starter.looks >= 3, 3000);
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QVERIFY(w.followingUpdater());
    // 299 + 1 reaches 300 ms exactly, and that already ends it.
    clock.now += 1;
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.messages.size(), std::size_t(2), 3000);
    QCOMPARE(rig.ui.messages[1].icon, Icon::Information);
    QCOMPARE(rig.ui.messages[1].text, std::string("The updater has not reported a result for a long time; the "
                                                  "configurator no longer waits for it."));
    QVERIFY(!w.followingUpdater());

    // Within the bound, the document's end is the result.
    w.setUpdaterFollowUp(20, 10s);
    // The clock stands still, so the 10 s bound cannot be reached; as the fake still says Running,
    // only the document can end this second follow-up.
    w.reportUpdaterOutcome(rig.updater(), w.Start_Program(rig.updater(), "", 0));
    QCOMPARE(rig.ui.messages.size(), std::size_t(3));
    UpdateStatus done;
    done.state = UpdateState::Failed;
    done.exitCode = 5;
    done.message = "The device refused the firmware";
    std::string failure;
    QVERIFY2(writeUpdateStatus(rig.bin(), done, failure), failure.c_str());
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui.messages.size(), std::size_t(4), 3000);
    QCOMPARE(rig.ui.messages[3].icon, Icon::Error);
    QCOMPARE(rig.ui.messages[3].text,
             std::string("The update failed: The device refused the firmware\nExit code: 5 (refused)"));
}

QTEST_MAIN(TestUpdateOutcome)
#include "tst_update_outcome.moc"

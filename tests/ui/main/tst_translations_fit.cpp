// Every shipped language fits every window at 100 %: each caption of a label,
// a button, a group box, a tab or a grid's column header shows whole in its
// control. Only the texts designed to be cut (a folder's path, a project's
// name) may show with "…", their whole text then in the tool tip.

#include <functional>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "screenshots/screenshot_language.h"
#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "texts/language_folder.h"
#include "ui/rule_editors/can_database.h"
#include "ui/main/configurator.h"
#include "ui/rule_editors/can_import_dialog.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/update/device_comparison_window.h"
#include "ui/update/update_dialog.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// The shipped language folder the build wrote, or the folder
// RADUVAVIRI_TRANSLATIONS names: a translator checks a new file there.
const fs::path Shipped = qEnvironmentVariableIsSet("RADUVAVIRI_TRANSLATIONS")
                                 ? pathFromQ(qEnvironmentVariable("RADUVAVIRI_TRANSLATIONS"))
                                 : fs::path(RADUVAVIRI_SHIPPED_LANGUAGE);

// The program with a project open, in one shipped language.
struct Rig {
    // The folders, the language files and the settings file must be on disk before the
    // Configurator is constructed, since it receives just the folder's path and has to find its
    // project and language there.
    explicit Rig(const std::string& language) {
        DevicePlatform p = offlinePlatform();
        fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
        fs::create_directories(dir / "LANGUAGE");
        for (const std::string& file : listLanguages(Shipped)) {
            // copy_file throws when the target exists, so this relies on an empty LANGUAGE folder
            // in a fresh TempProgramDir.
            fs::copy_file(Shipped / pathFromUtf8(file), dir / "LANGUAGE" / pathFromUtf8(file));
        }
        // The project name must match the folder created above. The language is the name
        // languageName() gives for a file, as the callers pass it, and the first test compares it
        // with the workspace's language once the program has started.
        writeFile(dir / "Raduvaviri.xml", "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj>"
                                          "<lastlang><language>" + language + "</language></lastlang></Conf_Settings>");
        // Taken before p is moved away on the next line; the pointed-to clock stays at its address
        // when its owner moves. The static_cast is unchecked, so offlinePlatform() has to supply a
        // ManualClock.
        clock = static_cast<ManualClock*>(p.clock.get());
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
    }
    // Members are destroyed in reverse order: the Configurator goes before the interaction it was
    // handed and before its folder is removed. Keep dir and ui declared above app.
    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
    ManualClock* clock = nullptr;
};

// A window to check: name labels its problems and is what RADUVAVIRI_FIT_WINDOWS selects by, so it
// must not contain "|"; open prepares the window and returns it, and the test then shows and
// closes it.
struct Window {
    const char* name;
    std::function<QWidget*(Rig&)> open;
};

// Nothing is opened while the list is built; each function runs when the test reaches its entry.
// The order counts where entries share a dialog, because a selection made by one entry can still
// be there for the next.
QList<Window> windows() {
    return {
        {"main window", [](Rig& r) -> QWidget* { return &r.app->mainWindow(); }},
        {"new configuration", [](Rig& r) -> QWidget* { return &r.app->newDialog(); }},
        {"open configuration", [](Rig& r) -> QWidget* { return &r.app->openDialog(); }},
        {"options", [](Rig& r) -> QWidget* { return &r.app->optionsDialog(); }},
        {"about", [](Rig& r) -> QWidget* { return &r.app->aboutDialog(); }},
        {"communication, device without Ethernet", [](Rig& r) -> QWidget* { return &r.app->parGenDialog(); }},
        {"communication, device with Ethernet",
         [](Rig& r) -> QWidget* {
             // Selects the second device before the dialog is measured. The entry above relies on
             // the starting selection, so it has to stay in front of this one.
             r.app->parGenDialog().CB_Select_Device->setCurrentIndex(1);
             return &r.app->parGenDialog();
         }},
        {"receive rules", [](Rig& r) -> QWidget* { return &r.app->receiveDialog(); }},
        {"transmit rules", [](Rig& r) -> QWidget* { return &r.app->transmitDialog(); }},
        {"update by serial",
         [](Rig& r) -> QWidget* {
             r.app->bootDialog().Form_Type = 0;
             return &r.app->bootDialog();
         }},
        {"update by Ethernet",
         [](Rig& r) -> QWidget* {
             r.app->bootDialog().Form_Type = 1;
             return &r.app->bootDialog();
         }},
        {"receive map",
         [](Rig& r) -> QWidget* {
             // The map belongs to the rules dialog, so the dialog is shown first and the map asked
             // for after it. A null mapWindow() is caught by the test's check of the returned
             // widget.
             r.app->receiveDialog().show();
             r.app->receiveDialog().showMap();
             return r.app->receiveDialog().mapWindow();
         }},
        {"transmit map",
         [](Rig& r) -> QWidget* {
             r.app->transmitDialog().show();
             r.app->transmitDialog().showMap();
             return r.app->transmitDialog().mapWindow();
         }},
        {"wait indicator",
         [](Rig& r) -> QWidget* {
             auto* w = new UpdaterWaitIndicator(&r.app->mainWindow(), QStringLiteral("TCP_43916_Update"), 150,
                                                r.app->context().texts, r.clock);
             // Created with new and owned by the main window. The test closes the window after
             // checking it, and this attribute then deletes it; otherwise it would remain the main
             // window's child until the Rig ends.
             w->setAttribute(Qt::WA_DeleteOnClose);
             const TextTable& t = r.app->context().texts;
             // The step text is put together from three texts of the language with figures between
             // them, so its length differs by language and shows only in the assembled caption.
             w->showStep(toQ(t[740] + "4" + t[741] + "4" + t[745]), 100, 400);
             return w;
         }},
        {"device comparison",
         [](Rig& r) -> QWidget* {
             // One entry in each of the three parts, a general difference, a rule only in A and a
             // rule only in B, so the window is measured with rows to show in each part.
             ImageComparison c;
             c.general.push_back({GeneralField{}, false, "125", "250"});
             c.receive.onlyA.push_back({0x181, false});
             c.transmit.onlyB.push_back({0x201, true});
             auto* w = new DeviceComparisonWindow(r.app->context(), c, [](const std::string&, std::string&) { return false; },
                                                  &r.app->mainWindow());
             w->setAttribute(Qt::WA_DeleteOnClose);
             return w;
         }},
        {"CAN database import",
         [](Rig& r) -> QWidget* {
             // Static, so the text is parsed once for the whole run and the database outlives each
             // dialog built from it. It holds one message, 385 (0x181), of 8 bytes with one 16-bit
             // signal. The text must stay parseable, since the result is dereferenced directly
             // below.
             static const can::DbcReadResult read = can::readDbcText(
                     "VERSION \"\"\nBU_: PLC DRIVE\nBO_ 385 Speed: 8 DRIVE\n SG_ Rpm : 0|16@1+ (1,0) [0|8000] \"rpm\" PLC\n");
             auto* w = new CanImportDialog(*read.database, FrameTableKind::Receive, 455, r.app->context().texts,
                                           QStringLiteral("drive.dbc"), &r.app->mainWindow());
             w->setAttribute(Qt::WA_DeleteOnClose);
             return w;
         }},
    };
}

// Controls whose text is designed to be cut: the folders of the About dialog
// (their whole path in the tool tip).
bool designedToBeCut(const QWidget* w) {
    // Matched by exact object name: a label renamed in the dialog loses its exemption. The
    // exemption covers just the "…" check in cutCaptions(); what textsCutWithoutSign() returns is
    // reported for these labels too.
    static const QStringList names = {QStringLiteral("L_Program_Folder_Value"), QStringLiteral("L_Workspace_Value"),
                                      QStringLiteral("L_Shipped_Languages_Value")};
    return names.contains(w->objectName());
}

// Builds the place named in a problem from the object names of the control and its ancestors below
// the window. Unnamed ancestors are left out and an unnamed control goes by its class: a label
// "L_A" in an unnamed panel of a group "G_B" gives "G_B/L_A".
QString where(const QWidget* w) {
    QString path = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (!p->objectName().isEmpty()) path = p->objectName() + QLatin1Char('/') + path;
    }
    return path;
}

// The captions of a window's tab bars and grid headers that need more room than they get.
QStringList cutTabsAndHeaders(QWidget* window) {
    // Tabs and header sections are painted by their bar or header and are no widgets of their own,
    // so the search over child widgets in cutCaptions() can't reach them; they are measured here.
    QStringList problems;
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        // isVisibleTo() also rejects a bar on a page that is not in front. Such a bar is looked at
        // when the test turns to its page.
        if (!bar->isVisibleTo(window)) continue;
        for (int i = 0; i < bar->count(); ++i) {
            const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            // The style's horizontal padding is taken off the tab's width. A tab 90 px wide with
            // 24 px of padding leaves 66 px: a text of 66 px passes, one of 67 px is reported.
            const int room = bar->tabRect(i).width() - bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            if (needed > room) {
                problems << QStringLiteral("%1: tab \"%2\" needs %3 px, has %4")
                                    .arg(where(bar), bar->tabText(i)).arg(needed).arg(room);
            }
        }
    }
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(window) || !grid->model()) continue;
        QHeaderView* header = grid->horizontalHeader();
        if (header->isHidden()) continue;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (header->isSectionHidden(column)) continue;
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            // The header's own margins and the sort indicator's room, as Qt sizes a section.
            const int needed = header->fontMetrics().horizontalAdvance(caption) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            // An exact fit passes: with a margin of 4 px a caption of 90 px needs 98 px, and a
            // section of 98 px is wide enough.
            if (needed > header->sectionSize(column)) {
                problems << QStringLiteral("%1: column \"%2\" needs %3 px, has %4")
                                    .arg(where(grid), caption).arg(needed).arg(header->sectionSize(column));
            }
        }
    }
    return problems;
}

// A caption that grows over a control beside it: a label or a check box sized
// to its text whose text runs into a field, a list, a button or a grid of the
// same parent.
QStringList captionsOverControls(QWidget* window) {
    // Finds overlaps that the other checks miss: a caption may have all the room it needs and
    // still lie on a neighbour. Works on rectangles in the parent's coordinates, narrowed to the
    // text where its position can be told.
    QStringList problems;
    for (QWidget* caption : window->findChildren<QWidget*>()) {
        if (!caption->isVisibleTo(window) || !caption->parentWidget()) continue;
        const auto* label = qobject_cast<QLabel*>(caption);
        if (!label && !qobject_cast<QCheckBox*>(caption) && !qobject_cast<QRadioButton*>(caption)) continue;
        // Explicit rich text is skipped because measuring its string would count the markup as
        // well. Wrapped labels are kept, but with their whole rectangle.
        if (label && (label->text().isEmpty() || label->textFormat() == Qt::RichText)) continue;
        // Where its text is drawn: a label's text from its alignment, a check box's beside its box.
        QRect text = caption->geometry();
        if (label && !label->wordWrap()) {
            const int width = label->fontMetrics().horizontalAdvance(shownText(label));
            // Right-aligned text ends at the label's right edge. With the right edge at 109 and a
            // text of 30 px the left edge moves to 79; a text wider than the label reaches out
            // past its left side. Left-aligned text is capped at the label's own width, and
            // centred text keeps the whole rectangle.
            if (label->alignment() & Qt::AlignRight) text.setLeft(text.right() - width);
            else if (!(label->alignment() & Qt::AlignHCenter)) text.setWidth(std::min(text.width(), width));
        }
        // Direct children alone, because geometry() is relative to the parent and the rectangles
        // can be compared just between siblings.
        for (QWidget* other : caption->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == caption || !other->isVisibleTo(window)) continue;
            // Other labels and plain containers don't count as obstacles. Check boxes are buttons
            // too, so two of them that overlap are reported twice, once from each side.
            if (!qobject_cast<QLineEdit*>(other) && !qobject_cast<QComboBox*>(other) &&
                !qobject_cast<QAbstractSpinBox*>(other) && !qobject_cast<QAbstractButton*>(other) &&
                !qobject_cast<QAbstractItemView*>(other))
                continue;
            // Touching is no overlap: a text at x 10 and 40 px wide ends at 49, so a field
            // starting at 50 passes and one starting at 49 is reported.
            if (text.intersects(other->geometry())) {
                problems << QStringLiteral("%1: \"%2\" runs over %3").arg(where(caption), shownText(caption), where(other));
            }
        }
    }
    return problems;
}

// The captions shown cut, and those that need more room than they have.
QStringList cutCaptions(QWidget* window) {
    // Joins the checks for one state of the window. They see what is visible at the moment, so the
    // caller has to show the window first and call again for each tab page.
    QStringList problems;
    for (const QString& problem : textsCutWithoutSign(window)) problems << problem;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || designedToBeCut(w)) continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w)) continue;
        if (isElided(w)) problems << QStringLiteral("%1: \"%2\" shows as \"%3\"").arg(where(w), fullText(w), shownText(w));
    }
    problems << cutTabsAndHeaders(window);
    problems << captionsOverControls(window);
    return problems;
}

}  // namespace

class TestTranslationsFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const std::vector<std::string> files = listLanguages(Shipped);
        // A failure here stops the whole run, so a missing or half-built language folder can't
        // pass for want of rows. A folder named by the translator may hold fewer than six files.
        QVERIFY2(qEnvironmentVariableIsSet("RADUVAVIRI_TRANSLATIONS") || files.size() >= 6,
                 qPrintable(toQ(pathText(Shipped))));
    }

    // One program a language (starting one costs more than the windows'
    // checks), its windows opened one after another.
    void everyCaptionShowsWhole_data() {
        QTest::addColumn<QString>("language");
        // The row's tag comes from a temporary string, which is fine because newRow() keeps its
        // own copy.
        for (const std::string& file : listLanguages(Shipped)) QTest::newRow(languageName(file).c_str()) << toQ(languageName(file));
    }

    void everyCaptionShowsWhole() {
        QFETCH(QString, language);
        // RADUVAVIRI_FIT_WINDOWS: the names of the windows to check, separated by "|"; all without it.
        const QStringList only = qEnvironmentVariable("RADUVAVIRI_FIT_WINDOWS").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        Rig rig(fromQ(language));
        // Proves that the program really started in the wanted language; otherwise the row would
        // measure another language's captions under this one's name.
        QCOMPARE(toQ(rig.app->context().workspace.language), language);
        rig.app->mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.app->mainWindow()));
        QStringList problems;
        int looked = 0;
        for (const Window& window : windows()) {
            // SkipEmptyParts makes an unset variable an empty list, which means no filter. Without
            // it the list would hold one empty name and shut out every window.
            if (!only.isEmpty() && !only.contains(QLatin1String(window.name))) continue;
            QWidget* w = window.open(rig);
            QVERIFY2(w, window.name);
            w->show();
            QVERIFY2(QTest::qWaitForWindowExposed(w), window.name);
            // Lets pending layout and resize events finish, so that the sizes measured next are
            // the final ones.
            QCoreApplication::processEvents();
            QStringList found = cutCaptions(w);
            // Each page of a window with tabs.
            for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
                for (int page = 0; page < tabs->count(); ++page) {
                    tabs->setCurrentIndex(page);
                    QCoreApplication::processEvents();
                    for (const QString& problem : cutCaptions(w)) {
                        // Captions outside the tabs are measured again on each page, so a problem
                        // already found is not added twice.
                        if (!found.contains(problem)) found << problem;
                    }
                }
            }
            // Problems are gathered over all windows and checked once at the end, so one run lists
            // everything a translator has to shorten.
            for (const QString& problem : found) problems << QLatin1String(window.name) + QStringLiteral(": ") + problem;
            w->close();
            ++looked;
        }
        // Guards the filter: a misspelt name matches no window, and the empty problem list would
        // otherwise count as a pass.
        QVERIFY(looked > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The update dialog while it reads a device into a new configuration
    // (modal, so it is looked at from within its own loop).
    void readingIntoANewConfigurationShowsWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("form");
        for (const std::string& file : listLanguages(Shipped)) {
            const QString language = toQ(languageName(file));
            // Two rows a language, since the dialog is read in two forms: 0 for serial and 1 for
            // TCP/IP, the same values the "update by" windows set as Form_Type.
            QTest::newRow(qPrintable(language + QStringLiteral(": serial"))) << language << 0;
            QTest::newRow(qPrintable(language + QStringLiteral(": TCP/IP"))) << language << 1;
        }
    }

    void readingIntoANewConfigurationShowsWhole() {
        QFETCH(QString, language);
        QFETCH(int, form);
        Rig rig(fromQ(language));
        rig.app->mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.app->mainWindow()));
        TFBoot& boot = rig.app->bootDialog();
        QStringList problems;
        bool looked = false;
        // Queued before the blocking call below and run by the dialog's own event loop. The locals
        // captured by reference are still alive then, because the call returns after reject() at
        // the earliest.
        QTimer::singleShot(0, &boot, [&] {
            // Stored rather than verified here: a failing QVERIFY would leave just this lambda,
            // skip reject() and keep the modal dialog open.
            looked = QTest::qWaitForWindowExposed(&boot);
            problems = cutCaptions(&boot);
            boot.reject();
        });
        QVERIFY(!boot.readIntoNewProject(form, [](const fs::path&, std::string&) { return false; }));
        // Shows that the lambda ran and the dialog was on screen; without it an unmeasured dialog
        // would pass with no problems.
        QVERIFY(looked);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestTranslationsFit)
#include "tst_translations_fit.moc"

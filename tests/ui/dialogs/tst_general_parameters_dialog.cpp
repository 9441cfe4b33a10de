/*
 * Opens the communication settings dialog in a test project and checks its geometry, Tab order,
 * captions, default values, and what collapsing a group or changing the device does to the layout.
 * Each test builds its own ParGenFixture, writes a settings document first where the case needs
 * one, and then reads the dialog's public controls directly. Four tests share one table of
 * stackings, so a layout rule is tried with both hardware kinds and with collapsed groups. The
 * expected pixel positions follow from fixed group heights and gaps, so a layout change touches
 * several tables at once.
 */
#include <algorithm>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QTest>

#include "support/general_parameters_fixture.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

using namespace raduvaviri;
using namespace raduvaviri::testing;

// Layout, stacking, collapsing and keys of the communication settings dialog.
class TestGeneralParametersDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: it calls the one ending in _data first and then runs its
    // partner once per row added there. Renaming one of a pair without the other cuts the test off
    // from its rows.
    void controlsCarryTheirHints_data();
    void controlsCarryTheirHints();
    void noControlOverlapsAnother_data();
    void noControlOverlapsAnother();
    void controlsLieInsideTheirGroup_data();
    void controlsLieInsideTheirGroup();
    void tabWalksTheDialogAsItIsRead_data();
    void tabWalksTheDialogAsItIsRead();
    void captionsAreNotClipped_data();
    void captionsAreNotClipped();
    void fixedListsAndTexts();
    void groupsAreStackedByHardware_data();
    void groupsAreStackedByHardware();
    void newProjectShowsTheDefaultsWithoutAChange();
    void hardwareSwitchShowsAndHidesRowsAndEthernet();
    void periodFieldOnlyForOnTimer();
    void collapseAndExpand_data();
    void collapseAndExpand();
    void collapsedGroupStaysCollapsedForTheRun();
    void fullStopMovesAlongTheAddressFields_data();
    void fullStopMovesAlongTheAddressFields();
    void languageSwitchRefillsTheDeviceList();
};

void TestGeneralParametersDialog::controlsCarryTheirHints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hint");  // text index, -1 for none

    // The control's name serves as row tag and as data, so a failing row names its control. newRow
    // copies the tag, which is why the names put together in the loops below may be temporaries.
    auto row = [](const QByteArray& name, int hint) {
        QTest::newRow(name.constData()) << QString::fromLatin1(name) << hint;
    };
    row("CB_Select_Device", 424);
    row("L_CAN_Baud", -1);
    row("CB_CAN_Baud", 425);
    row("L_CAN_Type", -1);
    row("CB_CAN_Type", 426);
    row("L_CAN_TO", -1);
    row("E_CAN_TO", 427);
    row("L_CAN_SendType", -1);
    row("CB_CAN_SendType", 428);
    row("L_CAN_OnTimerTime", -1);
    row("E_CAN_OnTimerTime", 429);
    row("L_DNET_Slave_ID_Dev", -1);
    row("E_ID_DNET_Slave", 430);
    row("L_DNET_Slave_Baud", -1);
    row("CB_Baud_DNET_Slave", 431);
    row("L_DNET_Slave_NByteIn", -1);
    row("E_NB_IN_DNET_Slave", 432);
    row("L_DNET_Slave_NByteOut", -1);
    row("E_NB_OUT_DNET_Slave", 433);
    row("L_IP_Add", -1);
    row("L_SM_Add", -1);
    row("CB_En_GAT", 442);
    const char* rows[3] = {"IP", "SM", "GAT"};
    // First hint of each address row; the four bytes count up from it. With r = 1 and i = 2 the
    // row is E_SM3 with hint 438 + 2 = 440. Hint 442 lies between the mask and the gateway bytes
    // and belongs to the check box.
    const int firstHint[3] = {434, 438, 443};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 4; ++i) row(QByteArray("E_") + rows[r] + QByteArray::number(i + 1), firstHint[r] + i);
        for (int i = 0; i < 3; ++i) row(QByteArray("L_") + rows[r] + "_Dot" + QByteArray::number(i + 1), -1);
    }
    // The four groups share one pair of hints, so a new group with corner buttons needs only its
    // name added here.
    for (const char* group : {"Select_Device", "CAN", "DNET_Slave", "Ethernet"}) {
        row(QByteArray("Btn_") + group + "_Collapse", 422);
        row(QByteArray("Btn_") + group + "_Expande", 423);
    }
}

void TestGeneralParametersDialog::controlsCarryTheirHints() {
    QFETCH(QString, name);
    QFETCH(int, hint);
    ParGenFixture f;
    QVERIFY(f.open());
    QWidget* w = f.control<QWidget>(name);
    QVERIFY2(w, qPrintable(name));
    // A control without a hint must have an empty tooltip, so a text given to a plain label by
    // mistake fails as well.
    QCOMPARE(w->toolTip(), hint < 0 ? QString() : toQ(f.ctx.text(hint)));
    // The group must be the direct parent: the frame check and the Tab order below both read
    // positions relative to it.
    QVERIFY(qobject_cast<QGroupBox*>(w->parentWidget()));
}

namespace {

// The stackings the layout rules are checked in: each hardware shows other
// rows and groups, and a collapsed group hides all but its corner button.
void stackings() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("collapsed");  // the group whose corner button is clicked first; empty for none
    QTest::newRow("hardware 0") << toQ(Hardware_0) << QString();
    // "On Timer" enables the period field, so this row has one more Tab stop than the plain
    // hardware 0 row.
    QTest::newRow("hardware 0, On Timer") << toQ(parGenDocument({{"Hardware_Type", "0"}, {"How_Send", "1"}}))
                                          << QString();
    QTest::newRow("hardware 1") << toQ(Hardware_1) << QString();
    QTest::newRow("hardware 0, CAN collapsed") << toQ(Hardware_0) << QStringLiteral("CAN");
    QTest::newRow("hardware 1, Ethernet collapsed") << toQ(Hardware_1) << QStringLiteral("Ethernet");
    // Collapsing the top group moves up everything below it and hides the control that otherwise
    // comes first in the Tab order.
    QTest::newRow("hardware 1, Select Device collapsed") << toQ(Hardware_1) << QStringLiteral("Select_Device");
}

// Opens the dialog in the stacking of the current data row.
bool openStacking(ParGenFixture& f) {
    // QFETCH reads from the data row that is running, so this helper works only inside a test
    // whose _data slot calls stackings(). The document has to be written before open(), which
    // loads it. Failures are returned as false because QVERIFY ends a function with a plain
    // return, which does not fit one that returns bool.
    QFETCH(QString, document);
    QFETCH(QString, collapsed);
    f.writeParGen(fromQ(document));
    if (!f.open()) return false;
    if (!collapsed.isEmpty()) {
        auto* button = f.control<FlatButton>("Btn_" + collapsed + "_Collapse");
        if (!button) return false;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    return true;
}

QWidgetList shownChildren(const QWidget* parent) {
    QWidgetList shown;
    // Direct children only: their geometries share the parent's coordinates and can be compared
    // with each other. Controls inside a group are reached by passing that group as the parent.
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisible() is also false when an ancestor is hidden, so the dialog must be on screen
        // for this list to hold anything. Children that are windows of their own are left out,
        // since they are placed in screen coordinates.
        if (w->isVisible() && !w->isWindow()) shown.push_back(w);
    }
    return shown;
}

// The widgets that hold the dialog's controls: the dialog, its title panel and its groups.
QWidgetList containers(TFParGen& d) {
    QWidgetList list{&d, d.P_Title};
    for (QGroupBox* box : d.findChildren<QGroupBox*>()) {
        // A hidden group, such as Ethernet with hardware 0, keeps a geometry that would only
        // disturb the overlap check.
        if (box->isVisible()) list.push_back(box);
    }
    return list;
}

// The inside of the frame a group draws: an etched line two pixels wide
// along the group's edges, its top 6 pixels below the group's top.
QRect insideGroupFrame(const QGroupBox* box) {
    // Both corners are inclusive. The top line covers rows 6 and 7, so 8 is the first free row. A
    // group 296 wide and 193 high gives (2, 8) to (293, 190), which leaves columns 294 and 295 and
    // rows 191 and 192 to the frame.
    return QRect(QPoint(2, 8), QPoint(box->width() - 3, box->height() - 3));
}

}  // namespace

void TestGeneralParametersDialog::noControlOverlapsAnother_data() { stackings(); }

void TestGeneralParametersDialog::noControlOverlapsAnother() {
    ParGenFixture f;
    QVERIFY(openStacking(f));
    // Counts the compared pairs, so the test cannot pass merely because no control was found on
    // screen.
    int checked = 0;
    for (QWidget* parent : containers(*f.dialog)) {
        const QWidgetList shown = shownChildren(parent);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Starting at i + 1 compares each pair once and keeps a control from being compared
            // with itself. Controls that touch edge to edge do not intersect and are allowed.
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " overlaps " + shown[j]->objectName()));
                ++checked;
            }
        }
    }
    QVERIFY(checked > 0);
}

void TestGeneralParametersDialog::controlsLieInsideTheirGroup_data() { stackings(); }

void TestGeneralParametersDialog::controlsLieInsideTheirGroup() {
    ParGenFixture f;
    QVERIFY(openStacking(f));
    TFParGen& d = *f.dialog;
    for (QWidget* w : shownChildren(&d)) {
        // rect() starts at (0, 0) and geometry() is relative to the parent, so the two can be
        // compared without mapping.
        QVERIFY2(d.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    for (QWidget* w : shownChildren(d.P_Title)) {
        QVERIFY2(d.P_Title->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    for (QGroupBox* box : d.findChildren<QGroupBox*>()) {
        if (!box->isVisible()) continue;
        const QWidgetList shown = shownChildren(box);
        // Expanded or collapsed, a group shows its corner button at least.
        QVERIFY2(!shown.isEmpty(), qPrintable(box->objectName()));
        for (QWidget* w : shown) {
            QVERIFY2(insideGroupFrame(box).contains(w->geometry()),
                     qPrintable(w->objectName() + " is not inside the frame of " + box->objectName()));
        }
    }
}

void TestGeneralParametersDialog::tabWalksTheDialogAsItIsRead_data() { stackings(); }

void TestGeneralParametersDialog::tabWalksTheDialogAsItIsRead() {
    ParGenFixture f;
    QVERIFY(openStacking(f));
    TFParGen& d = *f.dialog;
    d.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key clicks below would
    // have no target.
    QVERIFY(QTest::qWaitForWindowActive(&d));

    // The designed order: group by group from the top; in a group row by row,
    // left to right, and its corner button last; then OK and Cancel.
    struct Stop {
        QWidget* control;
        // Sort key, compared from left to right: top of the group, corner button or not, y and x.
        // A control's y counts from its own parent, so it decides only between controls of the
        // same group. OK and Cancel have no group and use their own y instead; with hardware 0
        // that is 505, below the last group's 333, so they come last, and x puts OK before Cancel.
        std::tuple<int, bool, int, int> place;
    };
    std::vector<Stop> design;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // The same conditions under which Qt lets Tab stop at a widget. A disabled period field is
        // therefore not expected in the walk.
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        const auto* box = qobject_cast<QGroupBox*>(w->parentWidget());
        // Within a group the only flat buttons that count are the corner ones. They sit near the
        // top but must sort behind all rows, which this flag achieves because false is less than
        // true.
        const bool corner = box && qobject_cast<FlatButton*>(w);
        design.push_back({w, {box ? box->y() : w->y(), corner, w->y(), w->x()}});
    }
    std::sort(design.begin(), design.end(), [](const Stop& a, const Stop& b) { return a.place < b.place; });
    QWidgetList order;
    for (const Stop& stop : design) order.push_back(stop.control);
    QVERIFY(order.size() > 2);
    QWidget* first = d.CB_Select_Device;
    // With Select Device collapsed its list is hidden, and the button that expands the group
    // becomes the first stop.
    if (!d.GB_Select_Device_Visible) first = d.Btn_Select_Device_Expande;
    QCOMPARE(order.first(), first);
    QCOMPARE(order.last(), static_cast<QWidget*>(d.Btn_Cancel));

    // Comparing names instead of pointers makes a failed comparison say which control came in the
    // wrong place.
    auto names = [](const QWidgetList& list) {
        QStringList n;
        for (const QWidget* w : list) n << w->objectName();
        return n;
    };
    // Forward with Tab, round to the first control again, then back with Shift+Tab.
    order.first()->setFocus(Qt::TabFocusReason);
    QWidgetList forward{QApplication::focusWidget()};
    // One key press per control leads back to the start, so the walk has one entry more than there
    // are controls: A, B, C gives A, B, C, A. The expected list gets the first name appended for
    // that reason.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.push_back(QApplication::focusWidget());
    }
    QCOMPARE(names(forward), names(order) << order.first()->objectName());
    QWidgetList backward{QApplication::focusWidget()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(QApplication::focusWidget());
    }
    // The way back starts where the way forward ended, on the first control. A, B, C, A reversed
    // is A, C, B, A, just what Shift+Tab has to produce.
    std::reverse(forward.begin(), forward.end());
    QCOMPARE(names(backward), names(forward));
}

void TestGeneralParametersDialog::captionsAreNotClipped_data() { stackings(); }

void TestGeneralParametersDialog::captionsAreNotClipped() {
    ParGenFixture f;
    QVERIFY(openStacking(f));
    TFParGen& d = *f.dialog;
    int labels = 0;
    for (QLabel* label : d.findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        // The English captions fit whole at the designed size; a cut one would end in "…".
        QVERIFY2(!isElided(label), qPrintable(label->objectName()));
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        // Measured with the label's own font and compared with the room left inside its margins,
        // so this check does not depend on how isElided() decides.
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= room.width(),
                 qPrintable(label->objectName() + ": " + label->text()));
        QVERIFY2(metrics.height() <= room.height(), qPrintable(label->objectName() + ": " + label->text()));
        ++labels;
    }
    QVERIFY(labels >= 2);  // the title panel's two at least
    if (d.CB_En_GAT->isVisible()) {
        QVERIFY(!isElided(d.CB_En_GAT));
        // The size hint includes the box and its spacing besides the text, so measuring the text
        // alone would not be enough here.
        QVERIFY(d.CB_En_GAT->sizeHint().width() <= d.CB_En_GAT->width());
    }
    for (QGroupBox* box : d.findChildren<QGroupBox*>()) {
        if (box->isVisible()) QVERIFY2(!isElided(box), qPrintable(box->objectName()));
    }
}

void TestGeneralParametersDialog::fixedListsAndTexts() {
    ParGenFixture f;
    // The dialog is read without being opened: lists and captions must already be filled once the
    // fixture has built it.
    TFParGen& d = *f.dialog;
    auto entries = [](const QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    };
    // The parentheses around the expected list are needed: the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces.
    QCOMPARE(entries(d.CB_Select_Device), (QStringList{"Device till 2015 (without Ethernet Port)",
                                                       "Device from 2016 (with Ethernet Port)"}));
    // The order matters as much as the words, because the document stores the index: 4 stands for
    // 125K.
    QCOMPARE(entries(d.CB_CAN_Baud),
             (QStringList{"10K", "20K", "50K", "100K", "125K", "250K", "500K", "800K", "1000K"}));
    QCOMPARE(entries(d.CB_CAN_Type), (QStringList{"CAN 2.0A (CobID 11 bits)", "CAN 2.0B (CobID 29 bits)"}));
    QCOMPARE(entries(d.CB_CAN_SendType), (QStringList{"On Data Change", "On Timer"}));
    QCOMPARE(entries(d.CB_Baud_DNET_Slave), (QStringList{"125K", "250K", "500K"}));
    for (QComboBox* list : d.findChildren<QComboBox*>()) QVERIFY(!list->isEditable());

    QCOMPARE(d.windowTitle(), QStringLiteral("Set Communication"));
    QCOMPARE(d.L_SW_Code->text(), QStringLiteral("SW43916"));
    QCOMPARE(d.L_SW_Desc->text(), QStringLiteral("Set Communication Setting"));
    // The spaces around the group titles are part of the text and are compared too.
    QCOMPARE(d.GB_Select_Device->title(), QStringLiteral(" Select Device "));
    QCOMPARE(d.GB_CAN->title(), QStringLiteral(" CAN "));
    QCOMPARE(d.GB_DNET_Slave->title(), QStringLiteral(" DeviceNet Slave "));
    QCOMPARE(d.GB_Ethernet->title(), QStringLiteral(" Ethernet "));
    QCOMPARE(d.L_CAN_OnTimerTime->text(), QStringLiteral("On Timer Time (ms)"));
    QCOMPARE(d.L_DNET_Slave_NByteOut->text(), QStringLiteral("Number Byte Out"));
    QCOMPARE(d.CB_En_GAT->text(), QStringLiteral("GATEWAY"));
    QCOMPARE(d.Btn_OK->text(), QStringLiteral("OK"));
    QCOMPARE(d.Btn_Cancel->text(), QStringLiteral("Cancel"));
}

void TestGeneralParametersDialog::groupsAreStackedByHardware_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QList<int>>("tops");     // Select Device, CAN, DeviceNet, Ethernet (-1: hidden)
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("clientHeight");
    // Each group starts 6 pixels below the one before: 70 + 58 + 6 = 134 and 134 + 193 + 6 = 333.
    // The buttons follow 13 pixels below the last group, 333 + 159 + 13 = 505, and the client area
    // ends 13 pixels below them, 505 + 28 + 13 = 546.
    QTest::newRow("hardware 0") << toQ(Hardware_0) << QList<int>{70, 134, 333, -1} << QList<int>{58, 193, 159, -1}
                                << 505 << 546;
    // CAN shrinks to its one row and Ethernet joins: 134 + 58 + 6 = 198, 198 + 159 + 6 = 363, then
    // 363 + 190 + 13 = 566 for the buttons and 566 + 41 = 607 for the height.
    QTest::newRow("hardware 1") << toQ(Hardware_1) << QList<int>{70, 134, 198, 363}
                                << QList<int>{58, 58, 159, 190} << 566 << 607;
    QTest::newRow("no document: hardware 1") << QString() << QList<int>{70, 134, 198, 363}
                                             << QList<int>{58, 58, 159, 190} << 566 << 607;
}

void TestGeneralParametersDialog::groupsAreStackedByHardware() {
    QFETCH(QString, document);
    QFETCH(QList<int>, tops);
    QFETCH(QList<int>, heights);
    QFETCH(int, buttonsTop);
    QFETCH(int, clientHeight);
    ParGenFixture f;
    // An empty string means no file is written at all, which is the state of a new project; it
    // must look like hardware 1.
    if (!document.isEmpty()) f.writeParGen(fromQ(document));
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    const QList<QGroupBox*> groups{d.GB_Select_Device, d.GB_CAN, d.GB_DNET_Slave, d.GB_Ethernet};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(groups[i]->isVisible(), tops[i] >= 0);
        // The position of a hidden group is of no interest, so only its visibility is checked.
        if (tops[i] < 0) continue;
        QCOMPARE(groups[i]->geometry(), QRect(8, tops[i], 296, heights[i]));
    }
    QCOMPARE(d.Btn_OK->geometry(), QRect(71, buttonsTop, 112, 28));
    QCOMPARE(d.Btn_Cancel->geometry(), QRect(192, buttonsTop, 112, 28));
    // The width is the same in all rows: 8 + 296 + 8 = 312. Cancel ends at 192 + 112 = 304, flush
    // with the right edge of the groups.
    QCOMPARE(d.size(), QSize(312, clientHeight));
}

void TestGeneralParametersDialog::newProjectShowsTheDefaultsWithoutAChange() {
    ParGenFixture f;
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    QCOMPARE(d.CB_Select_Device->currentText(), QStringLiteral("Device from 2016 (with Ethernet Port)"));
    QCOMPARE(d.CB_CAN_Baud->currentText(), QStringLiteral("1000K"));
    QCOMPARE(d.CB_CAN_Type->currentText(), QStringLiteral("CAN 2.0A (CobID 11 bits)"));
    QCOMPARE(d.E_CAN_TO->text(), QStringLiteral("10"));
    QCOMPARE(d.CB_CAN_SendType->currentText(), QStringLiteral("On Data Change"));
    QCOMPARE(d.E_CAN_OnTimerTime->text(), QStringLiteral("1000"));
    QCOMPARE(d.E_ID_DNET_Slave->text(), QStringLiteral("10"));
    QCOMPARE(d.CB_Baud_DNET_Slave->currentText(), QStringLiteral("500K"));
    QCOMPARE(d.E_NB_IN_DNET_Slave->text(), QStringLiteral("455"));
    QCOMPARE(d.E_NB_OUT_DNET_Slave->text(), QStringLiteral("455"));
    QCOMPARE(d.E_IP4->text(), QStringLiteral("5"));
    QCOMPARE(d.E_SM3->text(), QStringLiteral("255"));
    QCOMPARE(d.E_GAT4->text(), QStringLiteral("1"));
    QVERIFY(!d.CB_En_GAT->isChecked());
    // Filling the controls sets off the same signals an edit does, yet loading must leave the flag
    // clear, or Cancel would ask about changes nobody made.
    QVERIFY(!d.Is_Change);

    // A stored word and an index outside its list are shown as they are, still no change.
    f.writeParGen(parGenDocument({{"Hardware_Type", "0"}, {"Can_Baud", "12"}, {"TimeOut_Data", "soon"},
                                  {"How_Send", "1"}, {"Ethernet_En_GAT", "1"}}));
    // Loads the new document into the dialog that is already open. Index 12 has no place in the
    // nine baud rates, so the list shows no selection (-1), while the text field takes over the
    // word unchecked.
    QVERIFY(d.FormShow());
    QCOMPARE(d.CB_CAN_Baud->currentIndex(), -1);
    QCOMPARE(d.E_CAN_TO->text(), QStringLiteral("soon"));
    QCOMPARE(d.CB_CAN_SendType->currentIndex(), 1);
    QVERIFY(d.CB_En_GAT->isChecked());
    QVERIFY(!d.Is_Change);
    QCOMPARE(d.height(), 546);
}

void TestGeneralParametersDialog::hardwareSwitchShowsAndHidesRowsAndEthernet() {
    ParGenFixture f;
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    // True only if all the rows agree with the argument. A mixture gives false for both arguments,
    // so a half-finished switch cannot pass.
    auto rowsVisible = [&](bool visible) {
        for (QWidget* w : canHardwareRows(d)) {
            if (w->isVisible() != visible) return false;
        }
        return true;
    };
    QVERIFY(rowsVisible(false));
    QVERIFY(d.GB_Ethernet->isVisible());
    QCOMPARE(d.height(), 607);

    d.CB_Select_Device->setCurrentIndex(0);
    QVERIFY(rowsVisible(true));
    QVERIFY(!d.GB_Ethernet->isVisible());
    QCOMPARE(d.GB_CAN->height(), 193);
    // Leaving out Ethernet saves 190 + 6 = 196 pixels and the additional CAN rows take 193 - 58 =
    // 135, so the dialog loses 61: 607 - 61 = 546.
    QCOMPARE(d.height(), 546);
    // Choosing another device is an edit, unlike the collapsing of a group.
    QVERIFY(d.Is_Change);

    d.CB_Select_Device->setCurrentIndex(1);
    QVERIFY(rowsVisible(false));
    QVERIFY(d.GB_Ethernet->isVisible());
    // Stated relative to the group above rather than as a number: Ethernet must return directly
    // below DeviceNet with the usual gap of 6.
    QCOMPARE(d.GB_Ethernet->y(), d.GB_DNET_Slave->y() + d.GB_DNET_Slave->height() + 6);
    QCOMPARE(d.height(), 607);
}

void TestGeneralParametersDialog::periodFieldOnlyForOnTimer() {
    ParGenFixture f;
    f.writeParGen(Hardware_0);
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    QCOMPARE(d.CB_CAN_SendType->currentText(), QStringLiteral("On Data Change"));
    QVERIFY(!d.E_CAN_OnTimerTime->isEnabled());
    d.CB_CAN_SendType->setCurrentIndex(1);
    QVERIFY(d.E_CAN_OnTimerTime->isEnabled());
    d.CB_CAN_SendType->setCurrentIndex(0);
    QVERIFY(!d.E_CAN_OnTimerTime->isEnabled());

    // Loaded with "On Timer": enabled from the start.
    f.writeParGen(parGenDocument({{"Hardware_Type", "0"}, {"How_Send", "1"}}));
    QVERIFY(d.FormShow());
    QVERIFY(d.E_CAN_OnTimerTime->isEnabled());
}

void TestGeneralParametersDialog::collapseAndExpand_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("document");
    // How much the group and the dialog lose when the group shrinks to 26 pixels: 58 - 26 = 32,
    // 193 - 26 = 167, 159 - 26 = 133 and 190 - 26 = 164. The heights come from the stacking table
    // above, so the two tables must be changed together.
    QTest::addColumn<int>("shrink");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("Select Device") << "Select_Device" << toQ(Hardware_0) << 32 << QStringList{"CB_Select_Device"};
    QTest::newRow("CAN, hardware 0") << "CAN" << toQ(Hardware_0) << 167 << QStringList{"L_CAN_Baud", "CB_CAN_Baud"};
    QTest::newRow("CAN, hardware 1") << "CAN" << toQ(Hardware_1) << 32 << QStringList{"L_CAN_Baud", "CB_CAN_Baud"};
    QTest::newRow("DeviceNet") << "DNET_Slave" << toQ(Hardware_0) << 133
                               << QStringList{"L_DNET_Slave_ID_Dev", "E_ID_DNET_Slave"};
    QTest::newRow("Ethernet") << "Ethernet" << toQ(Hardware_1) << 164 << QStringList{"L_IP_Add"};
}

void TestGeneralParametersDialog::collapseAndExpand() {
    QFETCH(QString, group);
    QFETCH(QString, document);
    QFETCH(int, shrink);
    QFETCH(QStringList, firstRow);
    ParGenFixture f;
    f.writeParGen(fromQ(document));
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    auto* box = f.control<QGroupBox>("GB_" + group);
    auto* collapse = f.control<FlatButton>("Btn_" + group + "_Collapse");
    auto* expand = f.control<FlatButton>("Btn_" + group + "_Expande");
    // Group and buttons are looked up by names put together from the row; a misspelt one stops
    // here instead of being dereferenced as null.
    QVERIFY(box && collapse && expand);
    // Taken before the click, so the second half can demand that expanding restores exactly these
    // values.
    const int fullHeight = d.height();
    const int fullBoxHeight = box->height();
    const int okTop = d.Btn_OK->y();
    QVERIFY(collapse->isVisible());
    QVERIFY(!expand->isVisible());

    QTest::mouseClick(collapse, Qt::LeftButton);
    QCOMPARE(box->height(), 26);
    QCOMPARE(fullBoxHeight - 26, shrink);
    QCOMPARE(d.height(), fullHeight - shrink);
    // The buttons must move up by the same amount as the dialog shrinks, or they would be cut off
    // or leave a hole.
    QCOMPARE(d.Btn_OK->y(), okTop - shrink);
    QVERIFY(!collapse->isVisible());
    QVERIFY(expand->isVisible());
    for (const QString& name : firstRow) QVERIFY2(!f.control<QWidget>(name)->isVisible(), qPrintable(name));
    // The corner button stays reachable inside the 26-pixel frame.
    QVERIFY(expand->geometry().bottom() < 26);
    QVERIFY(!d.Is_Change);

    QTest::mouseClick(expand, Qt::LeftButton);
    QCOMPARE(box->height(), fullBoxHeight);
    QCOMPARE(d.height(), fullHeight);
    QCOMPARE(d.Btn_OK->y(), okTop);
    QVERIFY(collapse->isVisible());
    QVERIFY(!expand->isVisible());
    for (const QString& name : firstRow) QVERIFY2(f.control<QWidget>(name)->isVisible(), qPrintable(name));
    // Expanding the CAN group with hardware 1 brings back only the Baudrate row.
    const bool hardware0 = d.CB_Select_Device->currentIndex() == 0;
    for (QWidget* w : canHardwareRows(d)) QCOMPARE(w->isVisible(), hardware0);
}

void TestGeneralParametersDialog::collapsedGroupStaysCollapsedForTheRun() {
    ParGenFixture f;
    f.writeParGen(Hardware_0);
    QVERIFY(f.open());
    QTest::mouseClick(f.dialog->Btn_CAN_Collapse, Qt::LeftButton);
    QTest::mouseClick(f.dialog->Btn_Cancel, Qt::LeftButton);
    QVERIFY(!f.dialog->isVisible());
    // A collapsed group is no edit, so Cancel closes at once.
    QVERIFY(f.ui.questions.empty());

    QVERIFY(f.open());
    // The second opening uses the same dialog object, and loading the document again must not
    // reset the collapsed state.
    QVERIFY(!f.dialog->GB_CAN_Visible);
    QCOMPARE(f.dialog->GB_CAN->height(), 26);
    QVERIFY(f.dialog->Btn_CAN_Expande->isVisible());
    QVERIFY(!f.dialog->CB_CAN_Baud->isVisible());
    QCOMPARE(f.dialog->height(), 546 - 167);
    // Collapsed, the CAN rows are not in the way of the Tab key either.
    for (QWidget* w : canHardwareRows(*f.dialog)) QVERIFY(!w->isVisible());

    // The next program run starts with every group expanded.
    TFParGen fresh(f.ctx);
    QVERIFY(fresh.FormShow());
    QVERIFY(fresh.GB_CAN_Visible);
    QCOMPARE(fresh.GB_CAN->height(), 193);
}

void TestGeneralParametersDialog::fullStopMovesAlongTheAddressFields_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");  // the field that has the focus afterwards
    QTest::newRow("E_IP1") << "E_IP1" << "E_IP2";
    QTest::newRow("E_IP2") << "E_IP2" << "E_IP3";
    // The chain runs through the address, the mask and the gateway as one line of twelve fields;
    // the rows test both crossings and the end, where the focus stays put.
    QTest::newRow("E_IP4 to the mask") << "E_IP4" << "E_SM1";
    QTest::newRow("E_SM2") << "E_SM2" << "E_SM3";
    // The new project used here has the gateway switched off, and its fields must take the focus
    // all the same.
    QTest::newRow("E_SM4 to the gateway") << "E_SM4" << "E_GAT1";
    QTest::newRow("E_GAT3") << "E_GAT3" << "E_GAT4";
    QTest::newRow("E_GAT4, end of the chain") << "E_GAT4" << "E_GAT4";
}

void TestGeneralParametersDialog::fullStopMovesAlongTheAddressFields() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    ParGenFixture f;
    QVERIFY(f.open());
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    auto* field = f.control<QLineEdit>(from);
    field->setFocus();
    f.type(from, QStringLiteral("1a"));  // letters reach the field: there is no digit filter
    QTest::keyClicks(field, QStringLiteral("."));
    // The full stop is consumed as a command and must not be left in the field it was typed in.
    QCOMPARE(field->text(), QStringLiteral("1a"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.control<QLineEdit>(to)));
    // The next field's text is selected, so the next byte replaces it.
    if (to != from) QVERIFY(f.control<QLineEdit>(to)->hasSelectedText());
    // "." in any other field is an ordinary key.
    QTest::keyClicks(f.dialog->E_ID_DNET_Slave, QStringLiteral("."));
    QCOMPARE(f.dialog->E_ID_DNET_Slave->text(), QStringLiteral("10."));
}

void TestGeneralParametersDialog::languageSwitchRefillsTheDeviceList() {
    ParGenFixture f;
    f.writeParGen(Hardware_1);
    QVERIFY(f.open());
    f.dialog->reject();
    f.ctx.texts.setText(405, "Dispositivo fino al 2015");
    f.ctx.texts.setText(406, "Dispositivo dal 2016");
    f.ctx.texts.setText(407, " CAN bus ");
    // The list is refilled, not extended, so the count stays at 2. The refill puts the selection
    // back to the first entry although the project has hardware 1.
    f.dialog->Set_Lang();
    QCOMPARE(f.dialog->CB_Select_Device->count(), 2);
    QCOMPARE(f.dialog->CB_Select_Device->itemText(0), QStringLiteral("Dispositivo fino al 2015"));
    QCOMPARE(f.dialog->CB_Select_Device->currentIndex(), 0);
    QCOMPARE(f.dialog->GB_CAN->title(), QStringLiteral(" CAN bus "));
    // Opening loads the document again, which brings back the stored device under its new name and
    // leaves no trace of the refill in the change flag.
    QVERIFY(f.open());
    QCOMPARE(f.dialog->CB_Select_Device->currentText(), QStringLiteral("Dispositivo dal 2016"));
    QVERIFY(!f.dialog->Is_Change);
}

// Supplies main() with a QApplication, which widgets need. The moc output has to be included after
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGeneralParametersDialog)
#include "tst_general_parameters_dialog.moc"

#include <QApplication>
#include <QTest>


#include "support/general_parameters_fixture.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

using namespace raduvaviri;
using namespace raduvaviri::testing;

// Layout, stacking, collapsing and keys of the communication settings dialog.
class TestGeneralParametersDialog : public QObject {
    Q_OBJECT
private slots:
    void controlsStandWhereTheDesignPutsThem_data();
    void controlsStandWhereTheDesignPutsThem();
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

void TestGeneralParametersDialog::controlsStandWhereTheDesignPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // width or height -1: not fixed by the design
    QTest::addColumn<int>("hint");        // text index, -1 for none

    auto row = [](const char* name, int x, int y, int w, int h, int hint) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h) << hint;
    };
    row("CB_Select_Device", 16, 21, 258, 22, 424);
    row("L_CAN_Baud", 16, 24, -1, 13, -1);
    row("CB_CAN_Baud", 82, 21, 192, 22, 425);
    row("L_CAN_Type", 16, 58, -1, 13, -1);
    row("CB_CAN_Type", 82, 55, 192, 22, 426);
    row("L_CAN_TO", 16, 92, -1, 13, -1);
    row("E_CAN_TO", 148, 89, 126, 21, 427);
    row("L_CAN_SendType", 16, 126, -1, 13, -1);
    row("CB_CAN_SendType", 82, 123, 192, 22, 428);
    row("L_CAN_OnTimerTime", 16, 160, -1, 13, -1);
    row("E_CAN_OnTimerTime", 148, 157, 126, 21, 429);
    row("L_DNET_Slave_ID_Dev", 16, 24, -1, 13, -1);
    row("E_ID_DNET_Slave", 82, 21, 192, 21, 430);
    row("L_DNET_Slave_Baud", 16, 58, -1, 13, -1);
    row("CB_Baud_DNET_Slave", 82, 55, 192, 22, 431);
    row("L_DNET_Slave_NByteIn", 16, 92, -1, 13, -1);
    row("E_NB_IN_DNET_Slave", 148, 89, 126, 21, 432);
    row("L_DNET_Slave_NByteOut", 16, 126, -1, 13, -1);
    row("E_NB_OUT_DNET_Slave", 148, 123, 126, 21, 433);
    row("L_IP_Add", 16, 24, -1, 13, -1);
    row("L_SM_Add", 16, 79, -1, 13, -1);
    row("CB_En_GAT", 16, 134, 258, -1, 442);
    const int lefts[4] = {16, 82, 148, 214};
    const char* rows[3] = {"IP", "SM", "GAT"};
    const int tops[3] = {43, 98, 154};
    const int firstHint[3] = {434, 438, 443};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 4; ++i) {
            const QByteArray field = QByteArray("E_") + rows[r] + QByteArray::number(i + 1);
            row(field.constData(), lefts[i], tops[r], 60, 21, firstHint[r] + i);
        }
        for (int i = 0; i < 3; ++i) {
            const QByteArray dot = QByteArray("L_") + rows[r] + "_Dot" + QByteArray::number(i + 1);
            row(dot.constData(), lefts[i] + 61, tops[r] + 3, -1, 13, -1);
        }
    }
    for (const char* group : {"Select_Device", "CAN", "DNET_Slave", "Ethernet"}) {
        row((QByteArray("Btn_") + group + "_Collapse").constData(), 280, 10, 11, 11, 422);
        row((QByteArray("Btn_") + group + "_Expande").constData(), 280, 10, 11, 11, 423);
    }
}

void TestGeneralParametersDialog::controlsStandWhereTheDesignPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, hint);
    ParGenFixture f;
    QVERIFY(f.open());
    QWidget* w = f.control<QWidget>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->pos(), geometry.topLeft());
    if (geometry.width() >= 0) QCOMPARE(w->width(), geometry.width());
    if (geometry.height() >= 0) QCOMPARE(w->height(), geometry.height());
    QCOMPARE(w->toolTip(), hint < 0 ? QString() : toQ(f.ctx.text(hint)));
    QVERIFY(qobject_cast<QGroupBox*>(w->parentWidget()));
}

void TestGeneralParametersDialog::fixedListsAndTexts() {
    ParGenFixture f;
    TFParGen& d = *f.dialog;
    auto entries = [](const QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    };
    QCOMPARE(entries(d.CB_Select_Device), (QStringList{"Device till 2015 (without Ethernet Port)",
                                                       "Device from 2016 (with Ethernet Port)"}));
    QCOMPARE(entries(d.CB_CAN_Baud),
             (QStringList{"10K", "20K", "50K", "100K", "125K", "250K", "500K", "800K", "1000K"}));
    QCOMPARE(entries(d.CB_CAN_Type), (QStringList{"CAN 2.0A (CobID 11 bits)", "CAN 2.0B (CobID 29 bits)"}));
    QCOMPARE(entries(d.CB_CAN_SendType), (QStringList{"On Data Change", "On Timer"}));
    QCOMPARE(entries(d.CB_Baud_DNET_Slave), (QStringList{"125K", "250K", "500K"}));
    for (QComboBox* list : d.findChildren<QComboBox*>()) QVERIFY(!list->isEditable());

    QCOMPARE(d.windowTitle(), QStringLiteral("Set Communication"));
    QCOMPARE(d.L_SW_Code->text(), QStringLiteral("SW43916"));
    QCOMPARE(d.L_SW_Desc->text(), QStringLiteral("Set Communication Setting"));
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
    QTest::newRow("hardware 0") << toQ(kHardware0) << QList<int>{70, 134, 333, -1} << QList<int>{58, 193, 159, -1}
                                << 505 << 546;
    QTest::newRow("hardware 1") << toQ(kHardware1) << QList<int>{70, 134, 198, 363}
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
    if (!document.isEmpty()) f.writeParGen(fromQ(document));
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    const QList<QGroupBox*> groups{d.GB_Select_Device, d.GB_CAN, d.GB_DNET_Slave, d.GB_Ethernet};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(groups[i]->isVisible(), tops[i] >= 0);
        if (tops[i] < 0) continue;
        QCOMPARE(groups[i]->geometry(), QRect(8, tops[i], 296, heights[i]));
    }
    QCOMPARE(d.Btn_OK->geometry(), QRect(71, buttonsTop, 112, 28));
    QCOMPARE(d.Btn_Cancel->geometry(), QRect(192, buttonsTop, 112, 28));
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
    QVERIFY(!d.Is_Change);

    // A stored word and an index outside its list are shown as they are, still no change.
    f.writeParGen(parGenDocument({{"Hardware_Type", "0"}, {"Can_Baud", "12"}, {"TimeOut_Data", "soon"},
                                  {"How_Send", "1"}, {"Ethernet_En_GAT", "1"}}));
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
    QCOMPARE(d.height(), 546);
    QVERIFY(d.Is_Change);

    d.CB_Select_Device->setCurrentIndex(1);
    QVERIFY(rowsVisible(false));
    QVERIFY(d.GB_Ethernet->isVisible());
    QCOMPARE(d.GB_Ethernet->y(), d.GB_DNET_Slave->y() + d.GB_DNET_Slave->height() + 6);
    QCOMPARE(d.height(), 607);
}

void TestGeneralParametersDialog::periodFieldOnlyForOnTimer() {
    ParGenFixture f;
    f.writeParGen(kHardware0);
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
    QTest::addColumn<int>("shrink");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("Select Device") << "Select_Device" << toQ(kHardware0) << 32 << QStringList{"CB_Select_Device"};
    QTest::newRow("CAN, hardware 0") << "CAN" << toQ(kHardware0) << 167 << QStringList{"L_CAN_Baud", "CB_CAN_Baud"};
    QTest::newRow("CAN, hardware 1") << "CAN" << toQ(kHardware1) << 32 << QStringList{"L_CAN_Baud", "CB_CAN_Baud"};
    QTest::newRow("DeviceNet") << "DNET_Slave" << toQ(kHardware0) << 133
                               << QStringList{"L_DNET_Slave_ID_Dev", "E_ID_DNET_Slave"};
    QTest::newRow("Ethernet") << "Ethernet" << toQ(kHardware1) << 164 << QStringList{"L_IP_Add"};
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
    QVERIFY(box && collapse && expand);
    const int fullHeight = d.height();
    const int fullBoxHeight = box->height();
    const int okTop = d.Btn_OK->y();
    QVERIFY(collapse->isVisible());
    QVERIFY(!expand->isVisible());

    QTest::mouseClick(collapse, Qt::LeftButton);
    QCOMPARE(box->height(), 26);
    QCOMPARE(fullBoxHeight - 26, shrink);
    QCOMPARE(d.height(), fullHeight - shrink);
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
    f.writeParGen(kHardware0);
    QVERIFY(f.open());
    QTest::mouseClick(f.dialog->Btn_CAN_Collapse, Qt::LeftButton);
    QTest::mouseClick(f.dialog->Btn_Cancel, Qt::LeftButton);
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(f.ui.questions.empty());

    QVERIFY(f.open());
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
    QTest::newRow("E_IP4 to the mask") << "E_IP4" << "E_SM1";
    QTest::newRow("E_SM2") << "E_SM2" << "E_SM3";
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
    f.writeParGen(kHardware1);
    QVERIFY(f.open());
    f.dialog->reject();
    f.ctx.texts.setText(405, "Dispositivo fino al 2015");
    f.ctx.texts.setText(406, "Dispositivo dal 2016");
    f.ctx.texts.setText(407, " CAN bus ");
    f.dialog->Set_Lang();
    QCOMPARE(f.dialog->CB_Select_Device->count(), 2);
    QCOMPARE(f.dialog->CB_Select_Device->itemText(0), QStringLiteral("Dispositivo fino al 2015"));
    QCOMPARE(f.dialog->CB_Select_Device->currentIndex(), 0);
    QCOMPARE(f.dialog->GB_CAN->title(), QStringLiteral(" CAN bus "));
    QVERIFY(f.open());
    QCOMPARE(f.dialog->CB_Select_Device->currentText(), QStringLiteral("Dispositivo dal 2016"));
    QVERIFY(!f.dialog->Is_Change);
}

QTEST_MAIN(TestGeneralParametersDialog)
#include "tst_general_parameters_dialog.moc"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "support/general_parameters_fixture.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

// How the communication settings dialog closes: OK with its check and save,
// Cancel with its question, the close box, and documents it must not open.
class TestGeneralParametersOkCancel : public QObject {
    Q_OBJECT
private slots:
    void cancelAsksOnlyAfterAnEdit_data();
    void cancelAsksOnlyAfterAnEdit();
    void closeBoxDiscardsWithoutAsking();
    void okIsRefusedWithTheFirstFailingMessage_data();
    void okIsRefusedWithTheFirstFailingMessage();
    void okSavesTheDocument();
    void okWritesFieldsThatDoNotApplyUnchanged();
    void malformedDocumentDoesNotOpen();
    void danglingLinkDoesNotOpen();
    void failedSaveKeepsTheDialogOpen();
    void mainWindowOpensTheDialog();
};

void TestGeneralParametersOkCancel::cancelAsksOnlyAfterAnEdit_data() {
    QTest::addColumn<QString>("edit");   // none, collapse, field, restored, list, check box
    QTest::addColumn<bool>("answer");
    // Whether the question is expected. Where it is not, the queued answer stays unused and its
    // value has no meaning.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("untouched") << "none" << false << false << true;
    QTest::newRow("collapse is no edit") << "collapse" << false << false << true;
    QTest::newRow("field edited, No") << "field" << false << true << false;
    QTest::newRow("field edited, Yes") << "field" << true << true << true;
    // The question still comes though the text is 455 again: the flag records that something was
    // typed and is not worked out by comparing values.
    QTest::newRow("old value typed back") << "restored" << true << true << true;
    QTest::newRow("list changed, No") << "list" << false << true << false;
    QTest::newRow("gateway clicked, Yes") << "check box" << true << true << true;
}

void TestGeneralParametersOkCancel::cancelAsksOnlyAfterAnEdit() {
    QFETCH(QString, edit);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    ParGenFixture f;
    f.writeParGen(Hardware_1);
    // Kept as text, because Cancel must leave the file untouched byte for byte whichever answer is
    // given.
    const std::string before = f.parGenText();
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    if (edit == "field") {
        QTest::keyClicks(d.E_NB_IN_DNET_Slave, QStringLiteral("7"));
    } else if (edit == "restored") {
        // Puts the cursor behind the last digit without selecting, so that Backspace takes one
        // digit only: 455, 45, 455.
        d.E_NB_IN_DNET_Slave->end(false);
        QTest::keyClick(d.E_NB_IN_DNET_Slave, Qt::Key_Backspace);
        QTest::keyClicks(d.E_NB_IN_DNET_Slave, QStringLiteral("5"));
        QCOMPARE(d.E_NB_IN_DNET_Slave->text(), QStringLiteral("455"));
    } else if (edit == "list") {
        // The index has to differ from the loaded one, since QComboBox reports no change when the
        // current index is set again.
        d.CB_Baud_DNET_Slave->setCurrentIndex(0);
    } else if (edit == "check box") {
        // Clicks near the left edge, where the box is drawn. The middle of the widget may lie
        // beyond the end of the text, where a check box does not react.
        QTest::mouseClick(d.CB_En_GAT, Qt::LeftButton, {}, QPoint(6, d.CB_En_GAT->height() / 2));
        QVERIFY(d.CB_En_GAT->isChecked());
    } else if (edit == "collapse") {
        QTest::mouseClick(d.Btn_DNET_Slave_Collapse, Qt::LeftButton);
    }
    // Queued before the click, because the question is asked and answered while the click is still
    // being handled.
    f.ui.answers.push_back(answer);
    QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton);
    QCOMPARE(f.ui.questions.size(), std::size_t(asked ? 1 : 0));
    if (asked) QCOMPARE(f.ui.questions[0], std::string("Do you want to exit without saving changes?"));
    QCOMPARE(d.isVisible(), !closed);
    if (closed) QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(f.parGenText(), before);

    // Escape is the Cancel button.
    if (!closed) {
        f.ui.answers.push_back(true);
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(f.ui.questions.size(), std::size_t(2));
        QVERIFY(!d.isVisible());
    }
}

void TestGeneralParametersOkCancel::closeBoxDiscardsWithoutAsking() {
    ParGenFixture f;
    f.writeParGen(Hardware_0);
    const std::string before = f.parGenText();
    QVERIFY(f.open());
    f.type("E_CAN_TO", "99");
    // Proves that there was something to ask about; otherwise the missing question below would say
    // nothing.
    QVERIFY(f.dialog->Is_Change);
    // Takes the path of the window's close box: the edit is dropped without a question, while
    // Cancel would ask in the same state.
    f.dialog->close();
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(f.ui.questions.empty());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(f.parGenText(), before);
}

void TestGeneralParametersOkCancel::okIsRefusedWithTheFirstFailingMessage_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("edits");  // "field=text"; "list=index" for lists
    QTest::addColumn<int>("message");
    // The message is given as a text index, and each row expects exactly one, even where several
    // fields are wrong.
    QTest::newRow("TimeOut not a number") << toQ(Hardware_0) << QStringList{"E_CAN_TO=abc"} << 447;
    QTest::newRow("TimeOut 10001") << toQ(Hardware_0) << QStringList{"E_CAN_TO=10001"} << 447;
    // The edits are applied from left to right. The period counts only with "On Timer", so the
    // list has to be switched first.
    QTest::newRow("period 0 with On Timer") << toQ(Hardware_0)
                                            << QStringList{"CB_CAN_SendType=1", "E_CAN_OnTimerTime=0"} << 448;
    // The later field is spoilt first, yet the message is the one for the device number: the check
    // follows the order of the dialog and not the order of typing. 64 is one more than the 63 that
    // is saved further down.
    QTest::newRow("two bad fields: the earlier") << toQ(Hardware_0)
                                                 << QStringList{"E_NB_IN_DNET_Slave=456", "E_ID_DNET_Slave=64"} << 449;
    QTest::newRow("bytes out") << toQ(Hardware_1) << QStringList{"E_NB_OUT_DNET_Slave=-1"} << 451;
    QTest::newRow("IP 3") << toQ(Hardware_1) << QStringList{"E_IP3=300"} << 454;
    QTest::newRow("mask 1 empty") << toQ(Hardware_1) << QStringList{"E_SM1="} << 456;
    // The box must be ticked for this row to fail. With the gateway off, a byte of 300 is saved
    // without complaint, as a later test shows.
    QTest::newRow("gateway in use, byte 4") << toQ(Hardware_1) << QStringList{"CB_En_GAT=1", "E_GAT4=256"} << 463;
    // The document says hardware 1, under which a timeout that is no number is let through. The
    // refusal shows that the check goes by the device now selected in the dialog and not by the
    // one loaded.
    QTest::newRow("switched to hardware 0 in the dialog") << toQ(Hardware_1)
                                                          << QStringList{"CB_Select_Device=0", "E_CAN_TO=x"} << 447;
}

void TestGeneralParametersOkCancel::okIsRefusedWithTheFirstFailingMessage() {
    QFETCH(QString, document);
    QFETCH(QStringList, edits);
    QFETCH(int, message);
    ParGenFixture f;
    f.writeParGen(fromQ(document));
    const std::string before = f.parGenText();
    QVERIFY(f.open());
    for (const QString& edit : edits) {
        // The name ends at the first "=" and the rest is the value, so "E_SM1=" gives an empty
        // text, which is how a field is cleared.
        const QString name = edit.section('=', 0, 0);
        const QString value = edit.section('=', 1);
        // The type of the control decides how the value is applied. The name cannot, as lists and
        // the check box share the prefix CB_; a lookup with the wrong type yields null and falls
        // through to the next.
        if (auto* list = f.control<QComboBox>(name)) {
            list->setCurrentIndex(value.toInt());
        } else if (auto* check = f.control<QCheckBox>(name)) {
            check->setChecked(value == "1");
        } else {
            f.type(name, value);
        }
    }
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    QVERIFY(f.ui.messages[0].icon == UserInteraction::Icon::Error);
    QCOMPARE(f.ui.messages[0].text, f.ctx.text(message));
    // The dialog stays open so the value can be corrected, and nothing has been written up to this
    // point.
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.parGenText(), before);
}

void TestGeneralParametersOkCancel::okSavesTheDocument() {
    ParGenFixture f;  // a new project: no ParGen.xml yet
    QVERIFY(f.open());
    TFParGen& d = *f.dialog;
    // Starts from the hardware 1 defaults, so this switch is needed to make the CAN fields below
    // count.
    d.CB_Select_Device->setCurrentIndex(0);
    d.CB_CAN_Baud->setCurrentIndex(4);
    d.CB_CAN_Type->setCurrentIndex(1);
    f.type("E_CAN_TO", "20");
    d.CB_CAN_SendType->setCurrentIndex(1);
    f.type("E_CAN_OnTimerTime", "250");
    f.type("E_ID_DNET_Slave", "63");
    d.CB_Baud_DNET_Slave->setCurrentIndex(0);
    f.type("E_NB_IN_DNET_Slave", "8");
    f.type("E_NB_OUT_DNET_Slave", "16");
    QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
    // On failure the message itself is printed, which tells which check or write went wrong.
    QVERIFY2(f.ui.messages.empty(), f.ui.lastMessage().c_str());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Compared as a whole, so order of elements, missing line breaks and the closing version
    // comment are all fixed here. Lists are stored by index (4 is 125K) and fields as typed. The
    // Ethernet values were never shown after the switch to hardware 0, but are written with their
    // defaults.
    QCOMPARE(f.parGenText(),
             std::string("<GeneralParameter><Hardware_Type>0</Hardware_Type><Can_Baud>4</Can_Baud>"
                         "<CAN_Type>1</CAN_Type><TimeOut_Data>20</TimeOut_Data><How_Send>1</How_Send>"
                         "<Delay_Send>250</Delay_Send><Net_Dev_Id>63</Net_Dev_Id><Net_Baud>0</Net_Baud>"
                         "<Net_In>8</Net_In><Net_Out>16</Net_Out><Ethernet_IP1>192</Ethernet_IP1>"
                         "<Ethernet_IP2>168</Ethernet_IP2><Ethernet_IP3>0</Ethernet_IP3><Ethernet_IP4>5</Ethernet_IP4>"
                         "<Ethernet_SM1>255</Ethernet_SM1><Ethernet_SM2>255</Ethernet_SM2>"
                         "<Ethernet_SM3>255</Ethernet_SM3><Ethernet_SM4>0</Ethernet_SM4>"
                         "<Ethernet_GAT1>192</Ethernet_GAT1><Ethernet_GAT2>168</Ethernet_GAT2>"
                         "<Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>"
                         "<Ethernet_En_GAT>0</Ethernet_En_GAT></GeneralParameter><!--SW_VERSION = 2.002-->"));

    // The next opening shows what was saved.
    QVERIFY(f.open());
    QCOMPARE(d.CB_CAN_Baud->currentText(), QStringLiteral("125K"));
    QCOMPARE(d.E_CAN_OnTimerTime->text(), QStringLiteral("250"));
    QCOMPARE(d.height(), 546);
}

void TestGeneralParametersOkCancel::okWritesFieldsThatDoNotApplyUnchanged() {
    ParGenFixture f;
    // Text fields give back what they were loaded with, so "soon" and 300 survive. Lists and the
    // check box write their own state instead: index 12 does not exist among the baud rates and
    // becomes -1, and " 1" with its leading space does not tick the box, so 0 is written. With the
    // gateway off, the 300 is not refused either.
    f.writeParGen(parGenDocument({{"Hardware_Type", "1"}, {"Can_Baud", "12"}, {"TimeOut_Data", "soon"},
                                  {"Ethernet_GAT2", "300"}, {"Ethernet_En_GAT", " 1"}}));
    QVERIFY(f.open());
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
    QVERIFY2(f.ui.messages.empty(), f.ui.lastMessage().c_str());
    const std::string saved = f.parGenText();
    for (const char* part : {"<Can_Baud>-1</Can_Baud>", "<TimeOut_Data>soon</TimeOut_Data>",
                             "<Ethernet_GAT2>300</Ethernet_GAT2>", "<Ethernet_En_GAT>0</Ethernet_En_GAT>"}) {
        // Looks for single elements rather than the whole text, so this test does not depend on
        // the values left at their defaults.
        QVERIFY2(saved.find(part) != std::string::npos, part);
    }
}

void TestGeneralParametersOkCancel::malformedDocumentDoesNotOpen() {
    ParGenFixture f;
    // Can_Baud and the root element are never closed, so the parser must fail although the first
    // value could be read.
    const std::string damaged = "<GeneralParameter><Hardware_Type>1</Hardware_Type><Can_Baud>";
    f.writeParGen(damaged);
    // Should the dialog open modally after all, this closes it so the test fails instead of hanging.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(50);
    // Calls execute() directly because its return value is what is tested: the dialog has to
    // refuse before entering its modal loop.
    QCOMPARE(f.dialog->execute(), int(QDialog::Rejected));
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    QVERIFY(f.ui.messages[0].icon == UserInteraction::Icon::Error);
    const std::string& text = f.ui.messages[0].text;
    QVERIFY2(text.find("ParGen.xml") != std::string::npos, text.c_str());
    QVERIFY2(text.find("well-formed") != std::string::npos, text.c_str());
    // The damaged file must stay as it is, so its content can still be rescued by hand.
    QCOMPARE(f.parGenText(), damaged);
}

// A link whose file is gone is not a project without settings: opening with the
// defaults would let OK write through the link.
void TestGeneralParametersOkCancel::danglingLinkDoesNotOpen() {
    ParGenFixture f;
    const fs::path parGen = f.ctx.workspace.File_ParGen;
    std::error_code noLink;
    // The overload with an error code does not throw, which lets the test skip on systems that
    // refuse to make links.
    fs::create_symlink(f.dir / "gone.xml", parGen, noLink);
#ifdef _WIN32
    // Windows makes symbolic links only with a privilege ordinary users lack.
    if (noLink) QSKIP("no symbolic link may be made here");
#endif
    QVERIFY2(!noLink, noLink.message().c_str());
    // A dialog closed by the guard would also return Rejected, so the result alone proves nothing;
    // this flag tells the two cases apart.
    bool shown = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    guard.start(50);
    QCOMPARE(f.dialog->execute(), int(QDialog::Rejected));
    QVERIFY(!shown);
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    QVERIFY(f.ui.messages[0].icon == UserInteraction::Icon::Error);
    const std::string& text = f.ui.messages[0].text;
    QVERIFY2(text.find("ParGen.xml") != std::string::npos, text.c_str());
    QVERIFY2(text.find("cannot be read") != std::string::npos, text.c_str());
    // is_symlink looks at the link itself while exists follows it. Together they show that the
    // link was kept and that nothing was created at its target.
    QVERIFY(fs::is_symlink(parGen));
    QVERIFY(!fs::exists(f.dir / "gone.xml"));
}

void TestGeneralParametersOkCancel::failedSaveKeepsTheDialogOpen() {
    ParGenFixture f;
    f.writeParGen(Hardware_0);
    QVERIFY(f.open());
    // The project folder disappears while the dialog is open.
    fs::remove_all(f.ctx.workspace.Project_Dir);
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    QVERIFY(f.ui.messages[0].icon == UserInteraction::Icon::Error);
    // The file name in the message shows that saving failed, and not the check of the fields
    // before it.
    QVERIFY2(f.ui.lastMessage().find("ParGen.xml") != std::string::npos, f.ui.lastMessage().c_str());
    QVERIFY(f.dialog->isVisible());
    // The save must not bring back the folder that was removed, which would leave a project
    // holding nothing but this one file.
    QVERIFY(!fs::exists(f.ctx.workspace.Project_Dir));
}

void TestGeneralParametersOkCancel::mainWindowOpensTheDialog() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
    // The project is complete on disk before the Configurator is built. No project is opened by
    // hand below, so the one named as the last project must be the one the dialog edits.
    testing::writeFile(dir / "PROJECTS" / "Plant_A" / "ParGen.xml", Hardware_0);
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    int shownHeight = 0;
    // Has to be set before the click, which blocks in the dialog's modal loop; the timer fires
    // inside that loop and presses OK to end it. If the modal window is not this dialog, the
    // height stays 0 and the comparison below fails.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFParGen*>(QApplication::activeModalWidget());
        if (d != &app.parGenDialog()) return;
        shownHeight = d->height();
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(app.mainWindow().Btn_Prm_Gen, Qt::LeftButton);
    // 546 is the height for hardware 0. A dialog that had not found the project's file would show
    // the defaults with a height of 607.
    QCOMPARE(shownHeight, 546);
    QVERIFY(ui.messages.empty());
    const std::string saved = testing::readFile(dir / "PROJECTS" / "Plant_A" / "ParGen.xml");
    QVERIFY2(saved.find("<Ethernet_En_GAT>0</Ethernet_En_GAT>") != std::string::npos, saved.c_str());
}

// This test has a main() of its own, so it is built as a program separate from the layout tests.
QTEST_MAIN(TestGeneralParametersOkCancel)
#include "tst_general_parameters_ok_cancel.moc"

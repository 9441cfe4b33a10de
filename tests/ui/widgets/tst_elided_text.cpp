/*
 * Checks that a caption too long for its control is shown cut with an ellipsis while the whole of
 * it stays readable in the tool tip, before the control's own hint. Single controls are fitted
 * first and, in several tests, then resized, with the cut expected to follow without a second
 * call. The last test goes the whole way, from a language file through the configurator to an open
 * dialog and back to English.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <filesystem>

#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

const QString Ellipsis = QString(QChar(0x2026));
const QString Long_Caption = QStringLiteral("Nouvelle configuration très longue qui ne tient pas");
const QString Hint = QStringLiteral("Créer une nouvelle configuration pour l’appareil");

// The width a control gives its caption, as each kind lays it out.
int captionRoom(QWidget* w) {
    if (auto* flat = qobject_cast<FlatButton*>(w)) return flat->textRoom();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->contentsRect().width();
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        // What the size hint holds beyond the text is the box and its spacing, and that is taken
        // off the width. A hint of 60 for a text of 40 leaves 170 - 20 = 150.
        return check->width() - (check->sizeHint().width() - check->fontMetrics().horizontalAdvance(check->text()));
    }
    return w->width();
}

}  // namespace

class TestElidedText : public QObject {
    Q_OBJECT
private slots:
    void longCaptionIsCutWithEllipsisAndWholeInTheToolTip_data();
    void longCaptionIsCutWithEllipsisAndWholeInTheToolTip();
    void captionComesBackWhenTheControlGrows();
    void groupCaptionKeepsOutOfTheCorner();
    void sizedLabelStopsAtItsRightEdge();
    void listNamesItsCutEntryInTheToolTip();
    void translatedDialogCutsItsLongCaptions();
};

void TestElidedText::longCaptionIsCutWithEllipsisAndWholeInTheToolTip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hint");
    for (const char* kind : {"label", "flat button", "check box"}) {
        QTest::newRow(QByteArray(kind) + ", hint") << kind << Hint;
        QTest::newRow(QByteArray(kind) + ", no hint") << kind << QString();
    }
}

void TestElidedText::longCaptionIsCutWithEllipsisAndWholeInTheToolTip() {
    QFETCH(QString, kind);
    QFETCH(QString, hint);
    QWidget window;
    QWidget* control = nullptr;
    if (kind == QLatin1String("label")) control = new QLabel(&window);
    if (kind == QLatin1String("flat button")) control = makeFlatButton(&window, "Btn", QRect(0, 0, 170, 36), QStyle::SP_FileIcon);
    if (kind == QLatin1String("check box")) control = new QCheckBox(&window);
    // The three kinds get the same 170 pixels, too few for Long_Caption and enough for "OK".
    control->setGeometry(10, 10, 170, 36);

    // A short caption shows whole; the tool tip is the hint alone.
    setFittedText(control, QStringLiteral("OK"), hint);
    QCOMPARE(shownText(control), QStringLiteral("OK"));
    QVERIFY(!isElided(control));
    QCOMPARE(control->toolTip(), hint);

    setFittedText(control, Long_Caption, hint);
    const QString shown = shownText(control);
    QVERIFY2(shown.endsWith(Ellipsis), qPrintable(shown));
    // What stands before the ellipsis must be the caption's own beginning; the ellipsis is one
    // QChar, so chopped(1) takes off just that.
    QVERIFY(Long_Caption.startsWith(shown.chopped(1)));
    QVERIFY2(control->fontMetrics().horizontalAdvance(shown) <= captionRoom(control),
             qPrintable(QStringLiteral("%1 px in %2").arg(control->fontMetrics().horizontalAdvance(shown)).arg(captionRoom(control))));
    QVERIFY(isElided(control));
    QCOMPARE(fullText(control), Long_Caption);
    // The whole caption first, the control's own hint after it.
    QCOMPARE(control->toolTip(), hint.isEmpty() ? Long_Caption : Long_Caption + QLatin1Char('\n') + hint);
}

void TestElidedText::captionComesBackWhenTheControlGrows() {
    QWidget window;
    window.resize(800, 100);
    auto* label = new QLabel(&window);
    label->setGeometry(10, 10, 100, 18);
    setFittedText(label, Long_Caption);
    QVERIFY(label->text().endsWith(Ellipsis));
    // A hidden window hears of its sizes when it is shown.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A resize alone refits the label: at 600 pixels the caption is whole again and the tool tip,
    // having nothing to add, is empty.
    label->resize(600, 18);
    QCOMPARE(label->text(), Long_Caption);
    QCOMPARE(label->toolTip(), QString());
    label->resize(120, 18);
    QVERIFY(label->text().endsWith(Ellipsis));
    // A bigger font cuts more.
    const int before = label->text().size();
    QFont big = label->font();
    // pixelSize() is -1 when the font was set in points; 24 is then used in place of the doubled
    // size.
    big.setPixelSize(big.pixelSize() > 0 ? big.pixelSize() * 2 : 24);
    label->setFont(big);
    QVERIFY2(label->text().size() < before, qPrintable(label->text()));
}

void TestElidedText::groupCaptionKeepsOutOfTheCorner() {
    QWidget window;
    auto* box = new QGroupBox(&window);
    box->setGeometry(0, 0, 400, 100);
    // The last value caps the title at 150 pixels although the box is 400 wide, which keeps the
    // rest of the top edge free.
    setFittedText(box, Long_Caption + Long_Caption, QString(), 150);
    QVERIFY2(box->title().endsWith(Ellipsis), qPrintable(box->title()));
    QVERIFY(box->fontMetrics().horizontalAdvance(box->title()) <= 150);
    QCOMPARE(box->toolTip(), Long_Caption + Long_Caption);
    setFittedText(box, QStringLiteral(" CAN "), QString(), 150);
    QCOMPARE(box->title(), QStringLiteral(" CAN "));
}

void TestElidedText::sizedLabelStopsAtItsRightEdge() {
    QWidget window;
    window.resize(300, 100);
    auto* label = new QLabel(&window);
    label->move(16, 10);
    // 76 is the right edge in the parent's coordinates, so from x = 16 the label may take 60
    // pixels. A text that needs less gets a label of just its own width.
    setSizedText(label, QStringLiteral("Étape 1"), QString(), 76);
    QCOMPARE(label->text(), QStringLiteral("Étape 1"));
    QCOMPARE(label->width(), label->sizeHint().width());
    setSizedText(label, QStringLiteral("Schritt Nummer eins"), QString(), 76);
    // QRect::right() is the last pixel inside, one less than the edge.
    QCOMPARE(label->geometry().right() + 1, 76);
    QVERIFY(label->text().endsWith(Ellipsis));
    // Up to the parent's edge, followed when the parent changes.
    setSizedText(label, Long_Caption);
    // Without an edge given, the label may reach to 8 pixels before the parent's right side, 292
    // here. At a width of 900 that becomes 892 and the caption fits.
    QCOMPARE(label->geometry().right() + 1, 300 - 8);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(900, 100);
    QCOMPARE(label->text(), Long_Caption);
}

void TestElidedText::listNamesItsCutEntryInTheToolTip() {
    QWidget window;
    auto* list = new QComboBox(&window);
    list->setGeometry(10, 10, 150, 22);
    list->addItems({QStringLiteral("Court"), Long_Caption});
    fitListEntries(list, Hint);
    QVERIFY(elidesEntries(list));
    // The first entry is current after addItems(), and it fits, so the list has its hint alone.
    // The cut entry already carries its full text as the tool tip of its own row.
    QCOMPARE(list->toolTip(), Hint);
    QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), Long_Caption);
    list->setCurrentIndex(1);
    QCOMPARE(list->toolTip(), Long_Caption + QLatin1Char('\n') + Hint);
    QCOMPARE(list->currentText(), Long_Caption);  // the entries themselves stay whole
    // Drawn cut: the painted list differs from one that draws the entry whole and clipped.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Same size and entry, but without fitListEntries.
    QComboBox plain(&window);
    plain.setGeometry(10, 40, 150, 22);
    plain.addItems({QStringLiteral("Court"), Long_Caption});
    plain.setCurrentIndex(1);
    plain.show();
    QVERIFY(list->grab().toImage() != plain.grab().toImage());

    // Narrowed and widened again (a window laid out for a small screen): the tool tip follows.
    list->setCurrentIndex(0);
    // The entry is changed at 500 pixels and after that only the width, so the tool tip has to
    // follow either kind of change.
    list->resize(500, 22);
    list->setCurrentIndex(1);
    QCOMPARE(list->toolTip(), Hint);
    list->resize(150, 22);
    QCOMPARE(list->toolTip(), Long_Caption + QLatin1Char('\n') + Hint);
    list->resize(500, 22);
    QCOMPARE(list->toolTip(), Hint);
}

// The New configuration dialog in a language whose captions are longer than
// the buttons: cut with "…", the hint of the table kept after the whole caption.
void TestElidedText::translatedDialogCutsItsLongCaptions() {
    testing::TempProgramDir dir;
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the c of the next letters would be one. Cancel's hint is not in this language file, so
    // it stays English below.
    testing::writeFile(dir / "LANGUAGE" / "Long.lng",
                       "STR103 =Valider la nouvelle configuration maintenant\r\n"
                       "STR104 =Annuler\r\nSTR109 =Confirmer le nom\r\n"
                       "STR102 =Nom de la nouvelle configuration, sans caract\xC3\xA8res sp\xC3\xA9" "ciaux ni espaces, ni point ni barre oblique\r\n");
    testing::writeFile(dir / "Raduvaviri.xml", "<Conf_Settings><lastlang><language>Long</language></lastlang></Conf_Settings>");
    testing::FakeInteraction ui;
    Configurator app(ui, dir.path());
    TFNew_Project& dialog = app.newDialog();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // On the flat button text() stays the whole caption and shownText() gives the cut one; on a
    // label text() itself is cut and fullText() gives the whole.
    QCOMPARE(dialog.Btn_OK->text(), QStringLiteral("Valider la nouvelle configuration maintenant"));
    QVERIFY(shownText(dialog.Btn_OK).endsWith(Ellipsis));
    QCOMPARE(dialog.Btn_OK->toolTip(), QStringLiteral("Valider la nouvelle configuration maintenant\nConfirmer le nom"));
    QCOMPARE(shownText(dialog.Btn_Cancel), QStringLiteral("Annuler"));
    QCOMPARE(dialog.Btn_Cancel->toolTip(), QStringLiteral("Cancel the New Configuration"));
    QVERIFY(dialog.Label1->text().endsWith(Ellipsis));
    QCOMPARE(fullText(dialog.Label1), QStringLiteral("Nom de la nouvelle configuration, sans caractères spéciaux ni espaces, ni point ni barre oblique"));
    QCOMPARE(dialog.Label1->toolTip(), fullText(dialog.Label1));

    // Back in English everything fits again and the tool tips are the hints alone.
    app.context().texts.Fill_Default_Texts();
    // Carries the refilled table to the dialog, which is already built and open, and the captions
    // are fitted anew.
    app.mainWindow().Change_Language();
    QCOMPARE(shownText(dialog.Btn_OK), QStringLiteral("OK"));
    QCOMPARE(dialog.Btn_OK->toolTip(), QStringLiteral("Confirm the Name of new Configuration"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Name of the new Configuration"));
    QCOMPARE(dialog.Label1->toolTip(), QString());
}

QTEST_MAIN(TestElidedText)
#include "tst_elided_text.moc"

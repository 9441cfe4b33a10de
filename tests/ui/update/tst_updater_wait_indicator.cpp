/*
 * Drives the wait indicator on its own, without a configurator or an updater, by calling it as its
 * owner would and reading back its texts, its state and the pixels it paints. Where elapsed
 * seconds or the busy bar matter, time comes from a clock the tests move by hand, and the order is
 * to move the clock, then tick, then read. The painted bar is checked by counting pixels of its
 * fill colour along one row, so a change of that colour or of the frame's width has to be made
 * here too.
 */
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/manual_clock.h"
#include "texts/text_table.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/dialog_look.h"

using namespace raduvaviri;

namespace {

// The colours across the middle row of the bar, as painted.
QList<QRgb> barRow(const UpdaterProgressBar* bar) {
    // grab() is not a const function, hence the cast. It renders the widget in its present state,
    // so no repaint has to be waited for.
    const QImage image = const_cast<UpdaterProgressBar*>(bar)->grab().toImage();
    QList<QRgb> row;
    // Half way down, clear of the frame's upper and lower lines.
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) row << image.pixel(x, y);
    return row;
}

int countOf(const QList<QRgb>& row, QRgb colour) { return static_cast<int>(row.count(colour)); }

// Has to equal the colour the bar paints with, as countOf compares exactly.
const QRgb Fill = qRgb(0, 120, 215);

}  // namespace

class TestUpdaterWaitIndicator : public QObject {
    Q_OBJECT
private slots:
    void framedWithACaptionOfItsOwn();
    void textsComeFromTheTable();
    void busyBarMovesAsItTicks();
    void elapsedSecondsFollowTheClock();
    void reportedProgressFillsTheBar();
    void cancelIsTheOneInputItTakes();
};

// The Cancel button takes a click and a key press; the indicator keeps
// swallowing input for every other widget, and a request that could not be
// made lets the user press Cancel again.
void TestUpdaterWaitIndicator::cancelIsTheOneInputItTakes() {
    QWidget owner;
    auto* other = new QPushButton(QStringLiteral("Other"), &owner);
    owner.show();
    TextTable texts;
    // Entry 768 is the button's caption, 769 the step line after a press and 783 the start of the
    // line when the request could not be made.
    texts.setText(768, "Annulla");
    texts.setText(769, "Arresto in corso");
    texts.setText(783, "Non annullabile: ");
    UpdaterWaitIndicator indicator(&owner, QStringLiteral("TCP_43916_Update"), 150, texts);
    indicator.showStep(QStringLiteral("Passo 1 di 4"), 0, 0);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    auto* cancel = indicator.findChild<QPushButton*>(QStringLiteral("Btn_Updater_Cancel"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
    QVERIFY(indicator.stepText() == QStringLiteral("Passo 1 di 4"));

    QSignalSpy otherClicks(other, &QPushButton::clicked);
    QSignalSpy pressed(&indicator, &UpdaterWaitIndicator::cancelPressed);
    QTest::mouseClick(other, Qt::LeftButton);
    QCOMPARE(otherClicks.count(), 0);
    QVERIFY(!indicator.cancelRequested());

    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(indicator.cancelRequested());
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(indicator.stepText(), QStringLiteral("Arresto in corso"));
    // Later reports move the bar but leave the line saying the update stops.
    indicator.showStep(QStringLiteral("Passo 2 di 4"), 10, 20);
    QCOMPARE(indicator.stepText(), QStringLiteral("Arresto in corso"));
    // 10 of 20 is half the bar's range.
    QCOMPARE(indicator.stepBar()->value(), UpdaterWaitIndicator::Bar_Range / 2);
    // The button is disabled since the first press, so a second click asks for nothing.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);

    // Tells the indicator that the request failed. This takes the press back: cancelRequested() is
    // false again and the button can be used once more.
    indicator.showCancelProblem(QStringLiteral("disk full"));
    QCOMPARE(indicator.stepText(), QStringLiteral("Non annullabile: disk full"));
    QVERIFY(cancel->isEnabled() && !indicator.cancelRequested());
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Space);
    QCOMPARE(pressed.count(), 2);
    QVERIFY(indicator.cancelRequested());
    QTest::keyClick(other, Qt::Key_Space);
    QCOMPARE(otherClicks.count(), 0);
}

void TestUpdaterWaitIndicator::framedWithACaptionOfItsOwn() {
    QWidget owner;
    UpdaterWaitIndicator indicator(&owner, QStringLiteral("Ser_43916_Update"), 150);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    const auto* frame = indicator.findChild<QFrame*>(QStringLiteral("P_Updater_Frame"));
    QVERIFY(frame);
    QCOMPARE(frame->frameShape(), QFrame::Box);
    QVERIFY(frame->lineWidth() >= 2);
    // The frame fills the whole indicator, so the edge pixel read below belongs to its line.
    QCOMPARE(frame->geometry(), indicator.rect());
    // Its face is not the dialogs' window colour, and its frame line is drawn.
    const QImage image = indicator.grab().toImage();
    QCOMPARE(QColor(image.pixel(0, image.height() / 2)), QColor(0, 84, 147));
    QVERIFY(QColor(image.pixel(image.width() - 12, image.height() - 6)) != windowColour());
    QCOMPARE(indicator.captionText(), QStringLiteral("Update in progress"));
    const auto* caption = indicator.findChild<QLabel*>(QStringLiteral("L_Updater_Caption"));
    QVERIFY(caption && caption->isVisible());
    QVERIFY(caption->geometry().top() < indicator.findChild<QLabel*>(QStringLiteral("L_Updater_Step"))->geometry().top());
}

void TestUpdaterWaitIndicator::textsComeFromTheTable() {
    // The table holds UTF-8; the two escaped bytes are the "à" expected below.
    TextTable texts;
    texts.setText(UpdaterWaitIndicator::Caption_Text, "Mise \xC3\xA0 jour en cours");
    texts.setText(UpdaterWaitIndicator::Running_Text, " tourne depuis ");
    texts.setText(UpdaterWaitIndicator::Seconds_Of_Text, " s sur ");
    texts.setText(UpdaterWaitIndicator::Seconds_Text, " s.");
    QWidget owner;
    UpdaterWaitIndicator indicator(&owner, QStringLiteral("TCP_43916_Update"), 150, texts);
    QCOMPARE(indicator.captionText(), QStringLiteral("Mise à jour en cours"));
    // The line is the name, Running_Text, the seconds, Seconds_Of_Text, the limit and Seconds_Text
    // in that order, each entry bringing its own spaces.
    QCOMPARE(indicator.text(), QStringLiteral("TCP_43916_Update tourne depuis 0 s sur 150 s."));

    UpdaterWaitIndicator english(&owner, QStringLiteral("TCP_43916_Update"), 150);
    QCOMPARE(english.text(), QStringLiteral("TCP_43916_Update is running: 0 s of 150 s"));
}

// Offscreen as on a desktop: a busy bar that only ticks still moves, to and fro
// with the clock.
void TestUpdaterWaitIndicator::busyBarMovesAsItTicks() {
    test::ManualClock clock(50000);
    QWidget owner;
    UpdaterWaitIndicator indicator(&owner, QStringLiteral("Ser_43916_Update"), 150, UpdaterWaitIndicator::builtInTexts(),
                                   &clock);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    indicator.showStep(QStringLiteral("Waiting"), 0, 0);
    const UpdaterProgressBar* bar = indicator.stepBar();
    QVERIFY(bar->busy());

    // Across one sweep and back: the block goes right, then returns.
    constexpr int Step_Ms = UpdaterProgressBar::Sweep_Ms / 6;
    QList<int> lefts;
    QList<QList<QRgb>> rows;
    // Six steps make one sweep and twelve the way there and back, so reading 6 is the right end
    // and reading 12 the start again.
    for (int i = 0; i <= 12; ++i) {
        indicator.tick();
        lefts << bar->busyBlockLeft();
        const QList<QRgb> row = barRow(bar);
        // The block is painted, a quarter of the bar wide.
        QVERIFY2(countOf(row, Fill) >= bar->busyBlockWidth() - 1, qPrintable(QString::number(countOf(row, Fill))));
        QVERIFY(countOf(row, Fill) < bar->width() / 2);
        rows << row;
        // Moved after the reading, so the loop leaves the clock one step past reading 12, where
        // the block stands as it did at reading 1. The tick after the loop relies on this.
        clock.now += Step_Ms;
    }
    for (int i = 1; i <= 6; ++i) QVERIFY2(lefts[i] > lefts[i - 1], qPrintable(QStringLiteral("right at %1").arg(i)));
    for (int i = 7; i <= 12; ++i) QVERIFY2(lefts[i] < lefts[i - 1], qPrintable(QStringLiteral("back at %1").arg(i)));
    QCOMPARE(lefts[12], lefts[0]);
    QCOMPARE(lefts[0], 2);  // the left end, inside the frame
    QCOMPARE(lefts[6] + bar->busyBlockWidth(), bar->width() - 2);  // the right end
    QVERIFY(rows[0] != rows[3]);
    QCOMPARE(rows[12], rows[0]);
    for (const int left : lefts) QVERIFY(left >= 0 && left + bar->busyBlockWidth() <= bar->width());
    // A clock that stands still moves nothing.
    indicator.tick();
    const int left = bar->busyBlockLeft();
    QCOMPARE(left, lefts[1]);
    indicator.tick();
    QCOMPARE(bar->busyBlockLeft(), left);
}

void TestUpdaterWaitIndicator::elapsedSecondsFollowTheClock() {
    // Starting far from 0 shows that the seconds count from the indicator's creation and not from
    // the clock's zero.
    test::ManualClock clock(123456);
    QWidget owner;
    UpdaterWaitIndicator indicator(&owner, QStringLiteral("TCP_43916_Update"), 150, UpdaterWaitIndicator::builtInTexts(),
                                   &clock);
    QCOMPARE(indicator.text(), QStringLiteral("TCP_43916_Update is running: 0 s of 150 s"));
    struct Case {
        int advanceMs;
        int seconds;
    };
    // The advances add up: 999, 1000, 2500, 150000 and 152000 ms since the start give 0, 1, 2, 150
    // and 152 s. Parts of a second are dropped, and past the limit of 150 s the count goes on.
    for (const Case c : {Case{999, 0}, Case{1, 1}, Case{1500, 2}, Case{147500, 150}, Case{2000, 152}}) {
        clock.now += c.advanceMs;
        indicator.tick();
        QCOMPARE(indicator.shownSeconds(), c.seconds);
        QCOMPARE(indicator.text(), QStringLiteral("TCP_43916_Update is running: %1 s of 150 s").arg(c.seconds));
    }
}

void TestUpdaterWaitIndicator::reportedProgressFillsTheBar() {
    QWidget owner;
    UpdaterWaitIndicator indicator(&owner, QStringLiteral("Ser_43916_Update"), 150);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    const UpdaterProgressBar* bar = indicator.stepBar();
    // Less the 2 pixels the frame takes at each end.
    const int inner = bar->width() - 4;
    struct Case {
        std::uint64_t done, total;
        int perMille;
    };
    // 3 of 4 is 750 per mille, and 9 of 4 is held at 1000. The last pair is beyond 32 bits and
    // still has to give 500. 0 of 1000 has a known total, so the bar is empty but not busy.
    for (const Case c : {Case{0, 1000, 0}, Case{500, 1000, 500}, Case{3, 4, 750}, Case{9, 4, 1000},
                         Case{std::uint64_t(1) << 40, std::uint64_t(1) << 41, 500}}) {
        indicator.showStep(QStringLiteral("Step"), c.done, c.total);
        QVERIFY(!bar->busy());
        QCOMPARE(bar->value(), c.perMille);
        // With 196 inner pixels, 750 per mille is 147, so 117 to 147 fill pixels pass. At 0 the
        // upper bound is 0 and no pixel may be filled.
        const int filled = countOf(barRow(bar), Fill);
        // The per cent text covers a few pixels of the fill.
        QVERIFY2(filled <= inner * c.perMille / 1000 && filled >= inner * c.perMille / 1000 - 30,
                 qPrintable(QStringLiteral("%1 of %2 filled at %3").arg(filled).arg(inner).arg(c.perMille)));
    }
    // Back to busy when a step of unknown size follows.
    indicator.showStep(QStringLiteral("Next"), 0, 0);
    QVERIFY(bar->busy());
}

QTEST_MAIN(TestUpdaterWaitIndicator)
#include "tst_updater_wait_indicator.moc"

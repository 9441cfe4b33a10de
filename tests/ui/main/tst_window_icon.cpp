// Every window of the configurator carries the program's icon, so that task
// bars and window lists show it rather than a generic one.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWindow>

#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/program_icon.h"

using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::TempProgramDir;

class TestWindowIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyProgramIdentity(); }
    void theIconIsTheLogoAtEverySize_data();
    void theIconIsTheLogoAtEverySize();
    void everyWindowCarriesIt();
};

void TestWindowIcon::theIconIsTheLogoAtEverySize_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 256}) QTest::addRow("%d", size) << size;
}

// Drawn, not blank: the orange ring at the top edge's middle, the blue disc
// inside, and the corners transparent.
void TestWindowIcon::theIconIsTheLogoAtEverySize() {
    QFETCH(int, size);
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // At 16 pixels the ring, under one pixel wide, blends into the disc.
    const QColor ring = image.pixelColor(size / 2, size / 25);
    QVERIFY2(size < 32 || (ring.red() > 200 && ring.blue() < 100), qPrintable(ring.name()));
    const QColor disc = image.pixelColor(size / 5, size / 2);
    QVERIFY2(disc.blue() > disc.red() && disc.alpha() == 255, qPrintable(disc.name()));
}

void TestWindowIcon::everyWindowCarriesIt() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    app.mainWindow().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.mainWindow()));
    app.aboutDialog().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.aboutDialog()));
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(windows.size() >= 2);
    const QImage expected = programIcon().pixmap(32, 32).toImage();
    for (QWidget* window : windows) {
        QVERIFY2(!window->windowIcon().isNull(), qPrintable(window->objectName()));
        QCOMPARE(window->windowIcon().pixmap(32, 32).toImage(), expected);
        // What the platform window hands the window system.
        if (window->windowHandle()) QVERIFY(!window->windowHandle()->icon().isNull());
    }
    app.aboutDialog().reject();
}

QTEST_MAIN(TestWindowIcon)
#include "tst_window_icon.moc"

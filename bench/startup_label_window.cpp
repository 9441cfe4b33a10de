// The floor of the start-up benchmark: a Qt Widgets program that shows one
// window with one label, and links nothing else.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "startup_ready.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 440);
    new QLabel(QStringLiteral("DeviceNet Slave / CAN - Converter"), &window);
    window.show();
    tellReadyWhenIdle(argc, argv);
    return QApplication::exec();
}

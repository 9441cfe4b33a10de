// The configurator as src/app/main.cpp starts it, in the program folder named
// by the second argument, with messages to the user dropped.

#include <QApplication>

#include "silent_interaction.h"
#include "startup_ready.h"
#include "ui/main/configurator.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Raduvaviri"));
    QApplication::setApplicationDisplayName(QStringLiteral("Raduvaviri"));
    bench_support::SilentInteraction interaction;
    raduvaviri::Configurator configurator(interaction, argv[2]);
    configurator.mainWindow().show();
    tellReadyWhenIdle(argc, argv);
    return QApplication::exec();
}

#include <QApplication>

#include "ui/configurator.h"
#include "ui/qt_convert.h"
#include "ui/qt_user_interaction.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Raduvaviri"));
    QApplication::setApplicationDisplayName(QStringLiteral("Raduvaviri"));

    raduvaviri::QtUserInteraction interaction;
    raduvaviri::Configurator configurator(interaction, raduvaviri::pathFromQ(QApplication::applicationDirPath()));
    configurator.mainWindow().show();
    return QApplication::exec();
}

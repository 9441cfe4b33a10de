#include <QApplication>

#include "ui/configurator.h"
#include "ui/dialog_look.h"
#include "ui/qt_convert.h"
#include "ui/qt_user_interaction.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    raduvaviri::applyProgramIdentity();

    raduvaviri::QtUserInteraction interaction;
    raduvaviri::Configurator configurator(interaction, raduvaviri::pathFromQ(QApplication::applicationDirPath()));
    configurator.mainWindow().show();
    return QApplication::exec();
}

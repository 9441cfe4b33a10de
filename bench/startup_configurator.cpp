// The configurator as src/app/main.cpp starts it, in the program folder named
// by the second argument, with messages to the user dropped.

#include <QApplication>

#include "model/user_interaction.h"
#include "startup_ready.h"
#include "ui/main/configurator.h"

namespace {

class SilentInteraction : public raduvaviri::UserInteraction {
public:
    void showMessage(Icon, const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    void openUrl(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Raduvaviri"));
    QApplication::setApplicationDisplayName(QStringLiteral("Raduvaviri"));
    SilentInteraction interaction;
    raduvaviri::Configurator configurator(interaction, argv[2]);
    configurator.mainWindow().show();
    tellReadyWhenIdle(argc, argv);
    return QApplication::exec();
}

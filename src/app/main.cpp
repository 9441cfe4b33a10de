/*
 * Starts the configurator's window, or answers --version and --help on stdout and ends. The
 * program's folder, taken from argv[0], decides the workspace folders that both the help text and
 * the window use.
 */
#include <QApplication>

#include <cstdio>
#include <string_view>

#include "model/product.h"
#include "model/workspace_location.h"
#include "ui/main/configurator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/qt_user_interaction.h"

namespace {

const char* const Usage_Text =
    "Usage: raduvaviri [--help | --version]\n"
    "\n"
    "The configurator of the SW43916 DeviceNet Slave / CAN converter. It keeps its\n"
    "workspace beside the program when the program folder holds Raduvaviri.portable or\n"
    "Raduvaviri.xml, else in the per-user data folder; the language files and flags of the\n"
    "installation are offered when LANGUAGE has none of the same name.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path programDir = raduvaviri::executableFolder(argc > 0 ? argv[0] : "");
    // The first argument that has an answer wins; others are passed over here and reach
    // QApplication with the rest of argv.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Both answered before Qt looks for a display, and without the workspace.
        if (argument == "--version") {
            std::fputs(raduvaviri::versionLine("raduvaviri").c_str(), stdout);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            const std::string folders = raduvaviri::foldersInUseText(raduvaviri::workspaceFolders(programDir));
            std::fputs(Usage_Text, stdout);
            std::fputs(folders.c_str(), stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    raduvaviri::applyProgramIdentity();

    raduvaviri::QtUserInteraction interaction;
    // The order of these locals matters: they are destroyed in reverse, so the configurator goes
    // before the interaction it was given, and both before the QApplication that widgets need.
    raduvaviri::Configurator configurator(interaction, raduvaviri::workspaceFolders(programDir));
    configurator.mainWindow().show();
    return QApplication::exec();
}

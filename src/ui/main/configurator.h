#pragma once

#include <filesystem>
#include <memory>

#include "ui/widgets/app_context.h"
#include "image/image_builder.h"
#include "ui/update/device_platform.h"
#include "ui/main/main_window.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/version_check.h"
#include "ui/update/update_dialog.h"
#include "ui/dialogs/new_project_dialog.h"
#include "ui/dialogs/open_project_dialog.h"
#include "ui/dialogs/general_parameters_dialog.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"

namespace raduvaviri {

// The whole program: the state of the run and its windows. The main window is
// made at start; each dialog is made once, the first time it is needed (which
// keeps the start quick), and kept until the end.
class Configurator : private LanguageAware {
public:
    // A portable program folder: the workspace beside the program.
    Configurator(UserInteraction& interaction, const std::filesystem::path& programDir);
    // With the computer's ports, echo, clock and program starter replaced.
    Configurator(UserInteraction& interaction, const std::filesystem::path& programDir, DevicePlatform platform);
    // The workspace where the folders say.
    Configurator(UserInteraction& interaction, const WorkspaceFolders& folders);
    Configurator(UserInteraction& interaction, const WorkspaceFolders& folders, DevicePlatform platform);
    ~Configurator();

    AppContext& context() { return ctx_; }
    TFVozoruvuravIdidEdez& mainWindow() { return *main_; }
    TFBoot& bootDialog();
    TFNew_Project& newDialog();
    TFOpenConf& openDialog();
    TFSoftOptions& optionsDialog();
    TFAbout& aboutDialog();
    // The version query of the Options dialog and the update timer.
    VersionCheck& versionCheck() { return versionCheck_; }
    TFParGen& parGenDialog();
    TFReceiveCAN& receiveDialog();
    TFTransmitCAN& transmitDialog();
    // Made at the first "Update Device": its zeroed image buffers are no part of the start.
    ImageBuilder& imageBuilder();
    DevicePlatform& platform() { return platform_; }

private:
    void connectDialogs();
    // "New" from a device: the update dialog reads the device, and its images
    // become the project of that name, opened as a new project is.
    bool readIntoNewProject(const std::string& name);
    // Change_Language reaches the dialogs made so far, in this order: update
    // dialog, New, Open, Options, Receive frames, Transmit frames,
    // Communication settings.
    void Set_Lang() override;

    AppContext ctx_;
    DevicePlatform platform_;
    std::unique_ptr<ImageBuilder> builder_;
    std::unique_ptr<TFVozoruvuravIdidEdez> main_;
    std::unique_ptr<TFBoot> boot_;
    std::unique_ptr<TFNew_Project> newProject_;
    std::unique_ptr<TFOpenConf> openConf_;
    VersionCheck versionCheck_;
    std::unique_ptr<TFSoftOptions> options_;
    std::unique_ptr<TFAbout> about_;
    std::unique_ptr<TFParGen> parGen_;
    std::unique_ptr<TFReceiveCAN> receive_;
    std::unique_ptr<TFTransmitCAN> transmit_;
};

}  // namespace raduvaviri

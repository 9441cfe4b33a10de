#include "ui/main/configurator.h"

#include "image/image_project_writer.h"
#include "model/project_store.h"
#include "ui/widgets/plain_tool_tips.h"

namespace raduvaviri {

Configurator::Configurator(UserInteraction& interaction, const std::filesystem::path& programDir)
    : Configurator(interaction, programDir, DevicePlatform::system()) {}

Configurator::Configurator(UserInteraction& interaction, const std::filesystem::path& programDir,
                           DevicePlatform platform)
    : Configurator(interaction, portableFolders(programDir), std::move(platform)) {}

Configurator::Configurator(UserInteraction& interaction, const WorkspaceFolders& folders)
    : Configurator(interaction, folders, DevicePlatform::system()) {}

Configurator::Configurator(UserInteraction& interaction, const WorkspaceFolders& folders, DevicePlatform platform)
    : ctx_(interaction), platform_(std::move(platform)) {
    showToolTipsAsPlainText();
    main_ = std::make_unique<TFVozoruvuravIdidEdez>(ctx_, folders);
    main_->setProgramStarter(platform_.starter.get(), platform_.updaterLimit);
    if (platform_.clock) main_->setClock(*platform_.clock);
    main_->buildImages = [this](std::string& error) {
        return buildAndWriteImages(imageBuilder(), ctx_.workspace, error);
    };
    main_->checkBeforeUpdate = [this] { return checkProject(imageBuilder(), ctx_.workspace, ctx_.texts); };
    connectDialogs();
}

Configurator::~Configurator() = default;

void Configurator::connectDialogs() {
    main_->addLanguageAware(this);
    main_->showNewDialog = [this] { return newDialog().exec() == QDialog::Accepted; };
    main_->showOpenDialog = [this](std::string& name) {
        if (openDialog().exec() != QDialog::Accepted) return false;
        name = openConf_->Name_Conf;
        return true;
    };
    main_->showOptionsDialog = [this] { return optionsDialog().exec() == QDialog::Accepted; };
    main_->setUpdateCheck([this] { return optionsDialog().Check_Version(); });
    main_->showAboutDialog = [this] { aboutDialog().exec(); };
    main_->showParGenDialog = [this] { parGenDialog().execute(); };
    main_->showReceiveDialog = [this] { receiveDialog().execute(); };
    main_->showTransmitDialog = [this] { transmitDialog().execute(); };
    main_->showUpdateDialog = [this](int formType) {
        TFBoot& boot = bootDialog();
        boot.Form_Type = formType;
        boot.exec();
    };
}

void Configurator::Set_Lang() {
    LanguageAware* const dialogs[] = {boot_.get(),    newProject_.get(), openConf_.get(), options_.get(),
                                      receive_.get(), transmit_.get(),   parGen_.get()};
    for (LanguageAware* dialog : dialogs) {
        if (dialog) dialog->Set_Lang();
    }
}

ImageBuilder& Configurator::imageBuilder() {
    if (!builder_) builder_ = std::make_unique<ImageBuilder>();
    return *builder_;
}

TFNew_Project& Configurator::newDialog() {
    if (!newProject_) {
        newProject_ = std::make_unique<TFNew_Project>(ctx_, main_.get());
        newProject_->readFromDevice = [this](const std::string& name) { return readIntoNewProject(name); };
    }
    return *newProject_;
}

bool Configurator::readIntoNewProject(const std::string& name) {
    return bootDialog().readIntoNewProject(
        main_->Select_Hard_Type(), [this, name](const std::filesystem::path& images, std::string& message) {
            const CreateProjectResult saved = saveImagesAsNewProject(ctx_.workspace, ctx_.texts, name, images);
            message = saved.message;
            if (!saved.created()) return false;
            // As the New dialog leaves a project it creates: open, with its
            // document paths; the main window shows it when the dialog closes.
            openProject(ctx_.workspace, name);
            return true;
        });
}

TFOpenConf& Configurator::openDialog() {
    if (!openConf_) openConf_ = std::make_unique<TFOpenConf>(ctx_, main_.get());
    return *openConf_;
}

TFSoftOptions& Configurator::optionsDialog() {
    if (!options_) {
        options_ = std::make_unique<TFSoftOptions>(ctx_, versionCheck_, main_.get());
        options_->changeLanguage = [this] { main_->Change_Language(); };
    }
    return *options_;
}

TFAbout& Configurator::aboutDialog() {
    if (!about_) about_ = std::make_unique<TFAbout>(ctx_, main_.get());
    return *about_;
}

TFParGen& Configurator::parGenDialog() {
    if (!parGen_) parGen_ = std::make_unique<TFParGen>(ctx_, main_.get());
    return *parGen_;
}

TFReceiveCAN& Configurator::receiveDialog() {
    if (!receive_) receive_ = std::make_unique<TFReceiveCAN>(ctx_, main_.get());
    return *receive_;
}

TFTransmitCAN& Configurator::transmitDialog() {
    if (!transmit_) transmit_ = std::make_unique<TFTransmitCAN>(ctx_, main_.get());
    return *transmit_;
}

TFBoot& Configurator::bootDialog() {
    if (!boot_) {
        boot_ = std::make_unique<TFBoot>(
            ctx_, platform_,
            [this](const std::filesystem::path& program, const std::string& parameter, std::uint8_t tipo) {
                // The outcome is told over the update dialog, which stays open.
                main_->reportUpdaterOutcome(program, main_->Start_Program(program, parameter, tipo));
            },
            main_.get());
        boot_->readDevice = [this](const std::filesystem::path& program, const std::string& parameter,
                                   const std::filesystem::path& statusFolder) {
            return main_->Start_Program(program, parameter, 0, statusFolder);
        };
    }
    return *boot_;
}

}  // namespace raduvaviri

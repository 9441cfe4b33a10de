#include "ui/configurator.h"

namespace raduvaviri {

Configurator::Configurator(UserInteraction& interaction, const std::filesystem::path& programDir)
    : Configurator(interaction, programDir, DevicePlatform::system()) {}

Configurator::Configurator(UserInteraction& interaction, const std::filesystem::path& programDir,
                           DevicePlatform platform)
    : ctx_(interaction), platform_(std::move(platform)), builder_(std::make_unique<ImageBuilder>()) {
    main_ = std::make_unique<TFVozoruvuravIdidEdez>(ctx_, programDir);
    main_->setProgramStarter(platform_.starter.get(), platform_.updaterLimit);
    main_->buildImages = [this](std::string& error) {
        return buildAndWriteImages(*builder_, ctx_.workspace, error);
    };
    createDialogs();
}

// Members go in reverse order of declaration: the dialogs before main_, and options_ before the
// versionCheck_ it was given.
Configurator::~Configurator() = default;

void Configurator::createDialogs() {
    // New configuration, Open configuration, Options, About, Communication
    // settings, Receive frames, Transmit frames, update dialog: in this order.
    newProject_ = std::make_unique<TFNew_Project>(ctx_, main_.get());
    main_->showNewDialog = [this] { return newProject_->exec() == QDialog::Accepted; };
    openConf_ = std::make_unique<TFOpenConf>(ctx_, main_.get());
    main_->showOpenDialog = [this](std::string& name) {
        if (openConf_->exec() != QDialog::Accepted) return false;
        name = openConf_->Name_Conf;
        return true;
    };
    options_ = std::make_unique<TFSoftOptions>(ctx_, versionCheck_, main_.get());
    options_->changeLanguage = [this] { main_->Change_Language(); };
    main_->showOptionsDialog = [this] { return options_->exec() == QDialog::Accepted; };
    main_->setUpdateCheck([this] { return options_->Check_Version(); });
    about_ = std::make_unique<TFAbout>(ctx_, main_.get());
    main_->showAboutDialog = [this] { about_->exec(); };

    parGen_ = std::make_unique<TFParGen>(ctx_, main_.get());
    main_->showParGenDialog = [this] { parGen_->execute(); };
    receive_ = std::make_unique<TFReceiveCAN>(ctx_, main_.get());
    main_->showReceiveDialog = [this] { receive_->execute(); };
    transmit_ = std::make_unique<TFTransmitCAN>(ctx_, main_.get());
    main_->showTransmitDialog = [this] { transmit_->execute(); };

    // The update dialog (created last).
    boot_ = std::make_unique<TFBoot>(
        ctx_, platform_,
        [this](const std::filesystem::path& program, const std::string& parameter, std::uint8_t tipo) {
            main_->Start_Program(program, parameter, tipo);
        },
        main_.get());
    main_->addLanguageAwareFirst(boot_.get());
    main_->showUpdateDialog = [this](int formType) {
        boot_->Form_Type = formType;
        boot_->exec();
    };

    // Change_Language re-applies the texts in this order: update dialog, New,
    // Open, Options, Receive frames, Transmit frames, Communication settings.
    main_->addLanguageAware(newProject_.get());
    main_->addLanguageAware(openConf_.get());
    main_->addLanguageAware(options_.get());
    main_->addLanguageAware(receive_.get());
    main_->addLanguageAware(transmit_.get());
    main_->addLanguageAware(parGen_.get());
}

}  // namespace raduvaviri

#include "ui/configurator.h"

namespace raduvaviri {

Configurator::Configurator(UserInteraction& interaction, const std::filesystem::path& programDir)
    : ctx_(interaction) {
    main_ = std::make_unique<TFVozoruvuravIdidEdez>(ctx_, programDir);
    createDialogs();
}

Configurator::~Configurator() = default;

void Configurator::createDialogs() {
    // New configuration, Open configuration, Options, About, Communication
    // settings, Receive frames, Transmit frames, update dialog: in this order.
}

}  // namespace raduvaviri

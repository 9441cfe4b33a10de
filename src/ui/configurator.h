#pragma once

#include <filesystem>
#include <memory>

#include "ui/app_context.h"
#include "ui/main_window.h"

namespace raduvaviri {

// The whole program: the state of the run and its windows, created once in
// their fixed order and kept until the end.
class Configurator {
public:
    Configurator(UserInteraction& interaction, const std::filesystem::path& programDir);
    ~Configurator();

    AppContext& context() { return ctx_; }
    TFVozoruvuravIdidEdez& mainWindow() { return *main_; }

private:
    void createDialogs();

    AppContext ctx_;
    std::unique_ptr<TFVozoruvuravIdidEdez> main_;
};

}  // namespace raduvaviri

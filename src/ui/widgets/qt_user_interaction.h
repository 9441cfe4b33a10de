#pragma once

#include <QPointer>
#include <QWidget>

#include "model/user_interaction.h"

namespace raduvaviri {

// Message boxes, file dialogs and the desktop's browser, for the real program.
class QtUserInteraction : public UserInteraction {
public:
    void showMessage(Icon icon, const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void openUrl(const std::string& url) override;
    std::optional<std::filesystem::path> chooseFileToSave(const std::string& title, const std::filesystem::path& suggested,
                                                          const std::vector<std::string>& filters) override;
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title, const std::filesystem::path& folder,
                                                          const std::vector<std::string>& filters) override;
};

}  // namespace raduvaviri

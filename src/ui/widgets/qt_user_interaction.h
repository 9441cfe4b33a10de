#pragma once

#include <QPointer>
#include <QWidget>

#include "model/user_interaction.h"

namespace raduvaviri {

// Message boxes and the desktop's browser, for the real program.
class QtUserInteraction : public UserInteraction {
public:
    void showMessage(Icon icon, const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void openUrl(const std::string& url) override;
};

}  // namespace raduvaviri

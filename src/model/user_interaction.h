#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace raduvaviri {

// Everything that talks to the user or the desktop goes through this: the Qt
// program implements it with message boxes and the desktop services, tests
// replace it and answer the questions themselves.
class UserInteraction {
public:
    enum class Icon { Error, Warning, Information };

    virtual ~UserInteraction() = default;

    // A modal message box with the given icon and a single OK button.
    virtual void showMessage(Icon icon, const std::string& text) = 0;
    // A modal question box (question icon, Yes and No); true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // Opens a web address in the default browser.
    virtual void openUrl(const std::string& url) = 0;
    // The platform's file dialogs, titled, starting at a file or folder, with
    // filters such as "CSV files (*.csv)"; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> chooseFileToSave(const std::string& title,
                                                                  const std::filesystem::path& suggested,
                                                                  const std::vector<std::string>& filters) = 0;
    virtual std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title,
                                                                  const std::filesystem::path& folder,
                                                                  const std::vector<std::string>& filters) = 0;

    void error(const std::string& text) { showMessage(Icon::Error, text); }
    void warning(const std::string& text) { showMessage(Icon::Warning, text); }
};

}  // namespace raduvaviri

#pragma once

// TFAbout: the About dialog.

#include <array>

#include <QDialog>

#include "ui/widgets/app_context.h"

class QLabel;
class QPushButton;

namespace raduvaviri {

// The About dialog: the maker's logo, the product data and the language file
// version, and the maker's web address. Its texts are fixed, not translated.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(AppContext& context, QWidget* parent = nullptr);
    ~TFAbout() override;

    // The maker's logo, drawn by the program.
    static QPixmap makerLogo(int size);

    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // "Software Code : ", "Version :", "Document Code :", "Language Ver :"
    std::array<QLabel*, 4> captions{};
    QLabel* L_SW_Code_Value = nullptr;
    QLabel* L_Version_Value = nullptr;
    QLabel* L_Document_Code_Value = nullptr;
    QLabel* L_Language_Version_Value = nullptr;
    QLabel* Label4 = nullptr;  // the web address
    // The folders in use, below the product data: the program folder, the
    // workspace and, for an installed program, the shipped language files.
    std::array<QLabel*, 3> folderCaptions{};
    std::array<QLabel*, 3> folderValues{};
    QPushButton* Btn_OK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void showFolders();
    int clientHeight() const;
    void openHomePage();

    AppContext& ctx_;
};

}  // namespace raduvaviri

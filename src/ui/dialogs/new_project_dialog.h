#pragma once

// TFNew_Project: the dialog that creates a project ("New Configuration").

#include <functional>
#include <string>

#include <QDialog>

#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace raduvaviri {

class FlatButton;

// "New Configuration": asks for a name, creates the project folder with its
// bin folder and makes it the open project; or makes it of what a device
// holds ("From a Device...").
class TFNew_Project : public QDialog, public LanguageAware, public TitlePanel {
    Q_OBJECT
public:
    explicit TFNew_Project(AppContext& context, QWidget* parent = nullptr);

    void Set_Lang() override;
    // Checks the typed name, creates the project and closes with OK; on an
    // error the message is shown and the dialog stays open.
    void Btn_OKClick();
    // Checks the typed name as Btn_OKClick does; a name it takes goes to
    // readFromDevice, and the dialog closes with OK when that made the project.
    void Btn_From_DeviceClick();

    // Reads a device into a new project of that name and makes it the open
    // project; false when it did not (the user has been told why). Set by the
    // program, which owns the update dialog; without it the button does nothing.
    std::function<bool(const std::string& name)> readFromDevice;

    QLabel* Label1 = nullptr;
    QLineEdit* E_New_Proj = nullptr;
    QWidget* P_Button = nullptr;
    FlatButton* Btn_OK = nullptr;
    FlatButton* Btn_Cancel = nullptr;
    FlatButton* Btn_From_Device = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();

    AppContext& ctx_;
    bool enterPressedInName_ = false;
};

}  // namespace raduvaviri

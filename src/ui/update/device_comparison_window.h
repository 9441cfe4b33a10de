#pragma once

// The window that shows what a device holds against what the open project
// builds, and saves what the device holds as a new project.

#include <functional>
#include <string>

#include <QDialog>

#include "image/image_comparison.h"
#include "ui/widgets/app_context.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace raduvaviri {

class FlatButton;

class DeviceComparisonWindow : public QDialog {
    Q_OBJECT
public:
    // Saves what the device holds as the project of that name; false with the
    // message to show.
    using SaveAsProject = std::function<bool(const std::string& name, std::string& message)>;

    DeviceComparisonWindow(AppContext& context, const ImageComparison& comparison, SaveAsProject save,
                           QWidget* parent = nullptr);

    QLabel* L_Same = nullptr;  // shown when nothing differs
    QTableWidget* T_Differences = nullptr;
    QLabel* L_Name = nullptr;
    QLineEdit* E_Name = nullptr;
    FlatButton* Btn_Save = nullptr;
    FlatButton* Btn_Close = nullptr;

protected:
    // Opens over the update dialog, inside its screen; on a small one the table gives up room first.
    void showEvent(QShowEvent* event) override;

private:
    void Btn_SaveClick();

    AppContext& ctx_;
    SaveAsProject save_;
};

}  // namespace raduvaviri

#pragma once

// TFOpenConf: the dialog that opens a project ("Open Configuration").

#include <string>
#include <vector>

#include <QDialog>

#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"

class QLabel;
class QListWidget;
class QWidget;

namespace raduvaviri {

class FlatButton;

// "Open Configuration": lists the project folders and hands the chosen name
// to the main window in Name_Conf.
class TFOpenConf : public QDialog, public LanguageAware, public TitlePanel {
    Q_OBJECT
public:
    explicit TFOpenConf(AppContext& context, QWidget* parent = nullptr);

    void Set_Lang() override;
    // Fills SL with the folders of PROJECTS, by name without regard to case.
    void Load_Existing_Configuration();
    // Index in SL of the first name equal to name without regard to letter case; -1 when none.
    int Search_Open_Conf(const std::string& name) const;

    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* P_Button = nullptr;
    FlatButton* Btn_OK = nullptr;
    FlatButton* Btn_Cancel = nullptr;
    std::vector<std::string> SL;
    std::string Name_Conf;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ListBox1Click();
    void placeControls();

    AppContext& ctx_;
    bool enterPressedInList_ = false;
};

}  // namespace raduvaviri

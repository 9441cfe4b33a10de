#pragma once

// TFSoftOptions: the Options dialog.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace raduvaviri {

class FlatButton;
class VersionCheck;

// The Options dialog: interface language chosen from the language files with
// their flags, six to a page; the internet switches with the version check;
// the two behaviours of the rule tables.
class TFSoftOptions : public QDialog, public LanguageAware, public TitlePanel {
    Q_OBJECT
public:
    static constexpr int Slots_Per_Page = 6;

    TFSoftOptions(AppContext& context, const VersionCheck& versionCheck, QWidget* parent = nullptr);
    ~TFSoftOptions() override;

    void Set_Lang() override;
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    // A click on the picture or label of slot 1 to 6.
    void LangClick(int slot);
    void Btn_NextClick(QObject* sender);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();
    bool Check_Version();

    // Re-applies the texts of every window after a language switch; the
    // application sets it to the main window's Change_Language. Without it the
    // dialog only re-applies its own texts.
    std::function<void()> changeLanguage;

    int Show_Page = 1;
    std::vector<std::string> SL_Languages;  // file names with ".lng", sorted
    std::string Language_In_Use;

    QTabWidget* PC_Options = nullptr;
    QWidget* TS_Language = nullptr;
    QWidget* TS_Con_Options = nullptr;
    QWidget* TS_Soft_Settings = nullptr;
    QLabel* L_Sel_Lang = nullptr;
    std::array<QLabel*, Slots_Per_Page> I_L{};  // I_L1 to I_L6, the flags
    std::array<QLabel*, Slots_Per_Page> L_L{};  // L_L1 to L_L6, the names
    FlatButton* Btn_Prev = nullptr;
    QLabel* L_Page_Lang = nullptr;
    FlatButton* Btn_Next = nullptr;
    QCheckBox* CB_En_Con = nullptr;
    QCheckBox* CB_Update = nullptr;
    FlatButton* Btn_Check_Update = nullptr;
    QLabel* LL_Check_Update = nullptr;
    QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
    QWidget* P_Button = nullptr;
    FlatButton* Btn_OK = nullptr;
    FlatButton* Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void CB_En_ConClick();
    void LL_Check_UpdateLinkClick(const QString& link);
    int pageCount() const;
    void showFlag(int slot, const std::string& name);
    // Places the pages and panels: by design where the room holds it, else
    // the language slots in one row fewer.
    void arrange(const QSize& room);

    AppContext& ctx_;
    const VersionCheck& versionCheck_;
    std::array<int, Slots_Per_Page> slotRight_{};  // where each slot's name must end
};

}  // namespace raduvaviri

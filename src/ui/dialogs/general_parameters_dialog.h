#pragma once

// TFParGen: the general parameters dialog ("Set Communication").

#include <array>
#include <optional>

#include <QDialog>

#include "model/general_parameters.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace raduvaviri {

class FlatButton;

// "Set Communication": edits the general parameters of the open project in
// four collapsible groups stacked one above the other.
class TFParGen : public QDialog, public LanguageAware, public TitlePanel {
    Q_OBJECT
public:
    explicit TFParGen(AppContext& context, QWidget* parent = nullptr);

    void Set_Lang() override;

    // Loads ParGen.xml into the controls and re-stacks. False, after an error
    // box naming the file and the reason, when the document exists but cannot
    // be used (not well-formed, unreadable): the dialog must not open then, so
    // that the document is never replaced by defaults.
    bool FormShow();
    // FormShow, then the modal run; Rejected without showing when FormShow fails.
    int execute();

    // Re-stacks the groups for the room of the dialog's screen.
    void RePosition_Objects();
    void Move_GroupBoxs() { RePosition_Objects(); }
    void Btn_OKClick();
    void Btn_CancelClick();

    // The record as the controls hold it.
    GeneralParameters parametersFromControls() const;
    // The twelve address fields, in the order the "." key walks them.
    std::array<QLineEdit*, 12> addressChain() const;

    QGroupBox* GB_Select_Device = nullptr;
    QComboBox* CB_Select_Device = nullptr;
    FlatButton* Btn_Select_Device_Collapse = nullptr;
    FlatButton* Btn_Select_Device_Expande = nullptr;

    QGroupBox* GB_CAN = nullptr;
    QLabel* L_CAN_Baud = nullptr;
    QComboBox* CB_CAN_Baud = nullptr;
    QLabel* L_CAN_Type = nullptr;
    QComboBox* CB_CAN_Type = nullptr;
    QLabel* L_CAN_TO = nullptr;
    QLineEdit* E_CAN_TO = nullptr;
    QLabel* L_CAN_SendType = nullptr;
    QComboBox* CB_CAN_SendType = nullptr;
    QLabel* L_CAN_OnTimerTime = nullptr;
    QLineEdit* E_CAN_OnTimerTime = nullptr;
    FlatButton* Btn_CAN_Collapse = nullptr;
    FlatButton* Btn_CAN_Expande = nullptr;

    QGroupBox* GB_DNET_Slave = nullptr;
    QLabel* L_DNET_Slave_ID_Dev = nullptr;
    QLineEdit* E_ID_DNET_Slave = nullptr;
    QLabel* L_DNET_Slave_Baud = nullptr;
    QComboBox* CB_Baud_DNET_Slave = nullptr;
    QLabel* L_DNET_Slave_NByteIn = nullptr;
    QLineEdit* E_NB_IN_DNET_Slave = nullptr;
    QLabel* L_DNET_Slave_NByteOut = nullptr;
    QLineEdit* E_NB_OUT_DNET_Slave = nullptr;
    FlatButton* Btn_DNET_Slave_Collapse = nullptr;
    FlatButton* Btn_DNET_Slave_Expande = nullptr;

    QGroupBox* GB_Ethernet = nullptr;
    QLabel* L_IP_Add = nullptr;
    QLineEdit* E_IP1 = nullptr;
    QLineEdit* E_IP2 = nullptr;
    QLineEdit* E_IP3 = nullptr;
    QLineEdit* E_IP4 = nullptr;
    QLabel* L_SM_Add = nullptr;
    QLineEdit* E_SM1 = nullptr;
    QLineEdit* E_SM2 = nullptr;
    QLineEdit* E_SM3 = nullptr;
    QLineEdit* E_SM4 = nullptr;
    QCheckBox* CB_En_GAT = nullptr;
    QLineEdit* E_GAT1 = nullptr;
    QLineEdit* E_GAT2 = nullptr;
    QLineEdit* E_GAT3 = nullptr;
    QLineEdit* E_GAT4 = nullptr;
    FlatButton* Btn_Ethernet_Collapse = nullptr;
    FlatButton* Btn_Ethernet_Expande = nullptr;

    FlatButton* Btn_OK = nullptr;
    FlatButton* Btn_Cancel = nullptr;

    bool Is_Change = false;
    // Expanded groups; set once at creation, kept for the whole run.
    bool GB_Select_Device_Visible = true;
    bool GB_CAN_Visible = true;
    bool GB_DNET_Slave_Visible = true;
    bool GB_Ethernet_Visible = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One collapsible group: its box, corner buttons, state and controls.
    struct Group {
        QGroupBox* box = nullptr;
        FlatButton* collapse = nullptr;
        FlatButton* expand = nullptr;
        bool* expanded = nullptr;
        QWidgetList controls;  // everything inside but the two corner buttons
    };

    void FormCreate();
    void createControls();
    void arrangeFor(const QSize& room);
    // The places (general_parameters_layout.cpp): the controls inside the
    // groups for a group width and the distance of their rows, by design or
    // closer; a group's height as they stand; the groups and the buttons in
    // the columns that fit the room, and the dialog's size then.
    void placeGroupControls(int groupWidth, bool close);
    int groupHeight(const Group& group) const;
    QSize arrangeGroups(const QSize& room);
    void Collapse_Expand_Creation();
    void FormActivate();
    void loadControls(const GeneralParameters& parameters);
    void Btn_GB_Collapse(Group& group);
    void Btn_GB_Expande(Group& group);
    void On_Change(QObject* sender);
    void On_Click();
    bool KeyPress(QLineEdit* field, QKeyEvent* event);
    QWidget* controlOfField(std::optional<GeneralField> field) const;

    AppContext& ctx_;
    std::array<Group, 4> groups_{};
    bool loading_ = false;
};

}  // namespace raduvaviri

#include "ui/dialogs/general_parameters_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "ui/widgets/address_keys.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

TFParGen::TFParGen(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("FParGen"));
    FormCreate();
}

void TFParGen::FormCreate() {
    applyWindowLook(this);
    createControls();

    for (QComboBox* list : {CB_Select_Device, CB_CAN_Baud, CB_CAN_Type, CB_CAN_SendType, CB_Baud_DNET_Slave}) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { On_Change(list); });
    }
    QList<QLineEdit*> fields{E_CAN_TO, E_CAN_OnTimerTime, E_ID_DNET_Slave, E_NB_IN_DNET_Slave, E_NB_OUT_DNET_Slave};
    for (QLineEdit* field : addressChain()) {
        fields.push_back(field);
        field->installEventFilter(this);
    }
    for (QLineEdit* field : fields) {
        connect(field, &QLineEdit::textChanged, this, [this, field] { On_Change(field); });
    }
    connect(CB_En_GAT, &QCheckBox::clicked, this, [this] { On_Click(); });
    for (Group& g : groups_) {
        connect(g.collapse, &QPushButton::clicked, this, [this, &g] { Btn_GB_Collapse(g); });
        connect(g.expand, &QPushButton::clicked, this, [this, &g] { Btn_GB_Expande(g); });
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    Collapse_Expand_Creation();
    RePosition_Objects();
    setArrangement(this, [this](const QSize& room) { arrangeFor(room); });
    Set_Lang();
}

void TFParGen::Collapse_Expand_Creation() {
    for (Group& g : groups_) {
        *g.expanded = true;
        g.collapse->show();
        g.expand->hide();
    }
}

std::array<QLineEdit*, 12> TFParGen::addressChain() const {
    return {E_IP1, E_IP2, E_IP3, E_IP4, E_SM1, E_SM2, E_SM3, E_SM4, E_GAT1, E_GAT2, E_GAT3, E_GAT4};
}

void TFParGen::RePosition_Objects() { arrangeFor(clientRoom(this)); }

void TFParGen::arrangeFor(const QSize& room) {
    const int hardware = CB_Select_Device->currentIndex();
    // The device with Ethernet port sets these per frame rule instead.
    for (QWidget* w : {static_cast<QWidget*>(L_CAN_Type), static_cast<QWidget*>(CB_CAN_Type),
                       static_cast<QWidget*>(L_CAN_TO), static_cast<QWidget*>(E_CAN_TO),
                       static_cast<QWidget*>(L_CAN_SendType), static_cast<QWidget*>(CB_CAN_SendType),
                       static_cast<QWidget*>(L_CAN_OnTimerTime), static_cast<QWidget*>(E_CAN_OnTimerTime)}) {
        w->setVisible(hardware == 0 && GB_CAN_Visible);
    }
    GB_Select_Device->show();
    GB_CAN->show();
    GB_DNET_Slave->show();
    GB_Ethernet->setVisible(hardware == 1);
    // Stacked by design, in columns where the screen is too low for that.
    setDesignSize(this, arrangeGroups(room));

    E_CAN_OnTimerTime->setEnabled(CB_CAN_SendType->currentIndex() != 0);
}

// A collapsed group keeps only its caption line and corner button. All its
// controls are hidden, not only the first row that would show through the
// frame, so that the Tab key never walks into fields cut off by the border.
void TFParGen::Btn_GB_Collapse(Group& group) {
    for (QWidget* w : group.controls) w->hide();
    group.collapse->hide();
    group.expand->show();
    *group.expanded = false;
    RePosition_Objects();
}

void TFParGen::Btn_GB_Expande(Group& group) {
    for (QWidget* w : group.controls) w->show();
    group.collapse->show();
    group.expand->hide();
    *group.expanded = true;
    RePosition_Objects();  // also hides the CAN rows that the hardware does not use
}

bool TFParGen::FormShow() {
    GeneralParameters parameters;
    const LoadResult loaded = loadGeneralParameters(ctx_.workspace.File_ParGen, parameters);
    if (!loaded.usable()) {
        ctx_.interaction.error(loaded.message);
        return false;
    }
    loadControls(parameters);
    Is_Change = false;
    RePosition_Objects();
    return true;
}

int TFParGen::execute() {
    if (!FormShow()) return QDialog::Rejected;
    return exec();
}

void TFParGen::loadControls(const GeneralParameters& p) {
    loading_ = true;
    CB_Select_Device->setCurrentIndex(p.Hardware_Type);
    CB_CAN_Baud->setCurrentIndex(p.Can_Baud);
    CB_CAN_Type->setCurrentIndex(p.CAN_Type);
    E_CAN_TO->setText(toQ(p.TimeOut_Data));
    CB_CAN_SendType->setCurrentIndex(p.How_Send);
    E_CAN_OnTimerTime->setText(toQ(p.Delay_Send));
    E_ID_DNET_Slave->setText(toQ(p.Net_Dev_Id));
    CB_Baud_DNET_Slave->setCurrentIndex(p.Net_Baud);
    E_NB_IN_DNET_Slave->setText(toQ(p.Net_In));
    E_NB_OUT_DNET_Slave->setText(toQ(p.Net_Out));
    const auto chain = addressChain();
    for (std::size_t i = 0; i < 4; ++i) {
        chain[i]->setText(toQ(p.Ethernet_IP[i]));
        chain[4 + i]->setText(toQ(p.Ethernet_SM[i]));
        chain[8 + i]->setText(toQ(p.Ethernet_GAT[i]));
    }
    CB_En_GAT->setChecked(p.Ethernet_En_GAT);
    loading_ = false;
}

GeneralParameters TFParGen::parametersFromControls() const {
    GeneralParameters p;
    p.Hardware_Type = CB_Select_Device->currentIndex();
    p.Can_Baud = CB_CAN_Baud->currentIndex();
    p.CAN_Type = CB_CAN_Type->currentIndex();
    p.TimeOut_Data = fromQ(E_CAN_TO->text());
    p.How_Send = CB_CAN_SendType->currentIndex();
    p.Delay_Send = fromQ(E_CAN_OnTimerTime->text());
    p.Net_Dev_Id = fromQ(E_ID_DNET_Slave->text());
    p.Net_Baud = CB_Baud_DNET_Slave->currentIndex();
    p.Net_In = fromQ(E_NB_IN_DNET_Slave->text());
    p.Net_Out = fromQ(E_NB_OUT_DNET_Slave->text());
    const auto chain = addressChain();
    for (std::size_t i = 0; i < 4; ++i) {
        p.Ethernet_IP[i] = fromQ(chain[i]->text());
        p.Ethernet_SM[i] = fromQ(chain[4 + i]->text());
        p.Ethernet_GAT[i] = fromQ(chain[8 + i]->text());
    }
    p.Ethernet_En_GAT = CB_En_GAT->isChecked();
    return p;
}

QWidget* TFParGen::controlOfField(std::optional<GeneralField> field) const {
    if (!field) return nullptr;
    switch (*field) {
    case GeneralField::TimeOut_Data: return E_CAN_TO;
    case GeneralField::Delay_Send: return E_CAN_OnTimerTime;
    case GeneralField::Net_Dev_Id: return E_ID_DNET_Slave;
    case GeneralField::Net_In: return E_NB_IN_DNET_Slave;
    case GeneralField::Net_Out: return E_NB_OUT_DNET_Slave;
    default: break;
    }
    if (*field >= GeneralField::Ethernet_IP1 && *field < GeneralField::Ethernet_En_GAT) {
        return addressChain()[static_cast<std::size_t>(*field - GeneralField::Ethernet_IP1)];
    }
    return nullptr;
}

void TFParGen::Btn_OKClick() {
    const GeneralParameters parameters = parametersFromControls();
    const CheckResult check = Controllo_Dati(parameters, ctx_.texts);
    if (!check) {
        ctx_.interaction.error(check.message);
        if (QWidget* failing = controlOfField(check.generalField); failing && failing->isVisibleTo(this)) {
            failing->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    std::string error;
    if (!saveGeneralParameters(parameters, ctx_.workspace.File_ParGen, error)) {
        // The dialog closes only after a successful save.
        ctx_.interaction.error(error);
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick() {
    if (Is_Change && !ctx_.interaction.askYesNo(ctx_.text(464))) return;
    reject();
}

void TFParGen::On_Change(QObject* sender) {
    if (loading_) return;
    Is_Change = true;
    if (sender == CB_Select_Device || sender == CB_CAN_SendType) RePosition_Objects();
}

void TFParGen::On_Click() {
    if (!loading_) Is_Change = true;
}

// "." moves on to the next address field and is never typed; other keys pass.
bool TFParGen::KeyPress(QLineEdit* field, QKeyEvent* event) {
    return moveOnFullStop(event, field, addressChain(), NextAddressBox::WhenItTakesFocus);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            if (KeyPress(field, static_cast<QKeyEvent*>(event))) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, with its question after a change.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFParGen::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Show && !event->spontaneous()) fitToScreen(this, Placement::Screen);
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return handled;
}

void TFParGen::FormActivate() {
    const QScreen* s = screen();
    if (!s) return;
    const int screenTop = s->geometry().top();
    if (frameGeometry().top() < screenTop) move(x(), screenTop);
}

}  // namespace raduvaviri

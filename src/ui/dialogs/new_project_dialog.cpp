#include "ui/dialogs/new_project_dialog.h"
#include "ui/dialogs/enter_key.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>

#include "model/project_store.h"
#include "texts/text_numbers.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

// Wider than the first design, for "From a Device..." beside OK and Cancel.
constexpr int Client_Width = 449;
constexpr int Client_Height = 162;

}  // namespace

TFNew_Project::TFNew_Project(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("FNew_Project"));
    FormCreate();
}

void TFNew_Project::FormCreate() {
    applyWindowLook(this);
    setDesignSize(this, QSize(Client_Width, Client_Height));

    Label1 = plainLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 70, Client_Width - 32, 18);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, Client_Width - 32, 22);
    E_New_Proj->installEventFilter(this);

    createTitlePanel(this, Client_Width);

    P_Button = makeButtonPanel(this, Client_Width);
    P_Button->move(0, Client_Height - Button_Panel_Height);

    Btn_From_Device = makeFlatButton(P_Button, "Btn_From_Device", QRect(16, 6, 179, 28), QStyle::SP_ArrowUp);
    Btn_OK = makeFlatButton(P_Button, "Btn_OK", QRect(203, 6, 110, 28), QStyle::SP_DialogApplyButton);
    Btn_Cancel = makeFlatButton(P_Button, "Btn_Cancel", QRect(321, 6, 110, 28), QStyle::SP_DialogCancelButton);
    setTabOrder(E_New_Proj, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_From_Device);
    // Enter in the name box is handled on its release, never by a default button.
    for (FlatButton* b : {Btn_OK, Btn_Cancel, Btn_From_Device}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_From_Device, &QPushButton::clicked, this, &TFNew_Project::Btn_From_DeviceClick);

    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(toQ(ctx_.text(100)));
    setFittedText(L_SW_Desc, toQ(ctx_.text(101)));
    setFittedText(Label1, toQ(ctx_.text(102)));
    setFittedText(Btn_OK, toQ(ctx_.text(103)), toQ(ctx_.text(109)));
    setFittedText(Btn_Cancel, toQ(ctx_.text(104)), toQ(ctx_.text(110)));
    setFittedText(Btn_From_Device, toQ(ctx_.text(From_Device_Text)), toQ(ctx_.text(From_Device_Text + 1)));
    E_New_Proj->setToolTip(toQ(ctx_.text(108)));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) fitToScreen(this, Placement::Screen);
    FormShow();
}

void TFNew_Project::FormShow() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    enterPressedInName_ = false;
}

bool TFNew_Project::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E_New_Proj && onEnterReleased(event, enterPressedInName_, [this] { Btn_OKClick(); })) return true;
    return QDialog::eventFilter(watched, event);
}

void TFNew_Project::Btn_OKClick() {
    const CreateProjectResult result = createProject(ctx_.workspace, ctx_.texts, fromQ(E_New_Proj->text()));
    if (!result.created()) {
        ctx_.interaction.error(result.message);
        return;
    }
    accept();
}

void TFNew_Project::Btn_From_DeviceClick() {
    const std::string name = fromQ(E_New_Proj->text());
    // The same checks as OK, before anything is read; nothing is created here.
    const CreateProjectResult checked = checkNewProjectName(ctx_.workspace, ctx_.texts, name);
    if (!checked.created()) {
        ctx_.interaction.error(checked.message);
        return;
    }
    if (readFromDevice && readFromDevice(name)) accept();
}

}  // namespace raduvaviri

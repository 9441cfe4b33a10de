#include "ui/dialogs/open_project_dialog.h"
#include "ui/dialogs/enter_key.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QStyle>

#include "model/project_store.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

namespace {

constexpr int Client_Width = 377;
constexpr int Client_Height = 351;
constexpr int List_Top = 94;
constexpr int Margin = 16;
constexpr int List_Bottom_Gap = 8;  // between the list and the button panel

}  // namespace

TFOpenConf::TFOpenConf(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("FOpenConf"));
    FormCreate();
}

void TFOpenConf::FormCreate() {
    applyWindowLook(this);

    Label1 = plainLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->installEventFilter(this);
    // A click, and the arrow keys, make the highlighted entry the choice.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    // A double click on a project: as choosing it and pressing OK.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ListBox1->setCurrentItem(item);
        ListBox1Click();
        accept();
    });

    createTitlePanel(this, Client_Width);

    P_Button = makeButtonPanel(this, Client_Width);
    // Placed by placeControls, which follows the window's size.
    Btn_OK = makeFlatButton(P_Button, "Btn_OK", QRect(), QStyle::SP_DialogOpenButton);
    Btn_Cancel = makeFlatButton(P_Button, "Btn_Cancel", QRect(), QStyle::SP_DialogCancelButton);
    for (FlatButton* b : {Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(300, 240);
    resize(Client_Width, Client_Height);
    placeControls();
    Set_Lang();
}

// The list follows all four edges, the buttons the right edge of their panel.
void TFOpenConf::placeControls() {
    const int w = width();
    const int h = height();
    P_Title->setGeometry(0, 0, w, 69);
    L_SW_Desc->setGeometry(16, L_SW_Desc->y(), w - 24, L_SW_Desc->height());
    Label1->setGeometry(Margin, 70, w - 2 * Margin, 18);
    ListBox1->setGeometry(Margin, List_Top, w - 2 * Margin, h - Button_Panel_Height - List_Bottom_Gap - List_Top);
    P_Button->setGeometry(0, h - Button_Panel_Height, w, Button_Panel_Height);
    Btn_Cancel->setGeometry(w - 118, 6, 110, 28);
    Btn_OK->setGeometry(w - 236, 6, 110, 28);
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeControls();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(toQ(ctx_.text(200)));
    setFittedText(L_SW_Desc, toQ(ctx_.text(201)));
    setFittedText(Label1, toQ(ctx_.text(202)));
    setFittedText(Btn_OK, toQ(ctx_.text(203)), toQ(ctx_.text(206)));
    setFittedText(Btn_Cancel, toQ(ctx_.text(204)), toQ(ctx_.text(207)));
    ListBox1->setToolTip(toQ(ctx_.text(205)));
}

void TFOpenConf::Load_Existing_Configuration() { SL = listProjects(ctx_.workspace); }

int TFOpenConf::Search_Open_Conf(const std::string& name) const { return findProject(SL, name); }

void TFOpenConf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) fitToScreen(this, Placement::Screen);
    FormShow();
}

void TFOpenConf::FormShow() {
    enterPressedInList_ = false;
    Load_Existing_Configuration();
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        for (const std::string& name : SL) ListBox1->addItem(toQ(name));
    }
    Name_Conf.clear();
    const int match = Search_Open_Conf(openProjectFolderName(ctx_.workspace));
    const int row = match >= 0 ? match : (SL.empty() ? -1 : 0);
    if (row >= 0) {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
        Name_Conf = SL[static_cast<std::size_t>(row)];
    }
    ListBox1->setFocus();
}

void TFOpenConf::ListBox1Click() {
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= static_cast<int>(SL.size())) return;
    Name_Conf = SL[static_cast<std::size_t>(row)];
}

bool TFOpenConf::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && onEnterReleased(event, enterPressedInList_, [this] { accept(); })) return true;
    return QDialog::eventFilter(watched, event);
}

}  // namespace raduvaviri

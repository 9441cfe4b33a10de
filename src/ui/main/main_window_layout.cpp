// The controls of TFVozoruvuravIdidEdez, the main window, and their places:
// the designed arrangement, and the one a screen too small for it gets.
#include <algorithm>

#include <QFrame>
#include <QLabel>
#include <QStyle>

#include "ui/main/main_window.h"
#include "ui/main/recent_projects_menu.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

namespace {

// The designed client area.
constexpr int Client_Width = 694;
constexpr int Client_Height = 440;

// The column of steps: the labels at the left, the buttons from x 80, and
// the open configuration's box above them; a row of the column every 44 px.
constexpr int Margin = 16;
constexpr int Button_Left = 80;
constexpr int Second_Button_Left = 258;  // Btn_Open, Btn_Export_Dbc
constexpr int Recent_Left = 436;
constexpr int Step_Button_Width = 170;
constexpr int Step_Button_Height = 36;
constexpr int Small_Button_Size = 36;  // Btn_Recent, Btn_Export_Dbc
constexpr int Box_Top = 70;            // Shape2, the open configuration's box
constexpr int Box_Width = 348;
constexpr int First_Step_Gap = 6;      // between the box and the Step 1 row
constexpr int Step_Pitch = 44;
// On a low screen the steps come closer, down to 2 px apart, and below that
// their buttons grow lower, down to the 28 px of the dialogs' buttons.
constexpr int Least_Step_Gap = 2;
constexpr int Least_Step_Button_Height = 28;
constexpr int Label_Drop = 16;         // a step's label below its button's top
constexpr int Steps = 5;

// The title row: the product code and description at the left, the three
// icon buttons 50 x 50 at the right edge, 8 px apart and from the edge.
constexpr int Icon_Size = 50;
constexpr int Icon_Top = 8;
constexpr int Icon_Gap = 8;
constexpr int Icon_Right_Gap = 12;  // Btn_Close ends at 682 of 694

// Below the column: the rule 51 px under the Step 5 row's top (15 px under its
// button); the design keeps 100 px of room below it, a small screen 8.
constexpr int Rule_Drop = 51;
constexpr int Compact_Rule_Gap = 8;  // between the Step 5 button and the rule
constexpr int Rule_Margin = 10;
constexpr int Compact_Bottom = 8;

// The web address stands on the Step 5 row, right of its button.
constexpr int Norvek_Left = 565;
// The notice of a newer version: in the title row by design, else beside
// the Step 2 and 3 buttons, wrapped onto two lines.
constexpr QPoint Update_Notice_Place{208, 19};

QLabel* makeLabel(QWidget* parent, const char* name, bool bold = false) {
    auto* label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(programFont(11, bold));
    return label;
}

FlatButton* makeButton(QWidget* parent, const char* name, int width, int height, const QColor& hot,
                       QStyle::StandardPixmap glyph) {
    FlatButton* button = makeFlatButton(parent, name, QRect(0, 0, width, height), glyph, hot);
    if (width == Icon_Size) button->setIconSize(QSize(28, 28));
    return button;
}

}  // namespace

void TFVozoruvuravIdidEdez::layOut() {
    applyWindowLook(this);

    L_SW_Code = makeLabel(this, "L_SW_Code");
    L_SW_Code->setFont(programFont(32));
    setTextColour(L_SW_Code, Qt::gray);
    L_SW_Desc = makeLabel(this, "L_SW_Desc", true);
    setTextColour(L_SW_Desc, Qt::gray);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setLineWidth(1);
    setTextColour(Shape2, QColor(192, 192, 192));
    L_Name_Conf = makeLabel(this, "L_Name_Conf");
    L_Name_Conf_L2 = makeLabel(this, "L_Name_Conf_L2", true);
    L_Name_Conf->setFixedWidth(Box_Width - 12);
    L_Name_Conf_L2->setFixedWidth(Box_Width - 12);

    L_Begin = makeLabel(this, "L_Begin", true);
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "L_Step_" + QByteArray::number(i + 1);
        L_Step[static_cast<std::size_t>(i)] = makeLabel(this, name.constData(), true);
        L_Step[static_cast<std::size_t>(i)]->setVisible(i < Steps);
    }

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    {
        QPalette palette = Shape1->palette();
        palette.setColor(QPalette::Window, QColor(160, 160, 160));
        Shape1->setPalette(palette);
    }

    L_Norvek = makeLabel(this, "L_Norvek");
    L_Norvek->setText(QStringLiteral("www.norvek.it"));
    setTextColour(L_Norvek, QColor(0, 0, 160));
    {
        QFont font = L_Norvek->font();
        font.setUnderline(true);
        L_Norvek->setFont(font);
    }
    L_Norvek->setCursor(Qt::PointingHandCursor);
    L_Norvek->adjustSize();
    L_Norvek->installEventFilter(this);

    LL_Update = makeLabel(this, "LL_Update");
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->setOpenExternalLinks(false);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this,
            [this](const QString& link) { ctx_.interaction.openUrl(fromQ(link)); });

    const QColor sky = FlatButton::skyBlue();
    const QColor yellow = FlatButton::yellow();
    const int w = Step_Button_Width;
    const int h = Step_Button_Height;
    Btn_Info = makeButton(this, "Btn_Info", Icon_Size, Icon_Size, yellow, QStyle::SP_MessageBoxInformation);
    Btn_CreateBin = makeButton(this, "Btn_CreateBin", w, h, sky, QStyle::SP_ArrowDown);
    Btn_New = makeButton(this, "Btn_New", w, h, sky, QStyle::SP_FileIcon);
    Btn_Open = makeButton(this, "Btn_Open", w, h, sky, QStyle::SP_DialogOpenButton);
    Btn_Prm_Gen = makeButton(this, "Btn_Prm_Gen", w, h, yellow, QStyle::SP_FileDialogDetailedView);
    Btn_Receive_Frames = makeButton(this, "Btn_Receive_Frames", w, h, yellow, QStyle::SP_ArrowLeft);
    Btn_Close = makeButton(this, "Btn_Close", Icon_Size, Icon_Size, yellow, QStyle::SP_DialogCloseButton);
    Btn_Opz = makeButton(this, "Btn_Opz", Icon_Size, Icon_Size, yellow, QStyle::SP_FileDialogContentsView);
    Btn_Transmit_Frames = makeButton(this, "Btn_Transmit_Frames", w, h, yellow, QStyle::SP_ArrowRight);

    for (FlatButton* b : {Btn_Info, Btn_CreateBin, Btn_New, Btn_Open, Btn_Prm_Gen, Btn_Receive_Frames, Btn_Close,
                          Btn_Opz, Btn_Transmit_Frames}) {
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
    }

    // The recent projects: a button in the free room right of Btn_Open, and Btn_Open's context menu.
    Btn_Recent = makeButton(this, "Btn_Recent", Small_Button_Size, Small_Button_Size, sky, QStyle::SP_BrowserReload);
    // Beside the rule tables: their messages as the converter's own CAN database.
    Btn_Export_Dbc =
        makeButton(this, "Btn_Export_Dbc", Small_Button_Size, Small_Button_Size, yellow, QStyle::SP_DialogSaveButton);
    connect(Btn_Export_Dbc, &QPushButton::clicked, this, [this] { Btn_Click(Btn_Export_Dbc); });
    Menu_Recent = new RecentProjectsMenu(ctx_, this);
    connect(Btn_Recent, &QPushButton::clicked, this, &TFVozoruvuravIdidEdez::showRecentProjects);
    connect(Menu_Recent, &RecentProjectsMenu::projectPicked, this,
            [this](const QString& name) { openRecentProject(fromQ(name)); });
    Btn_Open->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Btn_Open, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu_Recent->popup(Btn_Open->mapToGlobal(at)); });
    setUpShortcuts();

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(timerFirstMs_);
    connect(Timer_Update, &QTimer::timeout, this, &TFVozoruvuravIdidEdez::Timer_UpdateTimer);

    arrange(QSize(Client_Width, Client_Height));
    setArrangement(this, [this](const QSize& room) { arrange(room); });
}

void TFVozoruvuravIdidEdez::arrange(const QSize& room) {
    // The design where the screen holds it. Elsewhere the same column, without
    // the room below it, the steps closer (and lower) where the screen is low,
    // and the title row's right end and the web address at the right edge of
    // a narrower window; the window is never narrower than its column and its
    // title row.
    compact_ = room.width() < Client_Width || room.height() < Client_Height;
    const int titleRight = L_SW_Desc->x() + L_SW_Desc->width() + Icon_Gap + 3 * Icon_Size + 2 * Icon_Gap + Icon_Right_Gap;
    const int columnRight = Recent_Left + Small_Button_Size + Margin;
    const int width = compact_ ? std::clamp(room.width(), std::max(titleRight, columnRight), Client_Width) : Client_Width;
    // Room for the five rows: their buttons as tall as the design where the
    // rows can stand at least 2 px apart, else lower.
    const int rows = room.height() - (Box_Top + Step_Button_Height + First_Step_Gap + Compact_Rule_Gap + 1 + Compact_Bottom);
    const int buttonHeight =
        !compact_ ? Step_Button_Height
                  : std::clamp((rows - (Steps - 1) * Least_Step_Gap) / Steps, Least_Step_Button_Height, Step_Button_Height);
    const int pitch = !compact_ ? Step_Pitch
                                : std::clamp((rows - buttonHeight) / (Steps - 1), buttonHeight + Least_Step_Gap, Step_Pitch);
    const int labelDrop = Label_Drop - (Step_Button_Height - buttonHeight) / 2;
    for (FlatButton* b : {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_Receive_Frames, Btn_Transmit_Frames, Btn_CreateBin}) {
        b->resize(Step_Button_Width, buttonHeight);
    }
    for (FlatButton* b : {Btn_Recent, Btn_Export_Dbc}) b->resize(buttonHeight, buttonHeight);

    L_SW_Code->move(Margin, 4);
    L_SW_Desc->move(Margin, 46);
    Btn_Close->move(width - Icon_Right_Gap - Icon_Size, Icon_Top);
    Btn_Opz->move(Btn_Close->x() - Icon_Gap - Icon_Size, Icon_Top);
    Btn_Info->move(Btn_Opz->x() - Icon_Gap - Icon_Size, Icon_Top);

    Shape2->setGeometry(Button_Left, Box_Top, Box_Width, Step_Button_Height);
    L_Name_Conf->move(Button_Left + 7, Box_Top + 3);
    L_Name_Conf_L2->move(Button_Left + 7, Box_Top + 18);
    L_Begin->move(Margin, Box_Top + 14);

    const int firstTop = Box_Top + Step_Button_Height + First_Step_Gap;
    auto stepTop = [&](int step) { return firstTop + (step - 1) * pitch; };
    for (int i = 0; i < 8; ++i) L_Step[static_cast<std::size_t>(i)]->move(Margin, stepTop(i + 1) + labelDrop);
    Btn_New->move(Button_Left, stepTop(1));
    Btn_Open->move(Second_Button_Left, stepTop(1));
    Btn_Recent->move(Recent_Left, stepTop(1));
    Btn_Prm_Gen->move(Button_Left, stepTop(2));
    Btn_Receive_Frames->move(Button_Left, stepTop(3));
    Btn_Transmit_Frames->move(Button_Left, stepTop(4));
    Btn_Export_Dbc->move(Second_Button_Left, stepTop(4));
    Btn_CreateBin->move(Button_Left, stepTop(5));
    L_Norvek->move(compact_ ? std::min(Norvek_Left, width - Margin - L_Norvek->width()) : Norvek_Left,
                   stepTop(5) + labelDrop);

    const int ruleTop = stepTop(5) + (compact_ ? buttonHeight + Compact_Rule_Gap : Rule_Drop);
    Shape1->setGeometry(Rule_Margin, ruleTop, width - 2 * Rule_Margin, 1);
    setDesignSize(this, compact_ ? QSize(width, ruleTop + 1 + Compact_Bottom) : QSize(Client_Width, Client_Height));
    placeUpdateNotice();
}

void TFVozoruvuravIdidEdez::placeUpdateNotice() {
    if (!compact_) {
        LL_Update->setWordWrap(false);
        LL_Update->move(Update_Notice_Place);
        LL_Update->adjustSize();
        return;
    }
    // Beside the Step 2 and 3 buttons, up to the window's right edge.
    LL_Update->setWordWrap(true);
    const int left = Second_Button_Left;
    LL_Update->setGeometry(left, Btn_Prm_Gen->y(), width() - Margin - left,
                           Btn_Receive_Frames->y() + Step_Button_Height - Btn_Prm_Gen->y());
}

}  // namespace raduvaviri

#include "ui/dialogs/options_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>

#include "model/product.h"
#include "texts/language.h"
#include "texts/language_folder.h"
#include "ui/dialogs/version_check.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace fs = std::filesystem;

namespace raduvaviri {

namespace {

constexpr int Client_Width = 509;
constexpr int Client_Height = 373;
constexpr int Title_Height = 69;
constexpr int Flag_Size = 48;

// Slot positions on the language page: picture and label, three rows in two
// columns, each name ending before the next column (or the page's edge).
struct SlotPlace {
    int pictureLeft, pictureTop, labelLeft, labelTop, labelRight;
};
constexpr std::array<SlotPlace, TFSoftOptions::Slots_Per_Page> Slots = {{
    {24, 40, 80, 56, 246},
    {26, 94, 80, 110, 246},
    {24, 148, 80, 164, 246},
    {254, 40, 310, 56, 497},
    {254, 94, 310, 110, 497},
    {254, 148, 310, 164, 497},
}};
// Below the slots: Previous, the page label and Next.
constexpr int Prev_Left = 12;
constexpr int Prev_Top = 204;
constexpr int Page_Label_Left = 220;
constexpr int Page_Label_Top = 212;
constexpr int Next_Left = 379;
constexpr int Next_Top = 205;
// The page label stands between the Previous and Next buttons.
constexpr int Page_Label_Right = 375;

// On a screen too low for the design: the six slots in two rows of three,
// 4 px apart, the row of buttons 6 px below them and the window as much lower.
constexpr int Close_Slot_Columns = 3;
constexpr int Close_Slot_Left = 24;
constexpr int Close_Slot_Top = 36;
constexpr int Close_Slot_Pitch = Flag_Size + 4;
constexpr int Slot_Label_Offset = 56;  // a name right of its flag
constexpr int Slot_Label_Drop = 16;
constexpr int Close_Saving = Prev_Top - (Close_Slot_Top + Close_Slot_Pitch + Flag_Size + 6);

QLabel* makeLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    return label;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, int left, int top) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->move(left, top);
    return box;
}

FlatButton* makeButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                       QStyle::StandardPixmap glyph) {
    FlatButton* button = makeFlatButton(parent, name, QRect(left, top, width, height), glyph);
    button->setAutoDefault(false);
    return button;
}

// A flag as the picture shows it: the colour of the bottom-left pixel is
// transparent, and a picture larger than the slot is scaled down to fit.
QPixmap flagPicture(const fs::path& file) {
    QImage image(pathToQ(file));
    if (image.isNull()) return QPixmap();
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == corner) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    if (image.width() > Flag_Size || image.height() > Flag_Size) {
        image = image.scaled(Flag_Size, Flag_Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

TFSoftOptions::TFSoftOptions(AppContext& context, const VersionCheck& versionCheck, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context),
      versionCheck_(versionCheck) {
    setObjectName(QStringLiteral("FSoftOptions"));
    FormCreate();
}

TFSoftOptions::~TFSoftOptions() = default;

void TFSoftOptions::FormCreate() {
    applyWindowLook(this);

    createTitlePanel(this, Client_Width);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setDocumentMode(false);

    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());

    // Language page.
    L_Sel_Lang = makeLabel(TS_Language, "L_Sel_Lang", 12, 11);
    for (int k = 0; k < Slots_Per_Page; ++k) {
        const QByteArray number = QByteArray::number(k + 1);
        QLabel* picture = makeLabel(TS_Language, ("I_L" + number).constData(), 0, 0);
        picture->resize(Flag_Size, Flag_Size);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setAttribute(Qt::WA_TranslucentBackground);
        QLabel* name = makeLabel(TS_Language, ("L_L" + number).constData(), 0, 0);
        for (QLabel* w : {picture, name}) {
            w->setCursor(Qt::PointingHandCursor);
            w->installEventFilter(this);
        }
        I_L[static_cast<std::size_t>(k)] = picture;
        L_L[static_cast<std::size_t>(k)] = name;
    }
    Btn_Prev = makeButton(TS_Language, "Btn_Prev", 0, 0, 110, 28, QStyle::SP_ArrowLeft);
    L_Page_Lang = makeLabel(TS_Language, "L_Page_Lang", 0, 0);
    Btn_Next = makeButton(TS_Language, "Btn_Next", 0, 0, 110, 28, QStyle::SP_ArrowRight);
    Btn_Next->setLayoutDirection(Qt::RightToLeft);  // the arrow after the caption
    for (FlatButton* b : {Btn_Prev, Btn_Next}) {
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_NextClick(b); });
    }

    // Connection page.
    CB_En_Con = makeCheckBox(TS_Con_Options, "CB_En_Con", 12, 16);
    CB_Update = makeCheckBox(TS_Con_Options, "CB_Update", 36, 47);
    Btn_Check_Update = makeButton(TS_Con_Options, "Btn_Check_Update", 36, 78, 204, 28, QStyle::SP_BrowserReload);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = makeLabel(TS_Con_Options, "LL_Check_Update", 40, 120);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->hide();
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);

    // Software settings page.
    CB_Soft_Set_Jump_Table = makeCheckBox(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 12, 16);
    CB_DoubleClick_Auto_Size = makeCheckBox(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 12, 39);

    for (QCheckBox* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    }

    P_Button = makeButtonPanel(this, Client_Width);
    Btn_OK = makeButton(P_Button, "Btn_OK", 16, 6, 110, 28, QStyle::SP_DialogOkButton);
    Btn_Cancel = makeButton(P_Button, "Btn_Cancel", 134, 6, 110, 28, QStyle::SP_DialogCancelButton);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    arrange(QSize(Client_Width, Client_Height));
    setArrangement(this, [this](const QSize& room) { arrange(room); });
    Set_Lang();
}

void TFSoftOptions::arrange(const QSize& room) {
    const bool close = room.width() < Client_Width || room.height() < Client_Height;
    const int height = close ? Client_Height - Close_Saving : Client_Height;
    PC_Options->setGeometry(0, Title_Height, Client_Width, height - Title_Height - Button_Panel_Height);
    const int pitch = (Client_Width - 2 * Close_Slot_Left) / Close_Slot_Columns;
    for (int k = 0; k < Slots_Per_Page; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        SlotPlace place = Slots[slot];
        if (close) {
            // Row by row: 1 2 3, then 4 5 6.
            const int column = k % Close_Slot_Columns;
            const int row = k / Close_Slot_Columns;
            place.pictureLeft = Close_Slot_Left + column * pitch;
            place.pictureTop = Close_Slot_Top + row * Close_Slot_Pitch;
            place.labelLeft = place.pictureLeft + Slot_Label_Offset;
            place.labelTop = place.pictureTop + Slot_Label_Drop;
            place.labelRight = place.pictureLeft + pitch - 8;
        }
        I_L[slot]->move(place.pictureLeft, place.pictureTop);
        L_L[slot]->move(place.labelLeft, place.labelTop);
        slotRight_[slot] = place.labelRight;
        if (!L_L[slot]->text().isEmpty()) setSizedText(L_L[slot], fullText(L_L[slot]), QString(), place.labelRight);
    }
    const int up = close ? Close_Saving : 0;
    Btn_Prev->move(Prev_Left, Prev_Top - up);
    L_Page_Lang->move(Page_Label_Left, Page_Label_Top - up);
    Btn_Next->move(Next_Left, Next_Top - up);
    P_Button->move(0, height - Button_Panel_Height);
    setDesignSize(this, QSize(Client_Width, height));
}

void TFSoftOptions::Set_Lang() {
    setWindowTitle(toQ(ctx_.text(300)));
    setFittedText(L_SW_Desc, toQ(ctx_.text(301)));
    // Tabs too narrow for their captions cut them with "…"; the tool tip has them whole.
    PC_Options->setElideMode(Qt::ElideRight);
    PC_Options->setUsesScrollButtons(false);
    const std::pair<QWidget*, int> tabs[] = {{TS_Language, 302}, {TS_Con_Options, 303}, {TS_Soft_Settings, 319}};
    for (const auto& [tab, text] : tabs) {
        PC_Options->setTabText(PC_Options->indexOf(tab), toQ(ctx_.text(text)));
        PC_Options->setTabToolTip(PC_Options->indexOf(tab), toQ(ctx_.text(text)));
    }
    setSizedText(L_Sel_Lang, toQ(ctx_.text(304)));
    setSizedText(L_Page_Lang, toQ(ctx_.text(305) + "1" + ctx_.text(306) + "1"), QString(), Page_Label_Right);
    setFittedText(Btn_Prev, toQ(ctx_.text(307)));
    setFittedText(Btn_Next, toQ(ctx_.text(308)));
    setSizedText(CB_En_Con, toQ(ctx_.text(309)));
    setSizedText(CB_Update, toQ(ctx_.text(310)));
    setFittedText(Btn_Check_Update, toQ(ctx_.text(311)));
    setFittedText(Btn_OK, toQ(ctx_.text(312)));
    setFittedText(Btn_Cancel, toQ(ctx_.text(313)));
    setSizedText(CB_Soft_Set_Jump_Table, toQ(ctx_.text(320)));
    setSizedText(CB_DoubleClick_Auto_Size, toQ(ctx_.text(321)));
}

void TFSoftOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    fitToScreen(this, Placement::Screen);
    FormShow();
}

void TFSoftOptions::FormShow() {
    const Workspace& ws = ctx_.workspace;
    Language_In_Use = ws.language;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(ws.enable_internet);
    CB_Update->setChecked(ws.enable_update);
    CB_Soft_Set_Jump_Table->setChecked(ws.enable_jump_field_tables);
    CB_DoubleClick_Auto_Size->setChecked(ws.Double_Click_Auto_Size);
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List() {
    SL_Languages = listLanguages(languageFolders(ctx_.workspace));
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

// No language files still make one page, an empty one.
int TFSoftOptions::pageCount() const {
    return std::max(1, (static_cast<int>(SL_Languages.size()) + Slots_Per_Page - 1) / Slots_Per_Page);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page) {
    const int count = static_cast<int>(SL_Languages.size());
    const int pages = pageCount();
    setSizedText(L_Sel_Lang, toQ(ctx_.text(304) + Language_In_Use));
    setSizedText(L_Page_Lang, toQ(ctx_.text(305) + std::to_string(Num_Page) + ctx_.text(306) + std::to_string(pages)),
                 QString(), Page_Label_Right);
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    const int onPage = std::clamp(count - Slots_Per_Page * Num_Page + Slots_Per_Page, 0, Slots_Per_Page);
    for (int k = 0; k < Slots_Per_Page; ++k) {
        const bool used = k < onPage;
        I_L[static_cast<std::size_t>(k)]->setVisible(used);
        L_L[static_cast<std::size_t>(k)]->setVisible(used);
    }
    for (int k = 0; k < onPage; ++k) {
        const std::string name =
            languageName(SL_Languages[static_cast<std::size_t>(Slots_Per_Page * (Num_Page - 1) + k)]);
        QLabel* label = L_L[static_cast<std::size_t>(k)];
        setSizedText(label, toQ(name), QString(), slotRight_[static_cast<std::size_t>(k)]);
        showFlag(k, name);
    }
}

void TFSoftOptions::showFlag(int slot, const std::string& name) {
    QLabel* picture = I_L[static_cast<std::size_t>(slot)];
    const fs::path file = languageFlagFile(languageFolders(ctx_.workspace), name);
    const QPixmap flag = file.empty() ? QPixmap() : flagPicture(file);
    // A picture that cannot be read is left out like a missing one.
    if (flag.isNull()) {
        picture->clear();
        picture->hide();
        return;
    }
    picture->setPixmap(flag);
}

void TFSoftOptions::Btn_NextClick(QObject* sender) {
    if (sender == Btn_Next) {
        if (pageCount() >= Show_Page + 1) ++Show_Page;
    } else if (sender == Btn_Prev) {
        if (Show_Page - 1 > 0) --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot) {
    const int index = Slots_Per_Page * (Show_Page - 1) + slot - 1;
    if (slot < 1 || slot > Slots_Per_Page || index < 0 || index >= static_cast<int>(SL_Languages.size())) return;
    const std::string chosen = languageName(SL_Languages[static_cast<std::size_t>(index)]);
    if (!ctx_.interaction.askYesNo(ctx_.text(316) + Language_In_Use + ctx_.text(317) + chosen + ctx_.text(318))) return;
    Language_In_Use = chosen;

    // The setting names the chosen language only while the texts are loaded;
    // it changes for good with OK.
    Workspace& ws = ctx_.workspace;
    const std::string previous = ws.language;
    ws.language = chosen;
    Init_Language(ctx_.texts, languageFolders(ws), ws.language, ws.Language_Version);
    ws.language = previous;

    if (changeLanguage) {
        changeLanguage();
    } else {
        Set_Lang();
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::CB_En_ConClick() { Update_CheckBox(); }

void TFSoftOptions::Update_CheckBox() {
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

bool TFSoftOptions::Check_Version() { return versionCheck_.Check_Version(); }

void TFSoftOptions::Btn_Check_UpdateClick() {
    if (Check_Version()) {
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(toQ(downloadPageUrl()).toHtmlEscaped(), toQ(ctx_.text(314)).toHtmlEscaped()));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(toQ(ctx_.text(315)));
    }
    LL_Check_Update->adjustSize();
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link) { ctx_.interaction.openUrl(fromQ(link)); }

void TFSoftOptions::Btn_OKClick() {
    Workspace& ws = ctx_.workspace;
    ws.language = Language_In_Use;
    ws.enable_internet = CB_En_Con->isChecked();
    ws.enable_update = CB_Update->isChecked();
    ws.enable_jump_field_tables = CB_Soft_Set_Jump_Table->isChecked();
    ws.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < Slots_Per_Page; ++k) {
            if (watched == I_L[static_cast<std::size_t>(k)] || watched == L_L[static_cast<std::size_t>(k)]) {
                LangClick(k + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace raduvaviri

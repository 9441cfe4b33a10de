#include "ui/dialogs/about_dialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>

#include "model/product.h"
#include "texts/utf8_path.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/program_icon.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

namespace {

constexpr int Client_Width = 435;
// The product data take the first 162 pixels; the folders in use follow.
constexpr int Product_Height = 162;
constexpr int Folder_Row_Height = 15;
constexpr int Folder_Caption_Left = 32;
constexpr int Folder_Value_Left = 143;
// The least room between a caption and its value.
constexpr int Caption_Gap = 6;
constexpr int Caption_Left = 143;
constexpr int Value_Left = 255;
constexpr std::array<int, 4> Row_Tops = {62, 77, 92, 107};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, bool bold = false) {
    auto* label = plainLabel(parent, text);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(programFont(11, bold));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Where the values of a column of captions start: at least at the design's
// column, further right when a caption would reach into its value.
template <std::size_t N>
int valueColumn(const std::array<QLabel*, N>& captions, int designLeft) {
    int left = designLeft;
    for (QLabel* caption : captions) {
        left = std::max(left, caption->x() + caption->width() + Caption_Gap);
    }
    return left;
}

}  // namespace

QPixmap TFAbout::makerLogo(int size) { return programLogo(size); }

TFAbout::TFAbout(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));
    applyWindowLook(this);
    Image2 = plainLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, 96, 96);
    Image2->setScaledContents(true);
    Image2->setPixmap(makerLogo(96));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->installEventFilter(this);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Software Raduvaviri "), Caption_Left, 24, true);
    Label2 = makeLabel(this, "Label2", QString(), Caption_Left, 39);

    const std::array<const char*, 4> captionTexts = {"Software Code : ", "Version :", "Document Code :", "Language Ver :"};
    std::array<QLabel*, 4> values{};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const QByteArray number = QByteArray::number(static_cast<int>(i) + 5);
        captions[i] = makeLabel(this, ("Label" + number).constData(), QString::fromLatin1(captionTexts[i]), Caption_Left,
                                Row_Tops[i]);
    }
    const int valueLeft = valueColumn(captions, Value_Left);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        values[i] = makeLabel(this, "", QString(), valueLeft, Row_Tops[i], true);
    }
    L_SW_Code_Value = values[0];
    L_Version_Value = values[1];
    L_Document_Code_Value = values[2];
    L_Language_Version_Value = values[3];
    L_SW_Code_Value->setObjectName(QStringLiteral("L_SW_Code_Value"));
    L_Version_Value->setObjectName(QStringLiteral("L_Version_Value"));
    L_Document_Code_Value->setObjectName(QStringLiteral("L_Document_Code_Value"));
    L_Language_Version_Value->setObjectName(QStringLiteral("L_Language_Version_Value"));

    Label4 = makeLabel(this, "Label4", QStringLiteral("www.norvek.it"), 323, 141);
    Label4->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline;"));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);

    FlatButton* ok = makeFlatButton(this, "Btn_OK", QRect(32, 132, 96, 22), QStyle::SP_DialogOkButton);
    ok->setText(QStringLiteral("OK"));
    ok->setIconSize(QSize(14, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Btn_OK = ok;

    const std::array<const char*, 3> folderTexts = {"Program Folder :", "Workspace :", "Shipped Languages :"};
    for (std::size_t i = 0; i < folderCaptions.size(); ++i) {
        const int top = Product_Height + static_cast<int>(i) * Folder_Row_Height;
        folderCaptions[i] = makeLabel(this, "", QString::fromLatin1(folderTexts[i]), Folder_Caption_Left, top);
    }
    const int folderValueLeft = valueColumn(folderCaptions, Folder_Value_Left);
    for (std::size_t i = 0; i < folderCaptions.size(); ++i) {
        const int top = Product_Height + static_cast<int>(i) * Folder_Row_Height;
        folderValues[i] = makeLabel(this, "", QString(), folderValueLeft, top);
        folderValues[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    folderValues[0]->setObjectName(QStringLiteral("L_Program_Folder_Value"));
    folderValues[1]->setObjectName(QStringLiteral("L_Workspace_Value"));
    folderValues[2]->setObjectName(QStringLiteral("L_Shipped_Languages_Value"));
    showFolders();
}

TFAbout::~TFAbout() = default;

void TFAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    FormShow();
    fitToScreen(this, Placement::Screen);
}

void TFAbout::FormShow() {
    const std::array<std::pair<QLabel*, std::string>, 5> texts = {{
        {Label2, std::string(SW_Desc)},
        {L_SW_Code_Value, std::string(SW_Code)},
        {L_Version_Value, std::string(Program_Version)},
        {L_Document_Code_Value, std::string(Document_Code)},
        {L_Language_Version_Value, ctx_.workspace.Language_Version},
    }};
    for (const auto& [label, text] : texts) {
        // A long language file version is shortened to stay inside the window.
        const int room = Client_Width - label->x() - 8;
        const QString full = toQ(text);
        const QString shown = label->fontMetrics().elidedText(full, Qt::ElideRight, room);
        label->setText(shown);
        label->setToolTip(shown == full ? QString() : full);
        label->adjustSize();
    }
    showFolders();
}

int TFAbout::clientHeight() const {
    const bool shipped = !ctx_.workspace.Shipped_Language_Dir.empty();
    return Product_Height + (shipped ? 3 : 2) * Folder_Row_Height + 6;
}

void TFAbout::showFolders() {
    const Workspace& ws = ctx_.workspace;
    const std::array<std::string, 3> folders = {pathText(ws.Program_Dir),
                                                pathText(ws.Workspace_Dir) +
                                                    (ws.Workspace_Dir == ws.Program_Dir ? "" : " (per-user)"),
                                                pathText(ws.Shipped_Language_Dir)};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        QLabel* value = folderValues[i];
        // A long path keeps its start and its end.
        const QString full = toQ(folders[i]);
        const QString shown =
            value->fontMetrics().elidedText(full, Qt::ElideMiddle, Client_Width - value->x() - 8);
        value->setText(shown);
        value->setToolTip(shown == full ? QString() : full);
        value->adjustSize();
        const bool used = !folders[i].empty();
        value->setVisible(used);
        folderCaptions[i]->setVisible(used);
    }
    setDesignSize(this, QSize(Client_Width, clientHeight()));
}

void TFAbout::openHomePage() { ctx_.interaction.openUrl(homePageUrl()); }

bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Image2 || watched == Label4) && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) openHomePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace raduvaviri

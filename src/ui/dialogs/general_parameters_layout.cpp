// The controls of TFParGen, the general parameters dialog, and their texts.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include "ui/dialogs/general_parameters_dialog.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/glyphs.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

namespace {

constexpr int Group_Left = 8;
constexpr int Group_Width = 296;
constexpr int Label_Height = 13;
constexpr int Edit_Height = 21;
constexpr int List_Height = 22;
constexpr int Address_Width = 60;
constexpr std::array<int, 4> Address_Lefts{16, 82, 148, 214};
constexpr std::array<int, 3> Dot_Lefts{77, 143, 209};

// A label that reaches to the control beside it (or across the group).
QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int right) {
    auto* label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, right - left, Label_Height);
    return label;
}

QComboBox* makeList(QWidget* parent, const char* name, int left, int top, int width) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setGeometry(left, top, width, List_Height);
    return list;
}

QComboBox* makeFixedList(QWidget* parent, const char* name, int left, int top, int width,
                         const auto& entries) {
    QComboBox* list = makeList(parent, name, left, top, width);
    for (std::string_view entry : entries) list->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    return list;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, Edit_Height);
    return edit;
}

// Four address fields in a row with a "." between neighbours.
std::array<QLineEdit*, 4> makeAddressRow(QWidget* parent, const char* prefix, int top) {
    std::array<QLineEdit*, 4> row{};
    for (std::size_t i = 0; i < 4; ++i) {
        row[i] = makeEdit(parent, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1), Address_Lefts[i], top,
                          Address_Width);
        row[i]->setAlignment(Qt::AlignRight);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        auto* dot = plainLabel(parent, QStringLiteral("."));
        dot->setObjectName(QStringLiteral("L_%1_Dot%2").arg(QLatin1String(prefix + 2)).arg(i + 1));
        dot->setGeometry(Dot_Lefts[i], top + 3, 5, Label_Height);
        dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    return row;
}

FlatButton* makeCornerButton(QGroupBox* group, const char* name, bool plus) {
    auto* button = new FlatButton(group, FlatButton::skyBlue());
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(280, 10, 11, 11);
    button->setIcon(signGlyphIcon(plus));
    button->setIconSize(QSize(7, 7));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A group box drawn with its caption on an etched frame line 6 pixels below
// its top, so that the corner buttons at top 10 stand just inside the frame
// and a group collapsed to 26 pixels still shows a closed frame.
class CaptionFrameGroup : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int line = 6;
        const QRect frame(0, line, width() - 2, height() - line - 2);
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(frame);
        painter.setPen(Qt::white);
        painter.drawRect(frame.translated(1, 1));
        if (title().isEmpty()) return;
        const QFontMetrics metrics(font());
        const QRect caption(6, line - metrics.height() / 2, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().windowText().color());
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, title());
    }
};

QGroupBox* makeGroup(QWidget* parent, const char* name) {
    auto* group = new CaptionFrameGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(Group_Left, 70, Group_Width, 100);
    return group;
}

FlatButton* makeDialogButton(QWidget* parent, const char* name, int left, QStyle::StandardPixmap glyph) {
    FlatButton* button = makeFlatButton(parent, name, QRect(left, 0, 112, 28), glyph);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

void TFParGen::createControls() {
    createTitlePanel(this, 312);

    GB_Select_Device = makeGroup(this, "GB_Select_Device");
    CB_Select_Device = makeList(GB_Select_Device, "CB_Select_Device", 16, 21, 258);
    Btn_Select_Device_Collapse = makeCornerButton(GB_Select_Device, "Btn_Select_Device_Collapse", false);
    Btn_Select_Device_Expande = makeCornerButton(GB_Select_Device, "Btn_Select_Device_Expande", true);

    GB_CAN = makeGroup(this, "GB_CAN");
    L_CAN_Baud = makeLabel(GB_CAN, "L_CAN_Baud", 16, 24, 80);
    CB_CAN_Baud = makeFixedList(GB_CAN, "CB_CAN_Baud", 82, 21, 192, Can_Baud_Entries);
    L_CAN_Type = makeLabel(GB_CAN, "L_CAN_Type", 16, 58, 80);
    CB_CAN_Type = makeFixedList(GB_CAN, "CB_CAN_Type", 82, 55, 192, CAN_Type_Entries);
    L_CAN_TO = makeLabel(GB_CAN, "L_CAN_TO", 16, 92, 146);
    E_CAN_TO = makeEdit(GB_CAN, QStringLiteral("E_CAN_TO"), 148, 89, 126);
    L_CAN_SendType = makeLabel(GB_CAN, "L_CAN_SendType", 16, 126, 80);
    CB_CAN_SendType = makeFixedList(GB_CAN, "CB_CAN_SendType", 82, 123, 192, How_Send_Entries);
    L_CAN_OnTimerTime = makeLabel(GB_CAN, "L_CAN_OnTimerTime", 16, 160, 146);
    E_CAN_OnTimerTime = makeEdit(GB_CAN, QStringLiteral("E_CAN_OnTimerTime"), 148, 157, 126);
    Btn_CAN_Collapse = makeCornerButton(GB_CAN, "Btn_CAN_Collapse", false);
    Btn_CAN_Expande = makeCornerButton(GB_CAN, "Btn_CAN_Expande", true);

    GB_DNET_Slave = makeGroup(this, "GB_DNET_Slave");
    L_DNET_Slave_ID_Dev = makeLabel(GB_DNET_Slave, "L_DNET_Slave_ID_Dev", 16, 24, 80);
    E_ID_DNET_Slave = makeEdit(GB_DNET_Slave, QStringLiteral("E_ID_DNET_Slave"), 82, 21, 192);
    L_DNET_Slave_Baud = makeLabel(GB_DNET_Slave, "L_DNET_Slave_Baud", 16, 58, 80);
    CB_Baud_DNET_Slave = makeFixedList(GB_DNET_Slave, "CB_Baud_DNET_Slave", 82, 55, 192, Net_Baud_Entries);
    L_DNET_Slave_NByteIn = makeLabel(GB_DNET_Slave, "L_DNET_Slave_NByteIn", 16, 92, 146);
    E_NB_IN_DNET_Slave = makeEdit(GB_DNET_Slave, QStringLiteral("E_NB_IN_DNET_Slave"), 148, 89, 126);
    L_DNET_Slave_NByteOut = makeLabel(GB_DNET_Slave, "L_DNET_Slave_NByteOut", 16, 126, 146);
    E_NB_OUT_DNET_Slave = makeEdit(GB_DNET_Slave, QStringLiteral("E_NB_OUT_DNET_Slave"), 148, 123, 126);
    Btn_DNET_Slave_Collapse = makeCornerButton(GB_DNET_Slave, "Btn_DNET_Slave_Collapse", false);
    Btn_DNET_Slave_Expande = makeCornerButton(GB_DNET_Slave, "Btn_DNET_Slave_Expande", true);

    GB_Ethernet = makeGroup(this, "GB_Ethernet");
    L_IP_Add = makeLabel(GB_Ethernet, "L_IP_Add", 16, 24, 274);
    const auto ip = makeAddressRow(GB_Ethernet, "E_IP", 43);
    L_SM_Add = makeLabel(GB_Ethernet, "L_SM_Add", 16, 79, 274);
    const auto sm = makeAddressRow(GB_Ethernet, "E_SM", 98);
    CB_En_GAT = new QCheckBox(GB_Ethernet);
    CB_En_GAT->setObjectName(QStringLiteral("CB_En_GAT"));
    CB_En_GAT->setGeometry(16, 134, 258, 17);
    const auto gat = makeAddressRow(GB_Ethernet, "E_GAT", 154);
    E_IP1 = ip[0], E_IP2 = ip[1], E_IP3 = ip[2], E_IP4 = ip[3];
    E_SM1 = sm[0], E_SM2 = sm[1], E_SM3 = sm[2], E_SM4 = sm[3];
    E_GAT1 = gat[0], E_GAT2 = gat[1], E_GAT3 = gat[2], E_GAT4 = gat[3];
    Btn_Ethernet_Collapse = makeCornerButton(GB_Ethernet, "Btn_Ethernet_Collapse", false);
    Btn_Ethernet_Expande = makeCornerButton(GB_Ethernet, "Btn_Ethernet_Expande", true);

    Btn_OK = makeDialogButton(this, "Btn_OK", 71, QStyle::SP_DialogApplyButton);
    Btn_Cancel = makeDialogButton(this, "Btn_Cancel", 192, QStyle::SP_DialogCancelButton);

    groups_[0] = {GB_Select_Device, Btn_Select_Device_Collapse, Btn_Select_Device_Expande, &GB_Select_Device_Visible, {}};
    groups_[1] = {GB_CAN, Btn_CAN_Collapse, Btn_CAN_Expande, &GB_CAN_Visible, {}};
    groups_[2] = {GB_DNET_Slave, Btn_DNET_Slave_Collapse, Btn_DNET_Slave_Expande, &GB_DNET_Slave_Visible, {}};
    groups_[3] = {GB_Ethernet, Btn_Ethernet_Collapse, Btn_Ethernet_Expande, &GB_Ethernet_Visible, {}};
    for (Group& g : groups_) {
        for (QWidget* w : g.box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != g.collapse && w != g.expand) g.controls.push_back(w);
        }
    }
}

void TFParGen::Set_Lang() {
    // Group captions end before the corner buttons at x 280.
    constexpr int Caption_Room = 280 - 6 - 4;
    setWindowTitle(toQ(ctx_.text(400)));
    setFittedText(L_SW_Desc, toQ(ctx_.text(401)));
    setFittedText(Btn_OK, toQ(ctx_.text(402)));
    setFittedText(Btn_Cancel, toQ(ctx_.text(403)));

    setFittedText(GB_Select_Device, toQ(ctx_.text(404)), QString(), Caption_Room);
    {
        // Refilling the list is not an edit.
        const QSignalBlocker block(CB_Select_Device);
        CB_Select_Device->clear();
        CB_Select_Device->addItem(toQ(ctx_.text(405)));
        CB_Select_Device->addItem(toQ(ctx_.text(406)));
        CB_Select_Device->setCurrentIndex(0);
    }
    setFittedText(GB_CAN, toQ(ctx_.text(407)), QString(), Caption_Room);
    setFittedText(L_CAN_Baud, toQ(ctx_.text(408)));
    setFittedText(L_CAN_Type, toQ(ctx_.text(409)));
    setFittedText(L_CAN_TO, toQ(ctx_.text(410)));
    setFittedText(L_CAN_SendType, toQ(ctx_.text(411)));
    setFittedText(L_CAN_OnTimerTime, toQ(ctx_.text(412)));
    setFittedText(GB_DNET_Slave, toQ(ctx_.text(413)), QString(), Caption_Room);
    setFittedText(L_DNET_Slave_ID_Dev, toQ(ctx_.text(414)));
    setFittedText(L_DNET_Slave_Baud, toQ(ctx_.text(415)));
    setFittedText(L_DNET_Slave_NByteIn, toQ(ctx_.text(416)));
    setFittedText(L_DNET_Slave_NByteOut, toQ(ctx_.text(417)));
    setFittedText(GB_Ethernet, toQ(ctx_.text(418)), QString(), Caption_Room);
    setFittedText(L_IP_Add, toQ(ctx_.text(419)));
    setFittedText(L_SM_Add, toQ(ctx_.text(420)));
    setFittedText(CB_En_GAT, toQ(ctx_.text(421)), toQ(ctx_.text(442)));

    for (const Group& g : groups_) {
        g.collapse->setToolTip(toQ(ctx_.text(422)));
        g.expand->setToolTip(toQ(ctx_.text(423)));
    }
    fitListEntries(CB_Select_Device, toQ(ctx_.text(424)));
    CB_CAN_Baud->setToolTip(toQ(ctx_.text(425)));
    CB_CAN_Type->setToolTip(toQ(ctx_.text(426)));
    E_CAN_TO->setToolTip(toQ(ctx_.text(427)));
    CB_CAN_SendType->setToolTip(toQ(ctx_.text(428)));
    E_CAN_OnTimerTime->setToolTip(toQ(ctx_.text(429)));
    E_ID_DNET_Slave->setToolTip(toQ(ctx_.text(430)));
    CB_Baud_DNET_Slave->setToolTip(toQ(ctx_.text(431)));
    E_NB_IN_DNET_Slave->setToolTip(toQ(ctx_.text(432)));
    E_NB_OUT_DNET_Slave->setToolTip(toQ(ctx_.text(433)));
    const auto chain = addressChain();
    for (std::size_t i = 0; i < 8; ++i) chain[i]->setToolTip(toQ(ctx_.text(434 + static_cast<int>(i))));
    for (std::size_t i = 8; i < 12; ++i) chain[i]->setToolTip(toQ(ctx_.text(443 + static_cast<int>(i) - 8)));

    RePosition_Objects();
}

}  // namespace raduvaviri

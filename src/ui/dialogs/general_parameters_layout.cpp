// The controls of TFParGen, the general parameters dialog, their places and
// their texts. The groups stand in one column by design; on a screen too low
// for it they stand side by side in columns and, where need be, with their
// rows closer together and narrower.
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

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

// The design: the title above the groups, every group 296 wide at left 8,
// 6 px between groups, OK and Cancel 13 px below the last one and the window
// 13 px below them. Inside a group the controls end 22 px before its right
// edge, the corner buttons stand 16 px before it; a row of a label and its
// field every 34 px, the fields of lists at left 82, of numbers at 148.
constexpr int Title_Height = 70;
constexpr int Group_Left = 8;
constexpr int Group_Width = 296;
constexpr int Group_Gap = 6;
constexpr int Buttons_Gap = 13;
constexpr int Dialog_Button_Width = 112;
constexpr int Dialog_Button_Height = 28;
constexpr int Dialog_Button_Gap = 9;
constexpr int Bottom_Margin = 13;
constexpr int Field_Right_Gap = 22;
constexpr int Corner_Right_Gap = 16;
constexpr int Corner_Top = 10;
constexpr int Corner_Size = 11;
constexpr int Collapsed_Height = 26;  // the caption line and the corner button
constexpr int Group_Bottom_Gap = 15;   // below a group's last field
constexpr int Label_Left = 16;
constexpr int Wide_Field_Left = 82;
constexpr int Narrow_Field_Left = 148;
constexpr int First_Row_Top = 21;
constexpr int Label_Drop = 3;
constexpr int Row_Pitch = 34;
constexpr int Label_Height = 13;
constexpr int Edit_Height = 21;
constexpr int List_Height = 22;
constexpr int Check_Height = 17;
constexpr int Address_Gap = 6;   // between two address fields, the "." in it
// The Ethernet group's rows by design: its labels, address rows and check box, top to bottom.
constexpr std::array<int, 6> Ethernet_Tops{24, 43, 79, 98, 134, 154};

// Where the screen is low: 26 px a row, the Ethernet group's rows as close.
constexpr int Close_Row_Pitch = 26;
constexpr std::array<int, 6> Close_Ethernet_Tops{22, 37, 62, 77, 102, 121};
// Where it is narrow too: groups down to 200 px, their number fields at least 56.
constexpr int Least_Group_Width = 200;
constexpr int Least_Number_Width = 56;
constexpr int Most_Columns = 3;

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QComboBox* makeList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    return list;
}

QComboBox* makeFixedList(QWidget* parent, const char* name, const auto& entries) {
    QComboBox* list = makeList(parent, name);
    for (std::string_view entry : entries) list->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    return list;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Four address fields in a row with a "." between neighbours.
std::array<QLineEdit*, 4> makeAddressRow(QWidget* parent, const char* prefix) {
    std::array<QLineEdit*, 4> row{};
    for (std::size_t i = 0; i < 4; ++i) {
        row[i] = makeEdit(parent, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
        row[i]->setAlignment(Qt::AlignRight);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        auto* dot = plainLabel(parent, QStringLiteral("."));
        dot->setObjectName(QStringLiteral("L_%1_Dot%2").arg(QLatin1String(prefix + 2)).arg(i + 1));
        dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    return row;
}

// The row of address fields (E_IP1...) from left 16 to right, with the "."
// labels between them: by design 60 px fields 66 px apart.
void placeAddressRow(QWidget* group, const std::array<QLineEdit*, 4>& row, const char* dots, int top, int right) {
    const int pitch = (right - Label_Left + Address_Gap) / 4;
    const int width = pitch - Address_Gap;
    for (std::size_t i = 0; i < 4; ++i) {
        row[i]->setGeometry(Label_Left + static_cast<int>(i) * pitch, top, width, Edit_Height);
    }
    for (int i = 0; i < 3; ++i) {
        if (auto* dot = group->findChild<QLabel*>(QStringLiteral("L_%1_Dot%2").arg(QLatin1String(dots)).arg(i + 1))) {
            dot->setGeometry(Label_Left + i * pitch + width + 1, top + Label_Drop, Address_Gap - 1, Label_Height);
        }
    }
}

FlatButton* makeCornerButton(QGroupBox* group, const char* name, bool plus) {
    auto* button = new FlatButton(group, FlatButton::skyBlue());
    button->setObjectName(QString::fromLatin1(name));
    button->resize(Corner_Size, Corner_Size);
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
    group->setGeometry(Group_Left, Title_Height, Group_Width, 100);
    return group;
}

FlatButton* makeDialogButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph) {
    FlatButton* button =
        makeFlatButton(parent, name, QRect(0, 0, Dialog_Button_Width, Dialog_Button_Height), glyph);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

void TFParGen::createControls() {
    createTitlePanel(this, 312);

    GB_Select_Device = makeGroup(this, "GB_Select_Device");
    CB_Select_Device = makeList(GB_Select_Device, "CB_Select_Device");
    Btn_Select_Device_Collapse = makeCornerButton(GB_Select_Device, "Btn_Select_Device_Collapse", false);
    Btn_Select_Device_Expande = makeCornerButton(GB_Select_Device, "Btn_Select_Device_Expande", true);

    GB_CAN = makeGroup(this, "GB_CAN");
    L_CAN_Baud = makeLabel(GB_CAN, "L_CAN_Baud");
    CB_CAN_Baud = makeFixedList(GB_CAN, "CB_CAN_Baud", Can_Baud_Entries);
    L_CAN_Type = makeLabel(GB_CAN, "L_CAN_Type");
    CB_CAN_Type = makeFixedList(GB_CAN, "CB_CAN_Type", CAN_Type_Entries);
    L_CAN_TO = makeLabel(GB_CAN, "L_CAN_TO");
    E_CAN_TO = makeEdit(GB_CAN, QStringLiteral("E_CAN_TO"));
    L_CAN_SendType = makeLabel(GB_CAN, "L_CAN_SendType");
    CB_CAN_SendType = makeFixedList(GB_CAN, "CB_CAN_SendType", How_Send_Entries);
    L_CAN_OnTimerTime = makeLabel(GB_CAN, "L_CAN_OnTimerTime");
    E_CAN_OnTimerTime = makeEdit(GB_CAN, QStringLiteral("E_CAN_OnTimerTime"));
    Btn_CAN_Collapse = makeCornerButton(GB_CAN, "Btn_CAN_Collapse", false);
    Btn_CAN_Expande = makeCornerButton(GB_CAN, "Btn_CAN_Expande", true);

    GB_DNET_Slave = makeGroup(this, "GB_DNET_Slave");
    L_DNET_Slave_ID_Dev = makeLabel(GB_DNET_Slave, "L_DNET_Slave_ID_Dev");
    E_ID_DNET_Slave = makeEdit(GB_DNET_Slave, QStringLiteral("E_ID_DNET_Slave"));
    L_DNET_Slave_Baud = makeLabel(GB_DNET_Slave, "L_DNET_Slave_Baud");
    CB_Baud_DNET_Slave = makeFixedList(GB_DNET_Slave, "CB_Baud_DNET_Slave", Net_Baud_Entries);
    L_DNET_Slave_NByteIn = makeLabel(GB_DNET_Slave, "L_DNET_Slave_NByteIn");
    E_NB_IN_DNET_Slave = makeEdit(GB_DNET_Slave, QStringLiteral("E_NB_IN_DNET_Slave"));
    L_DNET_Slave_NByteOut = makeLabel(GB_DNET_Slave, "L_DNET_Slave_NByteOut");
    E_NB_OUT_DNET_Slave = makeEdit(GB_DNET_Slave, QStringLiteral("E_NB_OUT_DNET_Slave"));
    Btn_DNET_Slave_Collapse = makeCornerButton(GB_DNET_Slave, "Btn_DNET_Slave_Collapse", false);
    Btn_DNET_Slave_Expande = makeCornerButton(GB_DNET_Slave, "Btn_DNET_Slave_Expande", true);

    GB_Ethernet = makeGroup(this, "GB_Ethernet");
    L_IP_Add = makeLabel(GB_Ethernet, "L_IP_Add");
    const auto ip = makeAddressRow(GB_Ethernet, "E_IP");
    L_SM_Add = makeLabel(GB_Ethernet, "L_SM_Add");
    const auto sm = makeAddressRow(GB_Ethernet, "E_SM");
    CB_En_GAT = new QCheckBox(GB_Ethernet);
    CB_En_GAT->setObjectName(QStringLiteral("CB_En_GAT"));
    const auto gat = makeAddressRow(GB_Ethernet, "E_GAT");
    E_IP1 = ip[0], E_IP2 = ip[1], E_IP3 = ip[2], E_IP4 = ip[3];
    E_SM1 = sm[0], E_SM2 = sm[1], E_SM3 = sm[2], E_SM4 = sm[3];
    E_GAT1 = gat[0], E_GAT2 = gat[1], E_GAT3 = gat[2], E_GAT4 = gat[3];
    Btn_Ethernet_Collapse = makeCornerButton(GB_Ethernet, "Btn_Ethernet_Collapse", false);
    Btn_Ethernet_Expande = makeCornerButton(GB_Ethernet, "Btn_Ethernet_Expande", true);

    Btn_OK = makeDialogButton(this, "Btn_OK", QStyle::SP_DialogApplyButton);
    Btn_Cancel = makeDialogButton(this, "Btn_Cancel", QStyle::SP_DialogCancelButton);

    groups_[0] = {GB_Select_Device, Btn_Select_Device_Collapse, Btn_Select_Device_Expande, &GB_Select_Device_Visible, {}};
    groups_[1] = {GB_CAN, Btn_CAN_Collapse, Btn_CAN_Expande, &GB_CAN_Visible, {}};
    groups_[2] = {GB_DNET_Slave, Btn_DNET_Slave_Collapse, Btn_DNET_Slave_Expande, &GB_DNET_Slave_Visible, {}};
    groups_[3] = {GB_Ethernet, Btn_Ethernet_Collapse, Btn_Ethernet_Expande, &GB_Ethernet_Visible, {}};
    for (Group& g : groups_) {
        for (QWidget* w : g.box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != g.collapse && w != g.expand) g.controls.push_back(w);
        }
    }
    placeGroupControls(Group_Width, false);
}

void TFParGen::placeGroupControls(int groupWidth, bool close) {
    const int right = groupWidth - Field_Right_Gap;
    const int pitch = close ? Close_Row_Pitch : Row_Pitch;
    // A row of a label and its field: lists and the device's address from
    // left 82, numbers from 148 (further left in a narrow group, to keep
    // their least width); the label reaches to the field.
    struct Row {
        QLabel* label;
        QWidget* field;
        bool wide;
    };
    auto placeRows = [&](std::initializer_list<Row> rows) {
        int top = First_Row_Top;
        for (const Row& row : rows) {
            const int left = row.wide ? Wide_Field_Left
                                      : std::min(Narrow_Field_Left, right - Least_Number_Width);
            const bool list = qobject_cast<QComboBox*>(row.field) != nullptr;
            row.field->setGeometry(left, top, right - left, list ? List_Height : Edit_Height);
            row.label->setGeometry(Label_Left, top + Label_Drop, left - 2 - Label_Left, Label_Height);
            top += pitch;
        }
    };
    CB_Select_Device->setGeometry(Label_Left, First_Row_Top, right - Label_Left, List_Height);
    placeRows({{L_CAN_Baud, CB_CAN_Baud, true},
               {L_CAN_Type, CB_CAN_Type, true},
               {L_CAN_TO, E_CAN_TO, false},
               {L_CAN_SendType, CB_CAN_SendType, true},
               {L_CAN_OnTimerTime, E_CAN_OnTimerTime, false}});
    placeRows({{L_DNET_Slave_ID_Dev, E_ID_DNET_Slave, true},
               {L_DNET_Slave_Baud, CB_Baud_DNET_Slave, true},
               {L_DNET_Slave_NByteIn, E_NB_IN_DNET_Slave, false},
               {L_DNET_Slave_NByteOut, E_NB_OUT_DNET_Slave, false}});
    const std::array<int, 6>& tops = close ? Close_Ethernet_Tops : Ethernet_Tops;
    L_IP_Add->setGeometry(Label_Left, tops[0], right - Label_Left, Label_Height);
    placeAddressRow(GB_Ethernet, {E_IP1, E_IP2, E_IP3, E_IP4}, "IP", tops[1], right);
    L_SM_Add->setGeometry(Label_Left, tops[2], right - Label_Left, Label_Height);
    placeAddressRow(GB_Ethernet, {E_SM1, E_SM2, E_SM3, E_SM4}, "SM", tops[3], right);
    CB_En_GAT->setGeometry(Label_Left, tops[4], right - Label_Left, Check_Height);
    placeAddressRow(GB_Ethernet, {E_GAT1, E_GAT2, E_GAT3, E_GAT4}, "GAT", tops[5], right);
    for (const Group& g : groups_) {
        g.collapse->move(groupWidth - Corner_Right_Gap, Corner_Top);
        g.expand->move(groupWidth - Corner_Right_Gap, Corner_Top);
    }
}

int TFParGen::groupHeight(const Group& group) const {
    if (!*group.expanded) return Collapsed_Height;
    // Down to the last field the hardware shows.
    int bottom = 0;
    for (const QWidget* w : group.controls) {
        if (!w->isHidden()) bottom = std::max(bottom, w->y() + w->height());
    }
    return bottom + Group_Bottom_Gap;
}

QSize TFParGen::arrangeGroups(const QSize& room) {
    // One way to stand the shown groups, in their order, column after
    // column: where each column ends, and the one OK and Cancel stand under.
    struct Arrangement {
        int columns = 1;
        bool close = false;
        int groupWidth = Group_Width;
        std::array<int, 4> firstOfColumn{};  // index into the shown groups
        int buttonColumn = 0;
        QSize size;
    };
    std::vector<Group*> shown;
    for (Group& g : groups_) {
        if (!g.box->isHidden()) shown.push_back(&g);
    }
    const int count = static_cast<int>(shown.size());

    // The size of an arrangement, its controls placed for its look.
    auto measure = [&](Arrangement& a) {
        std::vector<int> bottoms(static_cast<std::size_t>(a.columns), Title_Height);
        for (int i = 0, column = 0; i < count; ++i) {
            if (column + 1 < a.columns && i == a.firstOfColumn[static_cast<std::size_t>(column + 1)]) ++column;
            int& bottom = bottoms[static_cast<std::size_t>(column)];
            if (bottom > Title_Height) bottom += Group_Gap;
            bottom += groupHeight(*shown[static_cast<std::size_t>(i)]);
        }
        bottoms[static_cast<std::size_t>(a.buttonColumn)] += Buttons_Gap + Dialog_Button_Height;
        const int height = *std::max_element(bottoms.begin(), bottoms.end()) + Bottom_Margin;
        a.size = QSize(Group_Left + a.columns * (a.groupWidth + Group_Left), height);
    };
    auto fits = [&](const QSize& size) { return size.width() <= room.width() && size.height() <= room.height(); };

    // The design first; then more columns, closer rows and narrower groups, as
    // little of each as the room needs. Among the ways to split the groups
    // into columns the lowest wins, OK and Cancel under the rightmost column
    // of that height.
    Arrangement chosen;
    std::optional<Arrangement> lowest;  // of those as narrow as the room, when none fits
    bool found = false;
    for (int columns = 1; columns <= std::min(Most_Columns, count) && !found; ++columns) {
        for (const bool close : {false, true}) {
            const int roomWidth = (room.width() - Group_Left) / columns - Group_Left;
            const int width = columns == 1 ? Group_Width : std::min(Group_Width, roomWidth);
            if (width < Least_Group_Width) continue;
            placeGroupControls(width, close);
            std::optional<Arrangement> best;
            // Every split of the groups into `columns` runs: the first group of each column after the first.
            std::array<int, 4> first{};
            std::function<void(int, int)> split = [&](int column, int from) {
                if (column == columns) {
                    for (int b = 0; b < columns; ++b) {
                        Arrangement a{columns, close, width, first, b, {}};
                        measure(a);
                        if (!best || a.size.height() <= best->size.height()) best = a;
                    }
                    return;
                }
                for (int i = from; i <= count - (columns - column); ++i) {
                    first[static_cast<std::size_t>(column)] = i;
                    split(column + 1, i + 1);
                }
            };
            first[0] = 0;
            split(1, 1);
            if (!best) continue;
            if (fits(best->size)) {
                chosen = *best;
                found = true;
                break;
            }
            if (best->size.width() <= room.width() && (!lowest || best->size.height() < lowest->size.height())) {
                lowest = best;
            }
        }
    }
    if (!found && lowest) chosen = *lowest;
    if (!found && !lowest) {
        chosen = Arrangement{};
        chosen.firstOfColumn[0] = 0;
        measure(chosen);
    }

    // Stand the groups and the buttons.
    placeGroupControls(chosen.groupWidth, chosen.close);
    const int captionRoom = chosen.groupWidth - Corner_Right_Gap - 10;
    std::vector<int> bottoms(static_cast<std::size_t>(chosen.columns), Title_Height);
    for (int i = 0, column = 0; i < count; ++i) {
        if (column + 1 < chosen.columns && i == chosen.firstOfColumn[static_cast<std::size_t>(column + 1)]) ++column;
        Group& g = *shown[static_cast<std::size_t>(i)];
        int& bottom = bottoms[static_cast<std::size_t>(column)];
        if (bottom > Title_Height) bottom += Group_Gap;
        const int left = Group_Left + column * (chosen.groupWidth + Group_Left);
        g.box->setGeometry(left, bottom, chosen.groupWidth, groupHeight(g));
        setFittedText(g.box, fullText(g.box), QString(), captionRoom);
        bottom += g.box->height();
    }
    // Right-aligned under their column, as by design; narrower in a narrow column.
    const int columnRight = Group_Left + (chosen.buttonColumn + 1) * (chosen.groupWidth + Group_Left) - Group_Left;
    const int buttonWidth = std::min(Dialog_Button_Width, (chosen.groupWidth - Dialog_Button_Gap) / 2);
    const int buttonsTop = bottoms[static_cast<std::size_t>(chosen.buttonColumn)] + Buttons_Gap;
    Btn_Cancel->setGeometry(columnRight - buttonWidth, buttonsTop, buttonWidth, Dialog_Button_Height);
    Btn_OK->setGeometry(Btn_Cancel->x() - Dialog_Button_Gap - buttonWidth, buttonsTop, buttonWidth,
                        Dialog_Button_Height);
    return chosen.size;
}

void TFParGen::Set_Lang() {
    // Group captions end before the corner buttons.
    constexpr int Caption_Room = Group_Width - Corner_Right_Gap - 10;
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
    fitListEntries(CB_CAN_Baud, toQ(ctx_.text(425)));  // cut with "…" in a narrow group
    fitListEntries(CB_CAN_Type, toQ(ctx_.text(426)));
    E_CAN_TO->setToolTip(toQ(ctx_.text(427)));
    fitListEntries(CB_CAN_SendType, toQ(ctx_.text(428)));
    E_CAN_OnTimerTime->setToolTip(toQ(ctx_.text(429)));
    E_ID_DNET_Slave->setToolTip(toQ(ctx_.text(430)));
    fitListEntries(CB_Baud_DNET_Slave, toQ(ctx_.text(431)));
    E_NB_IN_DNET_Slave->setToolTip(toQ(ctx_.text(432)));
    E_NB_OUT_DNET_Slave->setToolTip(toQ(ctx_.text(433)));
    const auto chain = addressChain();
    for (std::size_t i = 0; i < 8; ++i) chain[i]->setToolTip(toQ(ctx_.text(434 + static_cast<int>(i))));
    for (std::size_t i = 8; i < 12; ++i) chain[i]->setToolTip(toQ(ctx_.text(443 + static_cast<int>(i) - 8)));

    RePosition_Objects();
}

}  // namespace raduvaviri

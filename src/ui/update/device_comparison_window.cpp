/*
 * Shows the result of an image comparison as a three-column table, or as one line when the images
 * are the same, and offers to save the device's images as a project under a typed name. The
 * constructor builds everything from the comparison, and the table is not refilled later. Saving
 * is left to the callback passed in, which returns success and fills the message shown to the
 * user. Success closes the window; failure leaves it open with the name still in its box.
 */
#include "ui/update/device_comparison_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "image/comparison_report.h"
#include "texts/text_numbers.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

constexpr int Window_Width = 560;
constexpr int Min_Table_Height = 90;

}  // namespace

// The context is kept by reference and must outlive the window; the comparison is read only during
// construction.
DeviceComparisonWindow::DeviceComparisonWindow(AppContext& context, const ImageComparison& comparison,
                                               SaveAsProject save, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("FDevice_Comparison"));
    applyWindowLook(this);
    setWindowTitle(toQ(ctx_.text(Comparison_Caption_Text)));

    auto* layout = new QVBoxLayout(this);
    const std::vector<ComparisonRow> rows = comparisonRows(comparison, ctx_.texts);
    L_Same = plainLabel(this, toQ(ctx_.text(Device_Same_Text)));
    L_Same->setObjectName(QStringLiteral("L_Same"));
    layout->addWidget(L_Same);
    T_Differences = new QTableWidget(static_cast<int>(rows.size()), 3, this);
    T_Differences->setObjectName(QStringLiteral("T_Differences"));
    T_Differences->setHorizontalHeaderLabels({toQ(ctx_.text(Comparison_Header_Texts)),
                                              toQ(ctx_.text(Comparison_Header_Texts + 1)),
                                              toQ(ctx_.text(Comparison_Header_Texts + 2))});
    T_Differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    T_Differences->verticalHeader()->hide();
    // The first column takes the width the two value columns leave over.
    T_Differences->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ComparisonRow& row = rows[static_cast<std::size_t>(i)];
        QString a = toQ(row.a);
        QString b = toQ(row.b);
        // Changed keeps the two values of the row. The other kinds replace them with words: an
        // OnlyA row reads present on the left and missing on the right, and OrderDiffers puts the
        // same text in both columns.
        switch (row.kind) {
        case ComparisonRow::Kind::Changed: break;
        case ComparisonRow::Kind::OnlyA:
            a = toQ(ctx_.text(Rule_Present_Text));
            b = toQ(ctx_.text(Rule_Missing_Text));
            break;
        case ComparisonRow::Kind::OnlyB:
            a = toQ(ctx_.text(Rule_Missing_Text));
            b = toQ(ctx_.text(Rule_Present_Text));
            break;
        case ComparisonRow::Kind::OrderDiffers: a = b = toQ(ctx_.text(Order_Differs_Text)); break;
        }
        // Plain items: the values are shown as text, never as markup.
        T_Differences->setItem(i, 0, new QTableWidgetItem(toQ(row.what)));
        T_Differences->setItem(i, 1, new QTableWidgetItem(a));
        T_Differences->setItem(i, 2, new QTableWidgetItem(b));
    }
    layout->addWidget(T_Differences);
    // The images may differ in bytes no field names (a build of another
    // version): then the table is empty, but the device does not hold the same.
    L_Same->setVisible(comparison.sameImages);
    // The opposite condition to the label's, so just one of the two is shown.
    T_Differences->setVisible(!comparison.sameImages);

    L_Name = plainLabel(this, toQ(ctx_.text(Device_Project_Name_Text)));
    L_Name->setObjectName(QStringLiteral("L_Name"));
    layout->addWidget(L_Name);
    E_Name = new QLineEdit(this);
    E_Name->setObjectName(QStringLiteral("E_Name"));
    layout->addWidget(E_Name);

    QWidget* buttons = makeButtonPanel(this, Window_Width);
    Btn_Close = makeFlatButton(buttons, "Btn_Close", QRect(16, 6, 110, 28), QStyle::SP_DialogCloseButton);
    Btn_Save = makeFlatButton(buttons, "Btn_Save", QRect(132, 6, 228, 28), QStyle::SP_DialogSaveButton);
    setFittedText(Btn_Close, toQ(ctx_.text(Close_Comparison_Text)));
    setFittedText(Btn_Save, toQ(ctx_.text(Save_Device_Project_Text)));
    // With the rectangles above, the minimum width set below comes to 376: Btn_Save ends at 132 +
    // 228 = 360, and the left margin of 16 is repeated on the right. right() is the last pixel
    // inside, hence the + 1.
    buttons->setMinimumHeight(Button_Panel_Height);
    // Never narrower than its two buttons.
    buttons->setMinimumWidth(Btn_Save->geometry().right() + 1 + Btn_Close->x());
    // Lets the table shrink when the window must fit a small screen, but not below this height.
    T_Differences->setMinimumHeight(Min_Table_Height);
    layout->addWidget(buttons);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Save, &QPushButton::clicked, this, &DeviceComparisonWindow::Btn_SaveClick);
    resize(Window_Width, 420);
}

void DeviceComparisonWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; fitting then would undo the user's own placement.
    if (!event->spontaneous()) fitToScreen(this, Placement::Owner);
}

void DeviceComparisonWindow::Btn_SaveClick() {
    std::string message;
    // Calling an empty std::function would throw.
    if (!save_) return;
    // The name is passed on as typed, with no check here; a refusal comes back through the
    // message.
    if (save_(fromQ(E_Name->text()), message)) {
        ctx_.interaction.showMessage(UserInteraction::Icon::Information, message);
        accept();
    } else {
        ctx_.interaction.error(message);
    }
}

}  // namespace raduvaviri

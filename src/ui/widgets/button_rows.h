#pragma once

#include <QList>
#include <QWidget>

namespace raduvaviri {

// The button panel of a window whose buttons stand in one row, 40 px high:
// where the panel is too narrow for the row, the buttons wrap onto further
// rows, and the panel grows by a row each time (its height follows its
// width). The buttons keep their sizes and their order, left to right and
// top to bottom; at a width that holds the row they stand exactly where a
// single row puts them.
class ButtonRows : public QWidget {
public:
    // gap: between the buttons and at the panel's left edge.
    ButtonRows(QWidget* parent, int gap);

    // The buttons, in their order; each keeps the size it has.
    void setButtons(const QList<QWidget*>& buttons);
    // How many rows the buttons take at a width.
    int rowsFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // As narrow as the widest button with its gaps; the height of one row
    // (a layout gives the panel the height of its width).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the buttons for a width (or only counts the rows); the number of rows.
    int arrange(int width, bool place) const;

    QList<QWidget*> buttons_;
    int gap_;
};

}  // namespace raduvaviri

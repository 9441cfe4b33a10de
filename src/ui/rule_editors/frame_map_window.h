#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace raduvaviri {

struct AppContext;
class FrameMapModel;
class FrameTableModel;

// The DeviceNet I/O map of a rule editor: a tool window of its own beside the
// editor, so that the editor keeps its size, showing the table's data area
// byte by byte (FrameMapModel) under a summary of used, free and conflicting
// positions. A click on a byte asks the editor to show the rule behind it.
class FrameMapWindow : public QWidget {
    Q_OBJECT
public:
    FrameMapWindow(AppContext& context, FrameTableModel& rules, QWidget* editor);

    void Set_Lang();

    FrameMapModel& model() { return *model_; }
    QTableView* view() const { return view_; }
    QLabel* summary() const { return summary_; }
    QPushButton* exportButton() const { return exportButton_; }

    // Writes the tag list of the map's area (the signals of the project's CAN
    // databases that the editor's rules carry, as they stand) to a file the
    // user picks: CSV, or JSON for a name ending in .json.
    void exportTagList();

    // Puts the window beside the editor inside the editor's screen: to its
    // right, else to its left; where neither side has room the editor moves
    // over (its size unchanged) so that both fit side by side, and where even
    // that cannot be, the map stands at the screen's right edge over the editor.
    void placeBeside(QWidget* editor);

    // Lets go of the pictures of the map's rows and the laid-out texts every
    // map keeps; the next paint draws them anew.
    static void forgetPictures();

signals:
    // A byte of the area was clicked.
    void positionClicked(int position);

private:
    void updateSummary();

    AppContext& ctx_;
    FrameTableModel& rules_;
    FrameMapModel* model_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* exportButton_ = nullptr;
};

}  // namespace raduvaviri

#pragma once

#include <QWidget>

class QBoxLayout;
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

    // Where the map stands by its editor.
    enum class Placement {
        Beside,  // a window of its own, right or left of the editor
        Below,   // a window of its own, under the editor
        Docked,  // a panel inside the editor, beside its grid
    };

    // Puts the map where it covers nothing of the editor, inside the editor's
    // screen: beside it (to its right, else to its left, else with the editor
    // moved over so that both fit side by side); where the screen is too
    // narrow for both, below it (the editor moved up where that makes room);
    // where it is too low as well, docked into the editor's dock, the row of
    // its grid, which gives up width. The editor keeps its size throughout.
    Placement placeBy(QWidget* editor, QBoxLayout* dock);
    Placement placement() const { return placement_; }

    // Lets go of the pictures of the map's rows and the laid-out texts every
    // map keeps; the next paint draws them anew.
    static void forgetPictures();

signals:
    // A byte of the area was clicked.
    void positionClicked(int position);

private:
    void updateSummary();
    // A panel of the editor's dock, or a window of its own again.
    void dock(QBoxLayout* dock, int width);
    void undock(QWidget* editor, QBoxLayout* dock);

    AppContext& ctx_;
    FrameTableModel& rules_;
    FrameMapModel* model_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    // Docked, the map's caption and close button stand in a bar of its own.
    QWidget* dockBar_ = nullptr;
    QLabel* dockCaption_ = nullptr;
    QPushButton* dockClose_ = nullptr;
    int naturalWidth_ = 0;  // the eight columns and the scroll bar
    Placement placement_ = Placement::Beside;
};

}  // namespace raduvaviri

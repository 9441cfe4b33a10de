#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace raduvaviri {

// The small modal notice shown while an updater runs: which program, and the
// seconds elapsed out of the limit. It takes no input; it only keeps the
// program from looking hung.
class UpdaterWaitIndicator : public QDialog {
    Q_OBJECT
public:
    UpdaterWaitIndicator(QWidget* parent, const QString& program, int limitSeconds);
    ~UpdaterWaitIndicator() override;

    // Refreshes the elapsed seconds and repaints the windows without taking input.
    void tick();
    int shownSeconds() const { return shownSeconds_; }
    QString text() const;

protected:
    // Swallows clicks and keys for every window of the program while the updater runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QString program_;
    int limitSeconds_;
    int shownSeconds_ = -1;
    QElapsedTimer elapsed_;
};

}  // namespace raduvaviri

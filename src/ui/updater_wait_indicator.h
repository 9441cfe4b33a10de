#pragma once

#include <cstdint>

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace raduvaviri {

// The small modal notice shown while an updater runs: which program, the step
// it reports and that step's progress, and the seconds elapsed out of the
// limit. It takes no input; it only keeps the program from looking hung.
class UpdaterWaitIndicator : public QDialog {
    Q_OBJECT
public:
    UpdaterWaitIndicator(QWidget* parent, const QString& program, int limitSeconds);
    ~UpdaterWaitIndicator() override;

    // Refreshes the elapsed seconds and repaints the windows without taking input.
    void tick();
    int shownSeconds() const { return shownSeconds_; }
    // The elapsed line: "<program> is running: x s of y s".
    QString text() const;

    // The step line and its bar: done of total bytes, or a busy bar when the
    // total is not known (0).
    void showStep(const QString& caption, std::uint64_t done, std::uint64_t total);
    QString stepText() const;
    const QProgressBar* stepBar() const { return bar_; }

    // The bar's range when the total is known: per mille, since a step's
    // bytes may exceed what a progress bar counts.
    static constexpr int Bar_Range = 1000;

protected:
    // Swallows clicks and keys for every window of the program while the updater runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* stepLabel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* label_ = nullptr;
    QString program_;
    int limitSeconds_;
    int shownSeconds_ = -1;
    QElapsedTimer elapsed_;
};

}  // namespace raduvaviri

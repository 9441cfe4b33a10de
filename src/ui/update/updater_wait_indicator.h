#pragma once

#include <cstdint>

#include <QDialog>
#include <QProgressBar>
#include "texts/text_numbers.h"

#include "update/clock.h"

class QLabel;
class QPushButton;

namespace raduvaviri {

class TextTable;

// The bar of the wait indicator, painted by hand so that it looks the same
// under every style and platform: the done part of a known total as a filled
// block with its per cent, or, while the range is 0..0 (nothing reported),
// a block that slides to and fro with the phase its owner sets.
class UpdaterProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit UpdaterProgressBar(QWidget* parent);
    bool busy() const { return minimum() == 0 && maximum() == 0; }
    // Milliseconds since the wait began; moves the busy block.
    void setPhase(qint64 milliseconds);
    // The busy block's left edge inside the bar's frame, in pixels.
    int busyBlockLeft() const;
    int busyBlockWidth() const;

    // One sweep of the busy block from one end to the other.
    static constexpr int Sweep_Ms = 1200;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect inner() const;
    qint64 phase_ = 0;
};

// The small modal notice shown while an updater runs, framed and captioned so
// that it stands apart from the update dialog under it: its caption, the step
// the updater reports with that step's progress, and the seconds elapsed out
// of the limit. It takes no input but a press of its Cancel button, which asks
// its owner to stop the updater; otherwise it only keeps the program from
// looking hung.
class UpdaterWaitIndicator : public QDialog {
    Q_OBJECT
public:
    // Its texts come from the table given; the built-in English texts when none
    // is. The elapsed time and the busy bar follow the clock given, the steady
    // clock when none is.
    UpdaterWaitIndicator(QWidget* parent, const QString& program, int limitSeconds,
                         const TextTable& texts = builtInTexts(), Clock* clock = nullptr);
    static const TextTable& builtInTexts();
    ~UpdaterWaitIndicator() override;

    // Refreshes the elapsed seconds, moves a busy bar and repaints the windows
    // without taking input.
    void tick();
    int shownSeconds() const { return shownSeconds_; }
    // The elapsed line: "<program> is running: x s of y s" (texts 754 to 756).
    QString text() const;
    // The indicator's own caption (text 757).
    QString captionText() const;

    // The step line and its bar: done of total bytes, or a busy bar (range
    // 0..0) when the total is not known (0).
    void showStep(const QString& caption, std::uint64_t done, std::uint64_t total);
    QString stepText() const;
    const UpdaterProgressBar* stepBar() const { return bar_; }

    // Whether the user has pressed Cancel (the step line then says the update
    // stops, text 769, and the button is disabled); its owner asks the updater.
    bool cancelRequested() const { return cancelRequested_; }
    // The request could not be made: the step line says why (text 783) and
    // Cancel may be pressed again.
    void showCancelProblem(const QString& reason);

    // The bar's range when the total is known: per mille, since a step's
    // bytes may exceed what a progress bar counts.
    static constexpr int Bar_Range = 1000;

    // The texts of the table the indicator shows.
    static constexpr int Running_Text = text_numbers::Running_Text;
    static constexpr int Seconds_Of_Text = text_numbers::Seconds_Of_Text;
    static constexpr int Seconds_Text = text_numbers::Seconds_Text;
    static constexpr int Caption_Text = text_numbers::Wait_Caption_Text;
    static constexpr int Cancel_Text = text_numbers::Cancel_Update_Text;
    static constexpr int Cancelling_Text = text_numbers::Cancelling_Text;
    static constexpr int Cancel_Problem_Text = text_numbers::Stop_Not_Written_Text;

signals:
    void cancelPressed();

protected:
    // Swallows clicks and keys for every window of the program while the updater runs.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Centred on its owner, inside the usable area of the owner's screen.
    void showEvent(QShowEvent* event) override;

private:
    void cancel();

    const TextTable& texts_;
    QLabel* caption_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    UpdaterProgressBar* bar_ = nullptr;
    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelRequested_ = false;
    QString program_;
    int limitSeconds_;
    int shownSeconds_ = -1;
    SteadyClock steadyClock_;
    Clock& clock_;
    std::int64_t startedAt_;
};

}  // namespace raduvaviri

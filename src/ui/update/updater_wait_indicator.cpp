/*
 * Keeps the user informed while the program waits for an updater, with no timer or thread of its
 * own: the owner has to call tick() again and again. Each tick() reads the clock once, hands the
 * elapsed milliseconds to the bar, rewrites the seconds line when the second has changed and lets
 * Qt handle pending events. showStep() switches the bar between a known total and the range 0..0,
 * which the painting reads back through busy(). While cancelRequested_ is set the step line is
 * held against new captions, until showCancelProblem() clears it.
 */
#include "ui/update/updater_wait_indicator.h"

#include <algorithm>
#include <cstdint>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "texts/text_table.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

namespace {

// The indicator's frame and the bar's fill: a blue that stands out against the
// window colour of the dialogs under it.
QColor frameColour() { return QColor(0, 84, 147); }
QColor fillColour() { return QColor(0, 120, 215); }

}  // namespace

UpdaterProgressBar::UpdaterProgressBar(QWidget* parent) : QProgressBar(parent) {
    // paintEvent() draws the per cent itself, in two colours.
    setTextVisible(false);
    setMinimumHeight(18);
}

// The phase is stored even while a known total is shown, so that a bar turning busy again carries
// on at the right place; only the busy block depends on it, hence no repaint otherwise.
void UpdaterProgressBar::setPhase(qint64 milliseconds) {
    if (milliseconds == phase_) return;
    phase_ = milliseconds;
    if (busy()) update();
}

QRect UpdaterProgressBar::inner() const { return rect().adjusted(2, 2, -2, -2); }

// A quarter of the inside, but at least 8 px so that it can still be seen in a narrow bar: 200 px
// give 50, 20 px give 8.
int UpdaterProgressBar::busyBlockWidth() const { return std::max(8, inner().width() / 4); }

int UpdaterProgressBar::busyBlockLeft() const {
    // Zero when the inside is narrower than the block, which then stays at the left edge.
    const int travel = std::max(0, inner().width() - busyBlockWidth());
    // To and fro: 0..Sweep_Ms goes right, Sweep_Ms..2*Sweep_Ms back.
    const qint64 step = phase_ % (2 * Sweep_Ms);
    // The way back mirrors the way out: with 200 px inside and a phase of 1800 ms, step is 1800,
    // along is 600 and the block stands 600 * 150 / 1200 = 75 px from the left.
    const qint64 along = step < Sweep_Ms ? step : 2 * Sweep_Ms - step;
    return inner().left() + static_cast<int>(along * travel / Sweep_Ms);
}

void UpdaterProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(128, 128, 128));
    // The outline reaches one pixel past the rectangle's width and height, so without the -1 its
    // right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect in = inner();
    if (busy()) {
        p.fillRect(QRect(busyBlockLeft(), in.top(), busyBlockWidth(), in.height()), fillColour());
        return;
    }
    const int span = maximum() - minimum();
    const double fraction = span > 0 ? static_cast<double>(value() - minimum()) / span : 0.0;
    // The clamp keeps the block inside the frame when the value stands below the minimum, as after
    // a reset.
    const QRect done(in.left(), in.top(), static_cast<int>(in.width() * std::clamp(fraction, 0.0, 1.0)), in.height());
    p.fillRect(done, fillColour());
    // The per cent in black over the empty part and in white over the filled one.
    const QString percent = QStringLiteral("%1 %").arg(static_cast<int>(fraction * 100));
    p.setPen(Qt::black);
    p.drawText(in, Qt::AlignCenter, percent);
    // Same text in the same place: the clip lets white replace black only over the block, so a
    // digit cut by its edge shows both colours.
    p.setClipRect(done);
    p.setPen(Qt::white);
    p.drawText(in, Qt::AlignCenter, percent);
}

// Built on first use and kept until the program ends, because a dialog made with the default
// argument holds only a reference to it.
const TextTable& UpdaterWaitIndicator::builtInTexts() {
    static const TextTable table;
    return table;
}

// The table and a clock passed in are held by reference and must outlive the dialog. Members are
// initialised in the order the class declares them: steadyClock_ before clock_, which may refer to
// it, and clock_ before startedAt_, which reads it. Keep that order in the header.
UpdaterWaitIndicator::UpdaterWaitIndicator(QWidget* parent, const QString& program, int limitSeconds,
                                           const TextTable& texts, Clock* clock)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      texts_(texts),
      program_(program),
      limitSeconds_(limitSeconds),
      clock_(clock ? *clock : steadyClock_),
      startedAt_(clock_.milliseconds()) {
    setObjectName(QStringLiteral("UpdaterWaitIndicator"));
    applyWindowLook(this);
    setWindowTitle(program);
    setModal(true);

    // A frame of its own and a lighter face: without a window frame (as
    // offscreen, or under some window managers) it must still not look like a
    // part of the dialog it covers.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("P_Updater_Frame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(2);
    // Needed for the white set below to be painted at all. WindowText is the colour of a plain
    // frame's lines; the labels inside would inherit it, so each sets a text colour of its own.
    frame->setAutoFillBackground(true);
    {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, frameColour());
        frame->setPalette(palette);
    }
    outer->addWidget(frame);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 10);
    layout->setSpacing(8);
    caption_ = plainLabel(frame);
    caption_->setObjectName(QStringLiteral("L_Updater_Caption"));
    caption_->setFont(programFont(12, true));
    caption_->setAutoFillBackground(true);
    caption_->setMargin(6);
    {
        QPalette palette = caption_->palette();
        palette.setColor(QPalette::Window, FlatButton::skyBlue());
        palette.setColor(QPalette::WindowText, Qt::black);
        caption_->setPalette(palette);
    }
    setFittedText(caption_, toQ(texts_.text(Caption_Text)));
    layout->addWidget(caption_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 0);
    body->setSpacing(6);
    stepLabel_ = plainLabel(frame);
    stepLabel_->setObjectName(QStringLiteral("L_Updater_Step"));
    setTextColour(stepLabel_, Qt::black);
    bar_ = new UpdaterProgressBar(frame);
    bar_->setObjectName(QStringLiteral("PB_Updater_Step"));
    bar_->setRange(0, 0);  // busy until the updater reports a step with its size
    label_ = plainLabel(frame);
    label_->setObjectName(QStringLiteral("L_Updater_Running"));
    setTextColour(label_, QColor(80, 80, 80));
    body->addWidget(stepLabel_);
    body->addWidget(bar_);
    body->addWidget(label_);
    cancel_ = new FlatButton(frame);
    cancel_->setObjectName(QStringLiteral("Btn_Updater_Cancel"));
    cancel_->setText(toQ(texts_.text(Cancel_Text)));
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel_->setFixedSize(110, 28);
    connect(cancel_, &QPushButton::clicked, this, &UpdaterWaitIndicator::cancel);
    body->addWidget(cancel_, 0, Qt::AlignRight);
    layout->addLayout(body);
    setFixedWidth(380);
    // Installed on the application, so it sees the events of every window. It comes before tick(),
    // which already runs pending events and needs the labels and the bar to exist.
    qApp->installEventFilter(this);
    tick();
}

// The hold on input ends here and not when the dialog is hidden, since the filter does not ask
// whether it is shown.
UpdaterWaitIndicator::~UpdaterWaitIndicator() { qApp->removeEventFilter(this); }

void UpdaterWaitIndicator::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as on restoring a minimised window; the
    // dialog is then not placed again.
    if (!event->spontaneous()) fitToScreen(this, Placement::Owner);
}

bool UpdaterWaitIndicator::eventFilter(QObject* watched, QEvent* event) {
    // The Cancel button alone takes the mouse and the keys.
    if (watched == cancel_ && cancel_->isEnabled() && event->type() != QEvent::Close) return QDialog::eventFilter(watched, event);
    // Returning true ends an event before its receiver sees it. Paint, timer and resize events
    // take the default branch, which keeps the windows drawn during the wait.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Close:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

QString UpdaterWaitIndicator::text() const { return fullText(label_); }

QString UpdaterWaitIndicator::captionText() const { return fullText(caption_); }

QString UpdaterWaitIndicator::stepText() const { return fullText(stepLabel_); }

// The signal goes out last: a slot that calls showCancelProblem() at once would otherwise have its
// text overwritten and the button disabled again.
void UpdaterWaitIndicator::cancel() {
    if (cancelRequested_) return;
    cancelRequested_ = true;
    cancel_->setEnabled(false);
    setFittedText(stepLabel_, toQ(texts_.text(Cancelling_Text)));
    emit cancelPressed();
}

// With the flag cleared, the next showStep() replaces the reason by its caption.
void UpdaterWaitIndicator::showCancelProblem(const QString& reason) {
    cancelRequested_ = false;
    cancel_->setEnabled(true);
    setFittedText(stepLabel_, toQ(texts_.text(Cancel_Problem_Text)) + reason);
}

void UpdaterWaitIndicator::showStep(const QString& caption, std::uint64_t done, std::uint64_t total) {
    // Once Cancel was pressed the line says so until the updater has ended.
    if (!cancelRequested_) setFittedText(stepLabel_, caption);
    if (total == 0) {
        bar_->setRange(0, 0);
        return;
    }
    // In floating point: the byte counts are another program's word and may be
    // as large as it likes.
    const double fraction = static_cast<double>(std::min(done, total)) / static_cast<double>(total);
    bar_->setRange(0, Bar_Range);
    bar_->setValue(static_cast<int>(fraction * Bar_Range));
}

// The limit is only displayed; nothing here acts when it has passed. shownSeconds_ starts at -1,
// so the first call writes the line at 0 s; 2000 to 2999 ms all show 2. Timers and queued slots
// also run inside this call, before it returns to the owner.
void UpdaterWaitIndicator::tick() {
    const qint64 milliseconds = clock_.milliseconds() - startedAt_;
    bar_->setPhase(milliseconds);
    const int seconds = static_cast<int>(milliseconds / 1000);
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        setFittedText(label_, program_ + toQ(texts_.text(Running_Text)) + QString::number(seconds) +
                        toQ(texts_.text(Seconds_Of_Text)) + QString::number(limitSeconds_) +
                        toQ(texts_.text(Seconds_Text)));
    }
    // Keep painting; clicks and keys are dropped until the updater has ended.
    QApplication::processEvents();
}

}  // namespace raduvaviri

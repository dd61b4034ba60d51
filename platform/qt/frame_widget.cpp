// SPDX-License-Identifier: MIT
// The window of a dialog frame (see frame_widget.h).
//
// Threads: main thread only.
#include "platform/qt/frame_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QShortcut>
#include <algorithm>

#include "platform/qt/colour_contrast.h"
#include "platform/qt/desktop_notifier.h"
#include "platform/qt/pointer_icons.h"
#include "platform/qt/screen_fit.h"
#include "platform/qt/system_menu.h"
#include "platform/qt/tray_icon.h"
#include "platform/qt/window_state.h"
#include "platform/window/input.h"
#include "platform/window/progress.h"
#include "platform/window/win_styles.h"

namespace qtview {
namespace {

// Mirrors one model frame into a Qt window and turns what the user does to that window into input
// queued for the model. apply writes title, icon, geometry and window state from the model;
// closeEvent, changeEvent and reject only queue an operation on the frame's handle, and the model
// decides what comes of it. showing_model_ keeps the model's own state changes from being sent
// back to it, and model_area_ keeps a place the user chose from being overwritten. In the
// resizable frame a timer drives show_progress, and hiding or destroying the window saves its
// geometry.
constexpr const char* state_name = "MainWindow";
constexpr int progress_period_ms = 250;  // four updates a second: reading a few counters
constexpr int first_open_lines = 10;     // lines each growing list shows when first opened

bool in_task_list(const winmodel::Window& frame) {
    return (std::get<winmodel::FrameState>(frame.state).frame_flags & FCF_TASKLIST) != 0;
}

Qt::WindowFlags flags_of(const winmodel::Window& frame, bool owned) {
    const ULONG fcf = std::get<winmodel::FrameState>(frame.state).frame_flags;
    // A frame in the task list is a window of its own there; other dialogs stay with their owner.
    Qt::WindowFlags flags = in_task_list(frame) || !owned ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint turns the default title bar hints off, so just the buttons named here
    // are asked for; minimise needs FCF_MINBUTTON as well as the task list.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (in_task_list(frame)) {
        flags |= Qt::WindowMaximizeButtonHint;
        if (fcf & FCF_MINBUTTON) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
    }
    return flags;
}

}  // namespace

FrameWidget::FrameWidget(const winmodel::Window& frame, QWidget* owner, ViewContext& context)
    : QDialog(owner, flags_of(frame, owner != nullptr)),
      handle_(frame.handle),
      context_(context),
      menu_(new QMenu(this)),
      client_(new ClientArea(this)),
      resizable_(in_task_list(frame)) {
    use_readable_palette();
    // Opened by popup, not run modally: the model's loop keeps running meanwhile.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_Space)}) {
        auto* open_menu = new QShortcut(keys, this);
        QObject::connect(open_menu, &QShortcut::activated, this, &FrameWidget::popup_system_menu);
    }
    // status_bar_, progress_label_ and tray_ are set together here or stay null together, so
    // show_progress tests the label alone before it uses tray_.
    if (resizable_) {
        status_bar_ = new QStatusBar(this);
        status_bar_->setSizeGripEnabled(true);
        progress_label_ = new QLabel(status_bar_);
        progress_label_->setTextFormat(Qt::PlainText);
        progress_label_->setAccessibleDescription(QStringLiteral("Scan progress"));
        // An empty label has nothing to read out, so its name starts as the description;
        // show_progress goes back to that when the line is empty.
        progress_label_->setAccessibleName(progress_label_->accessibleDescription());
        status_bar_->addWidget(progress_label_, 1);
        progress_timer_.setInterval(progress_period_ms);
        QObject::connect(&progress_timer_, &QTimer::timeout, this, &FrameWidget::show_progress);
        progress_timer_.start();
        tray_ = new TrayIcon(handle_, *this, context_);
    }
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    QObject::connect(help, &QShortcut::activated, [this] {
        // Captures the handle, not this: the input runs later, when the widget may be gone.
        context_.queue_input([h = handle_] { winmodel::press_help_key(h); });
    });
}

void FrameWidget::apply(const winmodel::Window& frame, const QRect& screen, LONG screen_cy,
                        bool modal) {
    const DialogUnits& units = context_.units();
    const auto& state = std::get<winmodel::FrameState>(frame.state);
    model_title_ = QString::fromStdString(frame.text);
    setWindowTitle(model_title_);
    const QPixmap icon = pointer_pixmap(state.icon);
    setWindowIcon(icon.isNull() ? program_icon() : QIcon(icon));
    apply_geometry(units.rect(frame.x, frame.y, frame.cx, frame.cy, screen_cy), screen);

    // The calls below can raise WindowStateChange; the flag stops changeEvent from queueing a
    // minimise or restore for a change that came from the model.
    showing_model_ = true;
    const bool shown = (frame.style & WS_VISIBLE) != 0;
    if (shown && isHidden()) {
        // Modality takes effect when a window is shown.
        setWindowModality(modal ? Qt::WindowModal : Qt::NonModal);
    }
    if (!shown) {
        hide();
    } else if (state.minimized && !isMinimized()) {
        showMinimized();
    } else if (!state.minimized && (isMinimized() || isHidden())) {
        // Not showNormal: a maximised window comes back maximised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    // Stays true once set. Until then save_geometry does nothing, so a frame that was never shown
    // cannot replace the stored place.
    shown_ = shown_ || shown;
    showing_model_ = false;
    // The plain title set above dropped the progress a minimised window carries; this puts it back
    // without waiting for the next tick.
    show_progress();
}

void FrameWidget::show_progress() {
    winmodel::ScanProgress progress;
    if (progress_label_ == nullptr) {
        return;
    }
    const bool known = winmodel::query_progress(handle_, progress);
    // Comes before the test of known, so the tray icon is updated even when the query has no
    // progress to give.
    tray_->update(progress);
    if (!known) {
        return;
    }
    // An ended scan is seen again at each tick, so its number is kept: scan 3 is told at the first
    // tick that finds it ended and skipped from then on, until a scan with another number ends.
    if (progress.ended && progress.scan != told_scan_) {
        told_scan_ = progress.scan;
        tell_about_scan(progress, *this);
    }
    const QString line = QString::fromStdString(winmodel::progress_line(progress));
    if (progress_label_->text() != line) {
        progress_label_->setText(line);
        // Read out as the label's name; setting it tells an assistive technology of the change.
        progress_label_->setAccessibleName(line.isEmpty() ? progress_label_->accessibleDescription()
                                                          : line);
    }
    const QString state = QString::fromStdString(winmodel::progress_title(progress));
    const QString title = isMinimized() && !state.isEmpty()
                              ? model_title_ + QStringLiteral(": ") + state
                              : model_title_;
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
}

int FrameWidget::status_height() const {
    // The size hint is valid before the bar has been laid out, unlike its height; 0 without a bar
    // lets the same sums serve both kinds of frame.
    return status_bar_ != nullptr ? status_bar_->sizeHint().height() : 0;
}

void FrameWidget::apply_geometry(const QRect& area, const QRect& screen) {
    if (area == model_area_) {
        return;  // where the user put it
    }
    // Read before model_area_ is overwritten: a null rectangle means nothing was applied yet, and
    // the stored geometry and the extra room for lines are for the first placement only.
    const bool first = model_area_.isNull();
    model_area_ = area;
    client_->set_template(area.size(), resizable_);
    client_->setGeometry(0, 0, area.width(), area.height());
    if (resizable_) {
        // The template's size plus the bar is both the starting size and the least the user can
        // shrink to: an area of 600 by 400 with a bar 22 high gives 600 by 422.
        const QSize whole = area.size() + QSize(0, status_height());
        setMinimumSize(whole);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(whole);
    } else {
        setFixedSize(area.size());
    }
    // A restored place wins over the model's. model_area_ is already recorded, so later calls with
    // the same rectangle leave the window there.
    if (first && resizable_ && restore_window_geometry(QString::fromLatin1(state_name), *this)) {
        return;
    }
    if (first && resizable_ && !screen.isEmpty()) {
        give_room_for_lines(screen);
    }
    // The model's position counts from the screen's corner, and a negative one is raised to 0: x =
    // -20 on a screen starting at 1920 gives 1920.
    const QPoint wanted(screen.x() + std::max(0, area.x()), screen.y() + std::max(0, area.y()));
    move(screen.isEmpty() ? wanted : inside(screen, size() + frame_extra(*this), wanted));
}

// The first open: as high as the growing lists need to show first_open_lines lines each, as far
// as the screen has room.
void FrameWidget::give_room_for_lines(const QRect& screen) {
    const ControlMetrics& metrics = context_.metrics();
    // What the client may take once the window manager's frame and the bar are off: 1000 - 40 - 22
    // leaves 938.
    const int most = screen.height() - frame_extra(*this).height() - status_height();
    const int client_height =
        client_->least_height(list_height_for(metrics, first_open_lines), most);
    resize(width(), std::max(height(), client_height + status_height()));
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int bar = status_height();
    // No layout places these two, so each resize splits the height by hand: of 500 pixels with a
    // bar of 22, the client gets 478 and the bar starts at 478.
    client_->setGeometry(0, 0, width(), height() - bar);
    if (status_bar_ != nullptr) {
        status_bar_->setGeometry(0, height() - bar, width(), bar);
    }
}

// The window leaves the screen when the program dismisses it, or goes with the model's window:
// the place to come back to.
FrameWidget::~FrameWidget() {
    // hideEvent cannot do this here: when QDialog's destructor hides the window, virtual calls no
    // longer reach this class.
    save_geometry();
}

void FrameWidget::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, not from the program dismissing the window.
    if (!event->spontaneous()) {
        save_geometry();
    }
}

void FrameWidget::save_geometry() const {
    if (resizable_ && shown_) {
        save_window_geometry(QString::fromLatin1(state_name), *this);
    }
}

void FrameWidget::apply_menu(const winmodel::Window& frame) {
    fill_system_menu(*menu_, frame, context_);
}

void FrameWidget::popup_system_menu() {
    menu_->popup(client_->mapToGlobal(QPoint(0, 0)));
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // Accepting would let the window close before close_frame has run in the model.
    event->ignore();
    context_.queue_input([h = handle_] { winmodel::close_frame(h); });
    context_.mark_dirty(handle_);
}

void FrameWidget::use_readable_palette() {
    // Starts from the application's palette, not the widget's own, so colours already adjusted are
    // not adjusted again. A palette that differs raises PaletteChange, on which changeEvent marks
    // the controls.
    setPalette(with_readable_text(QApplication::palette(this)));
}

bool FrameWidget::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::ApplicationPaletteChange) {
        use_readable_palette();
    }
    return handled;
}

void FrameWidget::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        show_progress();
    }
    if (event->type() == QEvent::PaletteChange) {
        // A new theme: the controls' own colours are made for it again at the next refresh.
        if (const winmodel::Window* frame = winmodel::find_window(handle_)) {
            for (HWND child : frame->children) {
                context_.mark_dirty(child);
            }
            // The other mark_dirty calls in this class go with a queued input; here the model has
            // nothing to change, so the input is empty.
            context_.queue_input([] {});
        }
    }
    if (event->type() != QEvent::WindowStateChange || showing_model_) {
        return;
    }
    const auto* state = winmodel::state_of<winmodel::FrameState>(handle_);
    // Maximising, for one, leaves minimised as the model has it and so queues nothing.
    if (state == nullptr || state->minimized == isMinimized()) {
        return;
    }
    if (isMinimized()) {
        context_.queue_input([h = handle_] { winmodel::minimize_frame(h); });
    } else {
        context_.queue_input([h = handle_] { winmodel::restore_frame(h); });
    }
    context_.mark_dirty(handle_);
}

void FrameWidget::reject() {
    // QDialog::reject is not called, as it would hide the window before the model has answered.
    context_.queue_input([h = handle_] { winmodel::press_escape(h); });
}

}  // namespace qtview

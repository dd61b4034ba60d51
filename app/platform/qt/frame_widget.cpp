// The window of a dialog frame (see frame_widget.h).
//
// Threads: main thread only.
#include "app/platform/qt/frame_widget.h"

#include <QCloseEvent>
#include <QShortcut>
#include <algorithm>

#include "app/platform/qt/pointer_icons.h"
#include "app/platform/qt/system_menu.h"
#include "app/platform/window/input.h"
#include "app/platform/window/win_styles.h"

namespace qtview {
namespace {

// Shows a dialog frame of the model as a Qt window and turns what the user does to that window
// into model input. apply copies title, icon, geometry and visibility from the frame to the
// widget. In the other direction, the close, minimise, restore, Esc and F1 handlers change nothing
// in the model themselves: they queue an operation on the frame's handle. Closing and window state
// changes also mark the handle dirty. The flag showing_model_ separates the two directions, so a
// state change made by apply is not queued back as input.
Qt::WindowFlags flags_of(const winmodel::Window& frame, bool owned) {
    const ULONG fcf = std::get<winmodel::FrameState>(frame.state).frame_flags;
    // A frame in the task list is a window of its own there; other dialogs stay with their owner.
    Qt::WindowFlags flags = (fcf & FCF_TASKLIST) || !owned ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint switches off Qt's default decorations, so the title, the close button
    // and, if the frame asks for it, the minimise button have to be named one by one.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (fcf & FCF_MINBUTTON) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

}  // namespace

FrameWidget::FrameWidget(const winmodel::Window& frame, QWidget* owner, ViewContext& context)
    : QDialog(owner, flags_of(frame, owner != nullptr)),
      handle_(frame.handle),
      context_(context),
      menu_button_(new QToolButton(this)),
      menu_(new QMenu(this)),
      client_(new QWidget(this)) {
    menu_button_->setAutoRaise(true);
    // Clicking the button must not take the keyboard focus from the control that has it.
    menu_button_->setFocusPolicy(Qt::NoFocus);
    // Opened by popup, not as the button's own menu: the model's loop keeps running meanwhile.
    QObject::connect(menu_button_, &QToolButton::clicked, this, &FrameWidget::popup_system_menu);
    menu_button_->setAccessibleName(QStringLiteral("System menu"));
    menu_button_->setToolTip(QStringLiteral("System menu (Alt+Space)"));
    menu_button_->setIconSize(QSize(16, 16));
    auto* open_menu = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    QObject::connect(open_menu, &QShortcut::activated, this, &FrameWidget::popup_system_menu);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    QObject::connect(help, &QShortcut::activated, [this] {
        // The handle is copied into the operation, which therefore does not depend on this widget
        // when it runs.
        context_.queue_input([h = handle_] { winmodel::press_help_key(h); });
    });
}

void FrameWidget::apply(const winmodel::Window& frame, const QRect& screen, LONG screen_cy,
                        bool modal) {
    const DialogUnits& units = context_.units();
    const auto& state = std::get<winmodel::FrameState>(frame.state);
    setWindowTitle(QString::fromStdString(frame.text));
    const QPixmap icon = pointer_pixmap(state.icon);
    setWindowIcon(icon.isNull() ? program_icon() : QIcon(icon));
    menu_button_->setIcon(windowIcon());

    const int bar = menu_button_->sizeHint().height();
    const QRect area = units.rect(frame.x, frame.y, frame.cx, frame.cy, screen_cy);
    menu_button_->setGeometry(0, 0, menu_button_->sizeHint().width(), bar);
    client_->setGeometry(0, bar, area.width(), area.height());
    setFixedSize(area.width(), bar + area.height());
    // The strip lies above the client, so the window starts one strip height higher. With a strip
    // of 24, an area at y 100 puts the window at 76; an area at y 10 would give -14 and is held at
    // 0.
    move(screen.x() + std::max(0, area.x()), screen.y() + std::max(0, area.y() - bar));

    // Set around the show calls below, which can deliver WindowStateChange at once; changeEvent
    // would otherwise queue the model's own change as user input.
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
        showNormal();
    }
    showing_model_ = false;
}

void FrameWidget::apply_menu(const winmodel::Window& frame) {
    fill_system_menu(*menu_, frame, context_);
}

void FrameWidget::popup_system_menu() {
    menu_->popup(menu_button_->mapToGlobal(QPoint(0, menu_button_->height())));
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The window stays open until the model's answer is applied; accepting the event would hide it
    // even if the frame refuses to close.
    event->ignore();
    context_.queue_input([h = handle_] { winmodel::close_frame(h); });
    context_.mark_dirty(handle_);
}

void FrameWidget::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || showing_model_) {
        return;
    }
    const auto* state = winmodel::state_of<winmodel::FrameState>(handle_);
    // A state change delivered after apply has returned also ends here, because window and model
    // then agree. Only a difference is the user's doing.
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
    // QDialog::reject is not called, since it would hide the dialog before the model has dealt
    // with the key.
    context_.queue_input([h = handle_] { winmodel::press_escape(h); });
}

}  // namespace qtview

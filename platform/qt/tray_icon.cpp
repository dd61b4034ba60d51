// The main window's tray icon (see tray_icon.h).
//
// Threads: main thread only.
#include "platform/qt/tray_icon.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/window/input.h"

namespace qtview {

namespace {

// Takes word from the front of text; false when text does not start with it.
bool take_word(std::string_view& text, std::string_view word) {
    if (!text.starts_with(word)) {
        return false;
    }
    text.remove_prefix(word.size());
    return true;
}

// Takes the decimal digits at the front of text as *number; false without a digit or past
// 99999 (the countdown's largest hours and minutes).
bool take_number(std::string_view& text, unsigned long* number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
    if (error != std::errc{} || *number > 99999) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

}  // namespace

std::optional<unsigned long> countdown_minutes(const std::string& text) {
    std::string_view rest = text;
    unsigned long hours = 0;
    unsigned long minutes = 0;
    if (!take_word(rest, "A scan will begin in ") || !take_number(rest, &hours) ||
        !take_word(rest, " hours and ") || !take_number(rest, &minutes) || rest != " minutes") {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

QString tray_tooltip(const std::string& countdown_text, const winmodel::ScanProgress& progress) {
    if (progress.running) {
        return QStringLiteral("Fileward: ") +
               QString::fromStdString(winmodel::progress_title(progress));
    }
    const std::optional<unsigned long> minutes = countdown_minutes(countdown_text);
    if (!minutes) {
        return {};
    }
    return QStringLiteral("Next scan in %1:%2")
        .arg(*minutes / 60)
        .arg(*minutes % 60, 2, 10, QChar(u'0'));
}

bool tray_icon_wanted(bool tray_available, bool minimized, const std::string& countdown_text,
                      bool scan_running, bool shown_now) {
    if (!tray_available || !minimized) {
        return false;
    }
    return scan_running ? shown_now : countdown_minutes(countdown_text).has_value();
}

std::string countdown_text_of(const winmodel::Window& frame) {
    for (HWND child : frame.children) {
        const winmodel::Window* control = winmodel::find_window(child);
        if (control != nullptr && control->kind() == winmodel::WindowKind::Static &&
            countdown_minutes(control->text)) {
            return control->text;
        }
    }
    return {};
}

TrayIcon::TrayIcon(HWND frame, QWidget& window, ViewContext& context)
    : QObject(&window), frame_(frame), window_(window), context_(context) {}

void TrayIcon::update(const winmodel::ScanProgress& progress) {
    const winmodel::Window* frame = winmodel::find_window(frame_);
    const auto* state = winmodel::state_of<winmodel::FrameState>(frame_);
    if (frame == nullptr || state == nullptr) {
        return;
    }
    const std::string countdown = countdown_text_of(*frame);
    if (!tray_icon_wanted(QSystemTrayIcon::isSystemTrayAvailable(), state->minimized, countdown,
                          progress.running, shown_icon() != nullptr)) {
        if (icon_ != nullptr) {
            icon_->hide();
        }
        return;
    }
    if (icon_ == nullptr) {
        icon_ = new QSystemTrayIcon(window_.windowIcon(), this);
        QObject::connect(icon_, &QSystemTrayIcon::activated, this, [this] { activated(); });
    }
    const QString tip = tray_tooltip(countdown, progress);
    if (icon_->toolTip() != tip) {
        icon_->setToolTip(tip);
    }
    icon_->show();
}

QSystemTrayIcon* TrayIcon::shown_icon() const {
    return icon_ != nullptr && icon_->isVisible() ? icon_.data() : nullptr;
}

void TrayIcon::activated() {
    context_.queue_input([h = frame_] { winmodel::restore_frame(h); });
    context_.mark_dirty(frame_);
    window_.activateWindow();
}

}  // namespace qtview

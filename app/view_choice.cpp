// SPDX-License-Identifier: MIT
// The view choice: the terminal view when asked for; the Qt window when the program was built
// with it (FILEWARD_WITH_QT) and a display is available; the terminal view (FILEWARD_WITH_TERMINAL)
// when standard input and output are terminals; else the headless view (null).
//
// Threads: main thread only, once, before WinInitialize.
#include "app/view_choice.h"

#include <unistd.h>

#include <cstdlib>

#include "app/shell_texts.h"
#include "scan/shown_name.h"

#ifdef FILEWARD_WITH_QT
#include <QApplication>

#include "platform/qt/qt_view.h"
#endif
#ifdef FILEWARD_WITH_TERMINAL
#include "platform/terminal/terminal_view.h"
#endif

bool display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

namespace {

bool on_terminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

#ifdef FILEWARD_WITH_TERMINAL
// The sentence of a refusal, for standard error.
std::string refusal_text(termview::TerminalRefusal refusal) {
    const char* type = std::getenv("TERM");
    const std::string shown_type = shown_name(type == nullptr ? "" : type);
    switch (refusal) {
        case termview::TerminalRefusal::none:
            return {};
        case termview::TerminalRefusal::not_a_terminal:
            return terminal_not_usable_text;
        case termview::TerminalRefusal::no_type:
            return terminal_no_type_text;
        case termview::TerminalRefusal::unknown_type:
            return terminal_type_text + shown_type + terminal_type_unknown_text;
        case termview::TerminalRefusal::no_cursor_addressing:
            return terminal_type_text + shown_type + terminal_type_no_cursor_text;
    }
    return terminal_not_usable_text;
}
#endif

}  // namespace

// Members are destroyed in reverse order: the view before the application it needs, and the
// application before the argument vector it keeps a reference to.
struct ChosenView::Parts {
#ifdef FILEWARD_WITH_QT
    explicit Parts(const char* program)
        : argv{const_cast<char*>(program), nullptr},
          application(std::make_unique<QApplication>(argc, argv)) {
        QApplication::setApplicationName(QStringLiteral("Fileward"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.fileward.Fileward"));
        qt_view = std::make_unique<qtview::QtView>();
    }
    int argc = 1;
    char* argv[2] = {};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<qtview::QtView> qt_view;
#endif
    Parts() = default;
#ifdef FILEWARD_WITH_TERMINAL
    std::unique_ptr<termview::TerminalView> terminal_view;
#endif

    winmodel::View* view() const {
#ifdef FILEWARD_WITH_TERMINAL
        if (terminal_view) {
            return terminal_view.get();
        }
#endif
#ifdef FILEWARD_WITH_QT
        return qt_view.get();
#else
        return nullptr;
#endif
    }
};

ChosenView::ChosenView([[maybe_unused]] const char* program, ViewWish wish) {
    // The terminal view, or null with terminal_problem_ set when this build has none or the
    // terminal cannot take it.
    const auto terminal_parts = [this]() -> std::unique_ptr<Parts> {
#ifdef FILEWARD_WITH_TERMINAL
        auto parts = std::make_unique<Parts>();
        parts->terminal_view = std::make_unique<termview::TerminalView>(program_title);
        if (parts->terminal_view->ready()) {
            return parts;
        }
        terminal_problem_ = refusal_text(parts->terminal_view->refusal());
#else
        terminal_problem_ = terminal_view_not_built_text;
#endif
        return nullptr;
    };
    switch (wish) {
        case ViewWish::headless:
            return;
        case ViewWish::terminal:
            parts_ = terminal_parts();
            terminal_refused_ = parts_ == nullptr;
            return;
        case ViewWish::person:
            break;
    }
#ifdef FILEWARD_WITH_QT
    if (display_available()) {
        parts_ = std::make_unique<Parts>(program);
        return;
    }
#endif
    if (on_terminal()) {
        parts_ = terminal_parts();
    }
}

winmodel::View* ChosenView::view() const {
    return parts_ ? parts_->view() : nullptr;
}

ChosenView::~ChosenView() = default;

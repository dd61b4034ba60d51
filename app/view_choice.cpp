// The view choice: the terminal view when asked for; the Qt window when the program was built
// with it (FILEWARD_WITH_QT) and a display is available; the terminal view (FILEWARD_WITH_TERMINAL)
// when standard input and output are terminals; else the headless view (null).
//
// Threads: main thread only, once, before WinInitialize.
#include "app/view_choice.h"

#include <unistd.h>

#include <cstdlib>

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
    // The terminal view, or null when this build has none or the terminal cannot take it.
    const auto terminal_parts = []() -> std::unique_ptr<Parts> {
#ifdef FILEWARD_WITH_TERMINAL
        auto parts = std::make_unique<Parts>();
        parts->terminal_view = std::make_unique<termview::TerminalView>();
        if (parts->terminal_view->ready()) {
            return parts;
        }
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

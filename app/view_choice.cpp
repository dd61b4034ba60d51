// The view choice: the Qt window when the program was built with it (FILEWARD_WITH_QT) and a
// display is available, else the headless view (null).
//
// Threads: main thread only, once, before WinInitialize.
#include "app/view_choice.h"

#ifdef FILEWARD_WITH_QT

#include <QApplication>
#include <cstdlib>

#include "app/platform/qt/qt_view.h"

namespace {

bool display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

// Members are destroyed in reverse order: the view before the application it needs, and the
// application before the argument vector it keeps a reference to.
struct ChosenView::Parts {
    explicit Parts(const char* program)
        : argv{const_cast<char*>(program), nullptr}, application(argc, argv) {
        QApplication::setApplicationName(QStringLiteral("Fileward"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.fileward.Fileward"));
        view = std::make_unique<qtview::QtView>();
    }
    int argc = 1;
    char* argv[2];
    QApplication application;
    std::unique_ptr<qtview::QtView> view;
};

ChosenView::ChosenView(const char* program, bool window_wanted) {
    if (window_wanted && display_available()) {
        parts_ = std::make_unique<Parts>(program);
    }
}

winmodel::View* ChosenView::view() const {
    return parts_ ? parts_->view.get() : nullptr;
}

#else

struct ChosenView::Parts {};

ChosenView::ChosenView(const char*, bool) {}

winmodel::View* ChosenView::view() const {
    return nullptr;
}

#endif

ChosenView::~ChosenView() = default;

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

// Members are destroyed in reverse order: the view before the application it needs.
struct ChosenView::Parts {
    Parts(int& argc, char** argv) : application(argc, argv) {
        QApplication::setApplicationName(QStringLiteral("Fileward"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.fileward.Fileward"));
        view = std::make_unique<qtview::QtView>();
    }
    QApplication application;
    std::unique_ptr<qtview::QtView> view;
};

ChosenView::ChosenView(int& argc, char** argv) {
    if (display_available()) {
        parts_ = std::make_unique<Parts>(argc, argv);
    }
}

winmodel::View* ChosenView::view() const {
    return parts_ ? parts_->view.get() : nullptr;
}

#else

struct ChosenView::Parts {};

ChosenView::ChosenView(int&, char**) {}

winmodel::View* ChosenView::view() const {
    return nullptr;
}

#endif

ChosenView::~ChosenView() = default;

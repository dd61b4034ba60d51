// The view choice: the Qt window when the program was built with it (FILEWARD_WITH_QT) and a
// display is available, else the headless view (null).
//
// Threads: main thread only, once, before WinInitialize.
#include "app/view_choice.h"

#ifdef FILEWARD_WITH_QT

#include <QApplication>
#include <cstdlib>
#include <memory>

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

winmodel::View* choose_view(int& argc, char** argv) {
    if (!display_available()) {
        return nullptr;
    }
    // Both live until the program's end; the view is destroyed first (it needs the application).
    static std::unique_ptr<QApplication> application;
    static std::unique_ptr<qtview::QtView> view;
    if (view == nullptr) {
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Fileward"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.fileward.Fileward"));
        view = std::make_unique<qtview::QtView>();
    }
    return view.get();
}

#else

winmodel::View* choose_view(int&, char**) {
    return nullptr;
}

#endif

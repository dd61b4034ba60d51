// Screenshots of the three dialogs (main window, options, About) as PNG files in the build
// directory, taken from the real widgets on the offscreen platform. The test fails when a dialog
// cannot be drawn or written.
#include <QImage>
#include <QPixmap>

#include "qt_fixture.h"

namespace qt_test {
namespace {

using ScreenshotTest = QtViewTest;

void fill_main_dialog(HWND dialog) {
    for (const char* drive : {"[-C-]", "[-D-]"}) {
        WinSendDlgItemMsg(dialog, 101, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(drive));
    }
    WinSendDlgItemMsg(dialog, 101, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(TRUE));
    WinSendDlgItemMsg(dialog, 120, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("EXE"));
    WinSetDlgItemText(dialog, 120, "EXE");
    WinSetDlgItemText(dialog, 112, "The timer is not enabled");
    const ULONG red = 0xC80000;
    const ULONG white = 0xFFFFFF;
    WinSetPresParam(WinWindowFromID(dialog, 150), PP_FOREGROUNDCOLOR, sizeof red, &red);
    WinSetPresParam(WinWindowFromID(dialog, 150), PP_BACKGROUNDCOLOR, sizeof white, &white);
}

TEST_F(ScreenshotTest, WritesThePngOfEachDialog) {
    struct Case {
        USHORT dialog;
        const char* file;
    } cases[] = {{1, "main-window.png"}, {100, "options.png"}, {200, "about.png"}};
    for (const Case& c : cases) {
        const HWND dialog = load(c.dialog);
        if (c.dialog == 1) {
            fill_main_dialog(dialog);
        }
        const QString path = QStringLiteral(FILEWARD_TEST_OUTPUT_DIR "/") + c.file;
        run(dialog, {[&] {
                         const QPixmap shot = view->frame_widget(dialog)->grab();
                         EXPECT_FALSE(shot.isNull()) << c.file;
                         EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
                         return true;
                     },
                     dismiss(dialog)});
        const QImage written(path);
        EXPECT_EQ(written.size(), view->frame_widget(dialog)->size()) << c.file;
        WinDestroyWindow(dialog);
    }
}

}  // namespace
}  // namespace qt_test

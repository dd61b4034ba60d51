// SPDX-License-Identifier: MIT
// The focus when the model disables the focused control: the window shows the model's focus, not
// the control Qt itself would move it to, whether the program moved it first (as it moves
// Cancel's to Start at the end of a scan) or left it to the model.
#include <QApplication>
#include <QPushButton>

#include "qt_fixture.h"

namespace qt_test {
namespace {

struct DisableCase {
    const char* name;
    USHORT moved_to;  // where the program moves the focus before disabling Cancel, or 0
    USHORT expected;  // the control the model and the window then focus
};

void PrintTo(const DisableCase& c, std::ostream* out) {
    *out << c.name;
}

class DisabledFocusTest : public QtViewTest, public testing::WithParamInterface<DisableCase> {};

TEST_P(DisabledFocusTest, TheWindowShowsTheModelsFocus) {
    const DisableCase& c = GetParam();
    const HWND dialog = load(1);
    const HWND cancel = WinWindowFromID(dialog, 104);
    HWND model_focus = 0;
    QWidget* shown_focus = nullptr;
    run(dialog,
        {activate(dialog), in_model([cancel] {
             WinEnableWindow(cancel, TRUE);
             WinSetFocus(HWND_DESKTOP, cancel);
         }),
         [&] { return QApplication::focusWidget() == view->widget_of(cancel); }, in_model([&] {
             if (c.moved_to != 0) {
                 WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, c.moved_to));
             }
             WinEnableWindow(cancel, FALSE);
         }),
         [&] {
             if (view->widget_of(cancel)->isEnabled()) {
                 return false;
             }
             model_focus = WinQueryFocus(HWND_DESKTOP);
             shown_focus = QApplication::focusWidget();
             return true;
         },
         dismiss(dialog)});
    EXPECT_EQ(model_focus, WinWindowFromID(dialog, c.expected));
    EXPECT_EQ(shown_focus, view->widget_of(WinWindowFromID(dialog, c.expected)));
    WinDestroyWindow(dialog);
}

// The model's own move goes to the next enabled tab stop after Cancel: the error list.
const DisableCase disable_cases[] = {
    {"MovedToStart", 103, 103},
    {"LeftToTheModel", 0, 150},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisabledFocusTest, testing::ValuesIn(disable_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qt_test

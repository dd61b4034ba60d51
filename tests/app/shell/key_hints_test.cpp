// SPDX-License-Identifier: MIT
// The main window's key hints name its real keys: each "Alt+X Name" is a push button of the main
// window labelled Name whose underlined letter is X, enabled while no scan runs (the hints are
// shown before the first scan).
#include <cctype>
#include <string>
#include <vector>

#include "app/shell_texts.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using KeyHintsTest = ShellTest;

// The hints, split at their double blanks: "Alt+S Start", ...
std::vector<std::string> hints(const std::string& text) {
    std::vector<std::string> out;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find("  ", from);
        out.push_back(text.substr(from, end == std::string::npos ? end : end - from));
        from = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
}

TEST_F(KeyHintsTest, EveryAltHintIsAnEnabledButtonWithThatLetter) {
    open_main();
    const winmodel::Window* frame = winmodel::find_window(dialog);
    ASSERT_NE(frame, nullptr);
    int alt_hints = 0;
    for (const std::string& hint : hints(main_window_key_hints)) {
        if (hint.rfind("Alt+", 0) != 0) {
            continue;
        }
        ++alt_hints;
        ASSERT_GT(hint.size(), 6u) << hint;
        const char letter = hint[4];
        const std::string name = hint.substr(6);
        bool found = false;
        for (HWND child : frame->children) {
            const winmodel::Window* w = winmodel::find_window(child);
            const size_t tilde = w == nullptr ? std::string::npos : w->text.find('~');
            if (w == nullptr || w->kind() != winmodel::WindowKind::Button ||
                tilde == std::string::npos || tilde + 1 >= w->text.size()) {
                continue;
            }
            std::string label = w->text;
            label.erase(tilde, 1);
            if (label != name) {
                continue;
            }
            found = true;
            EXPECT_EQ(std::tolower(static_cast<unsigned char>(w->text[tilde + 1])),
                      std::tolower(static_cast<unsigned char>(letter)))
                << hint;
            EXPECT_EQ(WinIsWindowEnabled(child), TRUE) << hint;
        }
        EXPECT_TRUE(found) << hint << ": no button of that name";
    }
    EXPECT_EQ(alt_hints, 3);
}

}  // namespace
}  // namespace shell_test

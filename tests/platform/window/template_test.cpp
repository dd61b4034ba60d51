// SPDX-License-Identifier: MIT
// The dialog templates of the resources, window by window, and the template reader's refusals.
#include <cstring>

#include "platform/window/dialog_template.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using winmodel::WindowKind;

// One row of a layout table. expect_controls looks each row up by itself, so the order of the rows
// is free, and the rectangle is in the dialog's own coordinates.
struct Expected {
    USHORT id;
    WindowKind kind;
    const char* text;
    LONG x, y, cx, cy;
    ULONG style;  // bits that must be set besides WS_VISIBLE
};

// Helpers that compare a loaded dialog with literal values. Their ASSERT_NE leaves just the
// helper, not the calling test: after a missing control the remaining rows go unchecked, while the
// test body carries on with its next statement.
class TemplateTest : public WindowTest {
  protected:
    // Every expected control exists under its id with its kind, text, rectangle and style; the
    // controls without an id are matched by text.
    void expect_controls(HWND dialog, const std::vector<Expected>& controls) {
        for (const Expected& e : controls) {
            const winmodel::Window* w = nullptr;
            for (HWND child : winmodel::find_window(dialog)->children) {
                const winmodel::Window* c = winmodel::find_window(child);
                // With a real id the text takes no part in the lookup, so a wrong text on control
                // 140 shows as a text mismatch and not as a missing control. Controls under 0xFFFF
                // share that id, so the text has to pick between them. The loop does not stop at a
                // match, so among equal ids the last child counts.
                if (c->id == e.id && (e.id != 0xFFFF || c->text == e.text)) {
                    w = c;
                }
            }
            ASSERT_NE(w, nullptr) << "control " << e.id << " " << e.text;
            EXPECT_EQ(w->kind(), e.kind) << e.id;
            EXPECT_EQ(w->text, e.text) << e.id;
            // Compared as one list, so that a failure prints all four numbers of both rectangles
            // together.
            EXPECT_EQ((Lines{std::to_string(w->x), std::to_string(w->y), std::to_string(w->cx),
                             std::to_string(w->cy)}),
                      (Lines{std::to_string(e.x), std::to_string(e.y), std::to_string(e.cx),
                             std::to_string(e.cy)}))
                << "rectangle of " << e.id;
            // Masking first lets the control carry further style bits without failing. A style
            // constant whose value is zero adds nothing to the mask, and such a row then asks for
            // WS_VISIBLE alone.
            EXPECT_EQ(w->style & (e.style | WS_VISIBLE), e.style | WS_VISIBLE)
                << "style of " << e.id;
        }
    }
    // The title must match exactly, leading blanks included, and the rectangle is given as
    // position, then size.
    void expect_frame(HWND dialog, const char* title, LONG x, LONG y, LONG cx, LONG cy) {
        const winmodel::Window* w = winmodel::find_window(dialog);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text, title);
        EXPECT_EQ((std::vector<LONG>{w->x, w->y, w->cx, w->cy}), (std::vector<LONG>{x, y, cx, cy}));
    }
};

// For the buttons whose row asks for a tab stop and states no button style.
constexpr ULONG tab = WS_TABSTOP;

TEST_F(TemplateTest, MainWindowHasEveryControlAsLaidOut) {
    const HWND dialog = load_shown(1);
    expect_frame(dialog, " - Fileward", 62, 55, 282, 135);
    // std::get throws if the state holds another alternative, so this line also fails the test
    // when the dialog is not a frame.
    const auto& frame = std::get<winmodel::FrameState>(winmodel::find_window(dialog)->state);
    EXPECT_EQ(frame.frame_flags & (FCF_TASKLIST | FCF_SYSMENU | FCF_MINBUTTON),
              FCF_TASKLIST | FCF_SYSMENU | FCF_MINBUTTON);
    // The two rows with 0xFFFF are told apart by their texts, "Extension:" and the empty one of
    // the SS_FGNDRECT line. They work as separate rows just as long as those texts differ.
    expect_controls(dialog,
                    {
                        {101, WindowKind::ListBox, "", 234, 4, 42, 48, LS_MULTIPLESEL},
                        {102, WindowKind::ListBox, "", 4, 4, 220, 45, LS_HORZSCROLL},
                        {140, WindowKind::Static, "Status Messages", 5, 52, 90, 8, SS_TEXT},
                        {150, WindowKind::ListBox, "", 6, 65, 217, 27, LS_HORZSCROLL},
                        {151, WindowKind::Static, "Error Messages", 8, 95, 80, 8, SS_TEXT},
                        {112, WindowKind::Static, "A  scan will begin in 0 hours and 30 minutes", 7,
                         108, 212, 8, SS_TEXT},
                        {0xFFFF, WindowKind::Static, "Extension:", 4, 121, 46, 8, SS_TEXT},
                        {120, WindowKind::ComboBox, "EXT", 52, 103, 43, 28, CBS_DROPDOWN},
                        {130, WindowKind::Button, "Add/Del", 111, 119, 42, 13, tab},
                        {103, WindowKind::Button, "~Start", 233, 109, 44, 12, tab},
                        {104, WindowKind::Button, "~Cancel", 233, 95, 44, 12, WS_DISABLED},
                        {105, WindowKind::Button, "~Exit", 233, 81, 44, 12, tab},
                        {110, WindowKind::Button, "~Options", 233, 68, 44, 12, tab},
                        {119, WindowKind::Button, "~Help", 233, 54, 44, 12, BS_HELP},
                        {0xFFFF, WindowKind::Static, "", 228, 0, 2, 115, SS_FGNDRECT},
                    });
    // The table proves that the WS_DISABLED bit is there; this proves that the enabled state which
    // callers query follows from it.
    EXPECT_FALSE(WinIsWindowEnabled(item(dialog, 104)));
}

// Each control here has an id of its own, so the texts are pure checks. Heights count upward from
// the bottom edge: the OK, Cancel and Help buttons at y 8 form the lowest row, and the check boxes
// at 95, 82, 69, 57 and 45 run from top to bottom.
TEST_F(TemplateTest, OptionsDialogHasEveryControlAsLaidOut) {
    const HWND dialog = load_shown(100);
    expect_frame(dialog, "Set Options", 29, 60, 300, 121);
    expect_controls(
        dialog,
        {
            {107, WindowKind::Static, "Press OK to save these options", 33, 108, 120, 8, SS_TEXT},
            {301, WindowKind::Button, "Replace CRC value", 33, 95, 102, 10, BS_AUTOCHECKBOX},
            {302, WindowKind::Button, "Start Scan on Pgm start", 33, 82, 119, 10, BS_AUTOCHECKBOX},
            {303, WindowKind::Button, "End Pgm on Scan end", 33, 69, 111, 10, BS_AUTOCHECKBOX},
            {304, WindowKind::Button, "Produce Report", 33, 57, 96, 10, BS_AUTOCHECKBOX},
            {308, WindowKind::Button, "Append to File", 33, 45, 96, 10, BS_AUTOCHECKBOX},
            {106, WindowKind::Static, "Report Filename:", 33, 31, 64, 8, SS_TEXT},
            {305, WindowKind::EntryField, "FILEWARD.RPT", 114, 32, 87, 8,
             ES_AUTOSCROLL | ES_MARGIN},
            {316, WindowKind::Button, "Enable Timer", 199, 95, 74, 10, BS_AUTOCHECKBOX},
            {256, WindowKind::Static, "Hours:", 197, 82, 24, 8, SS_TEXT},
            {315, WindowKind::EntryField, "", 238, 83, 21, 8, ES_MARGIN},
            {257, WindowKind::Static, "Minutes:", 196, 69, 32, 8, SS_TEXT},
            {311, WindowKind::EntryField, "", 238, 69, 39, 8, ES_MARGIN},
            {320, WindowKind::Button, "OK", 60, 8, 38, 13, BS_PUSHBUTTON},
            {2, WindowKind::Button, "Cancel", 120, 8, 38, 13, BS_PUSHBUTTON},
            {258, WindowKind::Button, "Help", 180, 8, 38, 13, BS_HELP},
        });
}

TEST_F(TemplateTest, AboutBoxHasDefaultButtonCentredTextAndIcon) {
    const HWND dialog = load_shown(200);
    expect_frame(dialog, "About Fileward", 45, 74, 191, 78);
    // The icon's text is "1", the number of the pointer it shows, and that text is also what
    // separates it from the other control without an id.
    expect_controls(dialog, {
                                {1, WindowKind::Button, "~OK", 72, 9, 46, 13, BS_DEFAULT},
                                {0xFFFF, WindowKind::Static, "Fileward v1.0", 40, 63, 111, 8,
                                 SS_TEXT | DT_CENTER},
                                {0xFFFF, WindowKind::Static, "1", 80, 39, 16, 16, SS_ICON},
                            });
    for (HWND child : winmodel::find_window(dialog)->children) {
        // state_of gives null for the button, which skips it, and the mask strips style bits such
        // as DT_CENTER before the kind is compared. The loop passes when no child qualifies, so it
        // leans on the SS_ICON row above to demand that control.
        if (const auto* s = winmodel::state_of<winmodel::StaticState>(child);
            s && (winmodel::find_window(child)->style & SS_KIND_MASK) == SS_ICON) {
            EXPECT_NE(s->icon, 0u) << "pointer 1 is loaded for the icon";
        }
    }
}

// Plain TEST, without the fixture: the reader works on a string and needs no window services.
TEST(TemplateReader, MalformedTemplatesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no DIALOG line"},
        {"PUSHBUTTON 1 0 0 10 10 \"x\"\n", "line 1: the first window is not DIALOG"},
        {"DIALOG 1 0 0 10 10 \"t\"\nPUSHBUTTON 2 0 0 10 \"x\"\n", "line 2: expected"},
        {"DIALOG 1 0 0 10 10 \"t\nPUSHBUTTON 2 0 0 10 10 \"x\"\n", "line 1: expected"},
        {"DIALOG 1 0 0 10 10 \"t\"\n# note\nBUTTON 2 0 0 10 10 \"x\"\n", "line 3: bad control"},
        {"DIALOG 1 0 0 10 10 \"t\"\nPUSHBUTTON 2 0 0 10 10 \"x\" BS_BOLD\n",
         "line 2: unknown style BS_BOLD"},
        {"DIALOG 70000 0 0 10 10 \"t\"\n", "line 1: number out of range"},
        {"DIALOG 1 0 0 -4 10 \"t\"\n", "line 1: number out of range"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that no message or control left by one case can satisfy the
        // next.
        winmodel::DialogTemplate dialog;
        std::string error;
        EXPECT_FALSE(winmodel::parse_dialog_template(c.text, dialog, error)) << c.text;
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << c.text;
    }
}

TEST(TemplateReader, QuotedTextKeepsEscapedQuoteAndBackslash) {
    winmodel::DialogTemplate dialog;
    std::string error;
    ASSERT_TRUE(winmodel::parse_dialog_template(
        "DIALOG 7 1 2 3 4 \"say \\\"hi\\\" \\\\ now\"\r\nTEXT -1 0 0 1 1 \"\"\n", dialog, error))
        << error;
    EXPECT_EQ(dialog.title, "say \"hi\" \\ now");
    // Must be an ASSERT, since the next line indexes the first control. Its id -1 is kept in 16
    // bits as 0xFFFF, the value the layout tables use.
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].id, 0xFFFF);
}

TEST_F(TemplateTest, UnknownTemplateOrModuleLoadsNothing) {
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 999, nullptr), 0u);
    // Template 1 does exist in module 0, so here the unknown module 5 is the sole reason for the
    // failure.
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 5, 1, nullptr), 0u);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 999, nullptr), DID_ERROR);
    // The procedure records WM_INITDLG when it gets one, so an empty list shows that no dialog got
    // as far as being initialised.
    EXPECT_TRUE(recorded().empty());
}

}  // namespace
}  // namespace window_test

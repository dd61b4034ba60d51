// SPDX-License-Identifier: MIT
// Message boxes: modal until answered, answered by the responder by caption or with the default
// button, and no input reaches the dialogs while one is open.
#include "platform/window/message_box.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using MessageBoxTest = WindowTest;

TEST_F(MessageBoxTest, ResponderAnswersByCaptionInOrderAndRecords) {
    responder.answer("Confirm Deletion", MBID_NO);
    responder.answer("Confirm Deletion", MBID_YES);
    const ULONG yes_no = MB_YESNO | MB_ICONQUESTION;
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Sure?", "Confirm Deletion", 0, yes_no), MBID_NO);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Sure?", "Confirm Deletion", 0, yes_no), MBID_YES);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Sure?", "Confirm Deletion", 0, yes_no), MBID_YES)
        << "no answers left: the default button";
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Extension added", " ", 0, MB_OK | MB_INFORMATION),
              MBID_OK);
    ASSERT_EQ(responder.records().size(), 4u);
    EXPECT_EQ(responder.records()[3].caption, " ");
    EXPECT_EQ(responder.records()[3].text, "Extension added");
    EXPECT_EQ(responder.records()[3].style, 0x0030u);
}

TEST(MessageBoxButtons, DefaultButtonFollowsStyle) {
    struct Case {
        ULONG style;
        USHORT expected;
    } cases[] = {
        {MB_OK | MB_ERROR, MBID_OK},
        {MB_YESNO | MB_ICONQUESTION, MBID_YES},
        {MB_YESNO | MB_DEFBUTTON2, MBID_NO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, MBID_CANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, MBID_OK},  // no third button: the first
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, MBID_RETRY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(winmodel::default_button(c.style), c.expected) << std::hex << c.style;
    }
}

// A responder answer the box has no button for must not close the box with a foreign result.
TEST_F(MessageBoxTest, AnswerOutsideTheButtonSetIsRefused) {
    bool refused = false;
    view.queue_input([&] { refused = !winmodel::answer_message_box(MBID_YES); });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "text", "caption", 0, MB_OK), MBID_OK);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(winmodel::answer_message_box(MBID_OK)) << "no box is open";
}

TEST_F(MessageBoxTest, DialogTakesNoInputWhileBoxIsOpen) {
    const HWND dialog = load_shown(1);
    bool clicked = true;
    view.queue_input([&] { clicked = winmodel::click_button(item(dialog, 103)); });
    WinMessageBox(HWND_DESKTOP, dialog, "text", "caption", 0, MB_OK);
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(winmodel::click_button(item(dialog, 103))) << "closed box: input again";
}

TEST_F(MessageBoxTest, NullTextOrCaptionIsAnError) {
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, nullptr, "caption", 0, MB_OK), MBID_ERROR);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "text", nullptr, 0, MB_OK), MBID_ERROR);
    EXPECT_TRUE(responder.records().empty());
}

// Unattended: the box is written to standard error and takes its default button.
TEST_F(MessageBoxTest, WithoutResponderBoxGoesToStandardErrorWithDefaultButton) {
    view.set_responder(nullptr);
    testing::internal::CaptureStderr();
    const USHORT answer = WinMessageBox(HWND_DESKTOP, 0, "Do you really want to exit?",
                                        "Exiting Fileward", 0, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Exiting Fileward: Do you really want to exit?\n");
    EXPECT_EQ(answer, MBID_YES);
}

// A box opened by a posted message while another box is open is answered first.
TEST_F(MessageBoxTest, NestedBoxFromPostedMessageClosesInnermostFirst) {
    const HWND dialog = load_shown(1);
    std::vector<std::string> order;
    reaction() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_USER) {
            WinMessageBox(HWND_DESKTOP, dialog, "inner", "inner", 0, MB_OK);
            order.push_back("inner closed");
        }
        return true;
    };
    WinPostMsg(dialog, WM_USER, MPVOID, MPVOID);
    WinMessageBox(HWND_DESKTOP, dialog, "outer", "outer", 0, MB_OK);
    order.push_back("outer closed");
    EXPECT_EQ(order, (Lines{"inner closed", "outer closed"}));
    ASSERT_EQ(responder.records().size(), 2u);
    EXPECT_EQ(responder.records()[0].caption, "inner");
}

}  // namespace
}  // namespace window_test

// SPDX-License-Identifier: MIT
// Message boxes: WinMessageBox runs a modal loop until the view (or a test) answers the box with
// answer_message_box. Posted messages and timers of every window go on meanwhile.
//
// Threads: main thread only.
#include "platform/window/message_box.h"

#include <vector>

#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/view.h"
#include "platform/window/win_api.h"

namespace winmodel {
namespace {

// The buttons of each MB_* button set, left to right.
std::vector<USHORT> buttons_of(ULONG style) {
    switch (style & MB_BUTTON_MASK) {
        case MB_OKCANCEL:
            return {MBID_OK, MBID_CANCEL};
        case MB_RETRYCANCEL:
            return {MBID_RETRY, MBID_CANCEL};
        case MB_ABORTRETRYIGNORE:
            return {MBID_ABORT, MBID_RETRY, MBID_IGNORE};
        case MB_YESNO:
            return {MBID_YES, MBID_NO};
        case MB_YESNOCANCEL:
            return {MBID_YES, MBID_NO, MBID_CANCEL};
        case MB_CANCEL:
            return {MBID_CANCEL};
        case MB_ENTER:
            return {MBID_ENTER};
        default:
            return {MBID_OK};
    }
}

}  // namespace

USHORT default_button(ULONG style) {
    const std::vector<USHORT> buttons = buttons_of(style);
    const size_t which = (style & MB_DEFBUTTON_MASK) >> 8;
    return which < buttons.size() ? buttons[which] : buttons.front();
}

bool is_button_of(ULONG style, USHORT answer) {
    for (USHORT b : buttons_of(style)) {
        if (b == answer) {
            return true;
        }
    }
    return false;
}

}  // namespace winmodel

using namespace winmodel;

USHORT WinMessageBox(HWND, HWND owner, const char* text, const char* caption, USHORT, ULONG style) {
    Model* m = model();
    if (m == nullptr || text == nullptr || caption == nullptr || m->core.quit_posted()) {
        return MBID_ERROR;
    }
    const MessageBoxRequest box{m->next_box_serial++, owner, caption, text, style};
    m->open_boxes.push_back(box);
    m->view.message_box_opened(box);
    m->core.run_until([m, serial = box.serial] {
        return m->box_answers.count(serial) != 0 || m->core.quit_posted();
    });
    USHORT answer = MBID_ERROR;  // WM_QUIT ended it unanswered
    if (const auto answered = m->box_answers.find(box.serial); answered != m->box_answers.end()) {
        answer = answered->second;
        m->box_answers.erase(answered);
    } else {
        std::erase_if(m->open_boxes,
                      [&box](const MessageBoxRequest& open) { return open.serial == box.serial; });
    }
    m->view.message_box_closed(box, answer);
    return answer;
}

namespace winmodel {

bool answer_message_box(USHORT answer) {
    Model* m = model();
    if (m == nullptr || m->open_boxes.empty() ||
        !is_button_of(m->open_boxes.back().style, answer)) {
        return false;
    }
    m->box_answers[m->open_boxes.back().serial] = answer;
    m->open_boxes.pop_back();
    return true;
}

}  // namespace winmodel

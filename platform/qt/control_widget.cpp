// SPDX-License-Identifier: MIT
// What every control widget shows alike, and the choice of widget per kind (see
// control_widget.h).
//
// Threads: main thread only.
#include "platform/qt/control_widget.h"

#include <QPalette>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/qt/client_area.h"
#include "platform/qt/colour_contrast.h"
#include "platform/qt/view_texts.h"
#include "platform/window/win_styles.h"

namespace qtview {

// Chooses a widget for a model window and carries the window's state over to it.
// make_control_widget selects a factory by kind; apply then transfers state, position, enabling,
// visibility, colours and accessible name, and can be repeated as the window changes. Colours come
// from the window's presentation parameters and are adapted when the parent's palette is dark. A
// name comes from the control's own text or, through label_of, from the nearest label among its
// siblings.
std::unique_ptr<ControlWidget> make_simple_control(const winmodel::Window& window, QWidget* parent,
                                                   ViewContext& context);
std::unique_ptr<ControlWidget> make_list_control(const winmodel::Window& window, QWidget* parent,
                                                 ViewContext& context);

namespace {

// A presentation colour: 4 bytes holding 0x00RRGGBB in the machine's order.
bool colour_of(const winmodel::Window& window, ULONG id, QColor& colour) {
    const auto it = window.pres_params.find(id);
    // A value of another size is treated like a missing one, and colour is then left as it was.
    if (it == window.pres_params.end() || it->second.size() != sizeof(uint32_t)) {
        return false;
    }
    uint32_t rgb = 0;
    // Copied bytewise because the stored bytes need not be aligned for a uint32_t.
    std::memcpy(&rgb, it->second.data(), sizeof rgb);
    colour = QColor::fromRgb(rgb & 0xFFFFFF);
    return true;
}

// The control's presentation colours. Under a dark palette a control keeps the palette's
// background and gets its own text colour made readable there, so a red-on-white list becomes a
// readable red on the dark background instead of a white patch.
// White or black, whichever reads better on background.
QColor text_on(const QColor& background) {
    // A tie goes to white. On pure yellow, white reaches about 1.07 and black about 19.6, so black
    // is chosen.
    return contrast_ratio(Qt::white, background) >= contrast_ratio(Qt::black, background)
               ? QColor(Qt::white)
               : QColor(Qt::black);
}

void apply_colours_on_dark(const winmodel::Window& window, QPalette& palette) {
    QColor colour;
    if (colour_of(window, PP_FOREGROUNDCOLOR, colour)) {
        // Base serves as the reference background for all three text roles, so they end up with
        // one common colour.
        const QColor readable = readable_on(colour, palette.color(QPalette::Base), readable_ratio);
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(role, readable);
        }
    }
    if (colour_of(window, PP_HILITEBACKGROUNDCOLOR, colour)) {
        palette.setColor(QPalette::Highlight, colour);
        // The text is computed from the highlight itself; the window's own highlight text colour
        // is not consulted on this path.
        palette.setColor(QPalette::HighlightedText, text_on(colour));
    }
}

void apply_colours(const winmodel::Window& window, QWidget& widget) {
    // Starts from the parent's palette, not the widget's present one, so a colour parameter that
    // has gone while others remain falls back to the parent's colour instead of lingering from an
    // earlier call.
    QPalette palette = widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
    if (is_dark(palette)) {
        apply_colours_on_dark(window, palette);
        widget.setPalette(palette);
        return;
    }
    QColor colour;
    if (colour_of(window, PP_FOREGROUNDCOLOR, colour)) {
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(role, colour);
        }
    }
    if (colour_of(window, PP_BACKGROUNDCOLOR, colour)) {
        palette.setColor(QPalette::Base, colour);
        // Both roles are set because some widgets paint their background from Base and others from
        // Window.
        palette.setColor(QPalette::Window, colour);
    }
    if (colour_of(window, PP_HILITEBACKGROUNDCOLOR, colour)) {
        palette.setColor(QPalette::Highlight, colour);
    }
    if (colour_of(window, PP_HILITEFOREGROUNDCOLOR, colour)) {
        // An explicit highlight text colour wins. With just a highlight background given, the
        // branch below picks white or black, since the inherited text colour might not show on it.
        palette.setColor(QPalette::HighlightedText, colour);
    } else if (colour_of(window, PP_HILITEBACKGROUNDCOLOR, colour)) {
        palette.setColor(QPalette::HighlightedText, text_on(colour));
    }
    widget.setPalette(palette);
}

// The lists that scroll sideways (the status and error lists) take the extra room of a larger
// window.
bool stretches(const winmodel::Window& window) {
    return window.kind() == winmodel::WindowKind::ListBox && (window.style & LS_HORZSCROLL);
}

bool is_block(const winmodel::Window& window) {
    using winmodel::WindowKind;
    // Statics of any kind other than plain text count as blocks, along with list boxes.
    return window.kind() == WindowKind::ListBox ||
           (window.kind() == WindowKind::Static && (window.style & SS_KIND_MASK) != SS_TEXT);
}

bool has_own_text(const winmodel::Window& window) {
    using winmodel::WindowKind;
    // These kinds show their own text, so label_of does not search for a label for them and
    // accessible_name reads the text directly.
    return window.kind() == WindowKind::Button || window.kind() == WindowKind::Static;
}

bool is_label(const winmodel::Window& window) {
    // A static without text is passed over, as it would give the control an empty name.
    return window.kind() == winmodel::WindowKind::Static &&
           (window.style & SS_KIND_MASK) == SS_TEXT && !window.text.empty();
}

// How far the label candidate is from the control, in dialog units, when it sits above the
// control (overlapping it horizontally) or to its left (overlapping it vertically); otherwise
// nothing.
std::optional<LONG> label_distance(const winmodel::Window& label, const winmodel::Window& control) {
    // The comparisons are strict, so rectangles that merely touch at an edge do not overlap.
    const bool overlaps_x = label.x < control.x + control.cx && control.x < label.x + label.cx;
    const bool overlaps_y = label.y < control.y + control.cy && control.y < label.y + label.cy;
    // Here y grows upwards, so a label above has the larger y. For a control at y 20 with height
    // 10 and a label at y 32, the distance is 32 - 30 = 2.
    if (overlaps_x && label.y >= control.y + control.cy) {
        return label.y - (control.y + control.cy);
    }
    // Measured from the label's right edge: a label at x 4 with width 30 beside a control at x 40
    // is 6 units away.
    if (overlaps_y && label.x + label.cx <= control.x) {
        return control.x - (label.x + label.cx);
    }
    return std::nullopt;
}

}  // namespace

ControlWidget::ControlWidget(HWND handle, QWidget* widget) : handle_(handle), widget_(widget) {}

ControlWidget::~ControlWidget() {
    // Deleting null does nothing, so this also holds when widget_ is already null, the case apply
    // checks for.
    delete widget_.data();
}

void ControlWidget::apply(const winmodel::Window& window, LONG parent_cy,
                          const DialogUnits& units) {
    if (widget_ == nullptr) {
        return;
    }
    apply_state(window);
    const QRect rect = place(units.rect(window.x, window.y, window.cx, window.cy, parent_cy));
    // Inside a ClientArea the rectangle is handed to the layout, which may stretch it; geometry
    // set directly would be overwritten at the next layout. Under another parent the rectangle is
    // used as it is.
    if (auto* client = qobject_cast<ClientArea*>(widget_->parentWidget())) {
        client->place(widget_, rect, stretches(window), is_block(window));
    } else {
        widget_->setGeometry(rect);
    }
    widget_->setEnabled(!(window.style & WS_DISABLED));
    widget_->setVisible((window.style & WS_VISIBLE) != 0);
    // Without presentation parameters the widget keeps the palette it has.
    if (!window.pres_params.empty()) {
        apply_colours(window, *widget_);
    }
    // Worked out again on each call, so a label whose text has changed is picked up the next time
    // its control is applied.
    widget_->setAccessibleName(accessible_name(window));
}

std::unique_ptr<ControlWidget> make_control_widget(const winmodel::Window& window, QWidget* parent,
                                                   ViewContext& context) {
    using winmodel::WindowKind;
    switch (window.kind()) {
        case WindowKind::ListBox:
        case WindowKind::ComboBox:
            return make_list_control(window, parent, context);
        case WindowKind::EntryField:
        case WindowKind::Button:
        case WindowKind::Static:
            return make_simple_control(window, parent, context);
        default:
            // Other kinds get no widget, so the caller must be ready for null.
            return nullptr;
    }
}

QString mnemonic_text(const std::string& text) {
    QString out;
    const QString source = QString::fromStdString(text);
    for (QChar c : source) {
        // The tilde marks the mnemonic in the source text and the ampersand does so in Qt, so a
        // literal ampersand has to be doubled: "~Save R&D" becomes "&Save R&&D".
        if (c == u'~') {
            out += u'&';
        } else if (c == u'&') {
            out += u"&&";
        } else {
            out += c;
        }
    }
    return out;
}

QString plain_text(const std::string& text) {
    QString out = QString::fromStdString(text);
    // For text that is read out and not drawn, the mark is dropped: "~Hours:" becomes "Hours:".
    out.remove(u'~');
    return out;
}

const winmodel::Window* label_of(const winmodel::Window& control) {
    if (has_own_text(control)) {
        return nullptr;
    }
    const winmodel::Window* parent = winmodel::find_window(control.parent);
    if (parent == nullptr) {
        return nullptr;
    }
    const winmodel::Window* best = nullptr;
    // Starts at the largest value so that an ordinary distance beats it. The strict comparison
    // below means that of two equally near labels the earlier one in the parent's child list is
    // kept.
    LONG best_distance = std::numeric_limits<LONG>::max();
    for (HWND sibling : parent->children) {
        const winmodel::Window* candidate = winmodel::find_window(sibling);
        // A sibling handle that no longer resolves to a window is skipped, as is one that is not a
        // text label.
        if (candidate == nullptr || !is_label(*candidate)) {
            continue;
        }
        if (const auto distance = label_distance(*candidate, control);
            distance && *distance < best_distance) {
            best = candidate;
            best_distance = *distance;
        }
    }
    return best;
}

QString accessible_name(const winmodel::Window& control) {
    if (has_own_text(control)) {
        return plain_text(control.text);
    }
    const winmodel::Window* label = label_of(control);
    // Reached when the parent cannot be found or no label lies above or to the left of the
    // control.
    if (label == nullptr) {
        return unlabelled_name(control);
    }
    // Read out as a name: "Hours:" is "Hours".
    QString name = plain_text(label->text).trimmed();
    // A loop, so several colons at the end all go: "Hours::" also becomes "Hours".
    while (name.endsWith(u':')) {
        name.chop(1);
    }
    return name;
}

}  // namespace qtview

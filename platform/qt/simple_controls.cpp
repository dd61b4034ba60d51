// SPDX-License-Identifier: MIT
// The widgets of the controls without items: push buttons, check boxes, entry fields and static
// controls (text, filled rectangle, icon).
//
// Threads: main thread only.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/control_widget.h"
#include "platform/qt/pointer_icons.h"
#include "platform/qt/view_texts.h"
#include "platform/window/input.h"
#include "platform/window/win_styles.h"

namespace qtview {
namespace {

// A control on a widget of type W, which its kind reaches typed through typed_widget(): the base
// holds the one pointer to it (null once Qt deleted it with its dialog, when nothing is applied).
template <typename W>
class ControlOn : public ControlWidget {
  public:
    ControlOn(const winmodel::Window& window, W* widget) : ControlWidget(window.handle, widget) {}

  protected:
    W* typed_widget() const { return static_cast<W*>(widget()); }
};

class PushButtonControl : public ControlOn<QPushButton> {
  public:
    PushButtonControl(const winmodel::Window& window, QPushButton* button, ViewContext& context)
        : ControlOn(window, button) {
        // Enter presses the default button, or the push button that has the focus.
        button->setAutoDefault(true);
        button->setDefault((window.style & BS_DEFAULT) != 0);
        QObject::connect(button, &QPushButton::clicked, [&context, h = window.handle] {
            context.queue_input([h] { winmodel::click_button(h); });
        });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        typed_widget()->setText(shown_text(window.text));
    }
};

class CheckBoxControl : public ControlOn<QCheckBox> {
  public:
    CheckBoxControl(const winmodel::Window& window, QCheckBox* box, ViewContext& context)
        : ControlOn(window, box) {
        // Qt has flipped the box already; the model's state is shown again after the toggle, so
        // a toggle the model refused flips back.
        QObject::connect(box, &QCheckBox::clicked, [&context, h = window.handle] {
            context.queue_input([h] { winmodel::toggle_check_box(h); });
            context.mark_dirty(h);
        });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        typed_widget()->setText(shown_text(window.text));
        typed_widget()->setChecked(std::get<winmodel::ButtonState>(window.state).checked != 0);
    }
};

class EntryFieldControl : public ControlOn<QLineEdit> {
  public:
    EntryFieldControl(const winmodel::Window& window, QLineEdit* edit, ViewContext& context)
        : ControlOn(window, edit), context_(context) {
        QObject::connect(
            edit, &QLineEdit::textEdited, [&context, h = window.handle](const QString& text) {
                context.queue_input(
                    [h, typed = text.toStdString()] { winmodel::type_text(h, typed.c_str()); });
                context.mark_dirty(h);
            });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        typed_widget()->setMaxLength(
            std::max<int>(1, std::get<winmodel::EntryFieldState>(window.state).text_limit));
        const QString text = QString::fromStdString(window.text);
        if (typed_widget()->text() != text) {
            typed_widget()->setText(text);
        }
    }
    // Centred on its row, wide enough for its text (control_metrics.h).
    QRect place(const QRect& rect) const override {
        const ControlMetrics& metrics = context_.metrics();
        const QSize size =
            entry_size(rect.size(), metrics.edit_extra, metrics.edit_hint_height,
                       metrics.line_height, context_.units().y_px(entry_slack_units),
                       entry_text_width(typed_widget()->fontMetrics(), {typed_widget()->text()},
                                        typed_widget()->maxLength()));
        return QRect(rect.x(), rect.center().y() - size.height() / 2, size.width(), size.height());
    }

  private:
    ViewContext& context_;
};

class StaticTextControl : public ControlOn<QLabel> {
  public:
    StaticTextControl(const winmodel::Window& window, QLabel* label) : ControlOn(window, label) {
        label->setTextFormat(Qt::PlainText);
        const Qt::Alignment horizontal =
            (window.style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        label->setAlignment(horizontal | Qt::AlignVCenter);
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        // The mnemonic of a label moves the focus to its control, so only a label with one shows
        // it.
        typed_widget()->setText(typed_widget()->buddy() != nullptr ? shown_text(window.text)
                                                                   : plain_text(window.text));
    }
    // Templates size texts at four dialog units a character; a font with wider letters would cut
    // the end off, so a left-aligned text grows to the right to its full width.
    QRect place(const QRect& rect) const override {
        if (typed_widget()->alignment() & Qt::AlignHCenter) {
            return rect;
        }
        return QRect(
            rect.topLeft(),
            QSize(std::max(rect.width(), typed_widget()->sizeHint().width()), rect.height()));
    }
};

// Filled with the foreground colour of the dialog (its text colour).
class FilledRectControl : public ControlOn<QFrame> {
  public:
    FilledRectControl(const winmodel::Window& window, QFrame* frame) : ControlOn(window, frame) {
        frame->setAutoFillBackground(true);
    }

  protected:
    void apply_state(const winmodel::Window&) override {
        QPalette palette = typed_widget()->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
        typed_widget()->setPalette(palette);
    }
};

class StaticIconControl : public ControlOn<QLabel> {
  public:
    StaticIconControl(const winmodel::Window& window, QLabel* label) : ControlOn(window, label) {
        label->setAlignment(Qt::AlignCenter);
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        const HPOINTER icon = std::get<winmodel::StaticState>(window.state).icon;
        typed_widget()->setPixmap(pointer_pixmap(icon));
    }
};

}  // namespace

std::unique_ptr<ControlWidget> make_simple_control(const winmodel::Window& window, QWidget* parent,
                                                   ViewContext& context) {
    std::unique_ptr<ControlWidget> control;
    if (window.kind() == winmodel::WindowKind::EntryField) {
        control = std::make_unique<EntryFieldControl>(window, new QLineEdit(parent), context);
    } else if (window.kind() == winmodel::WindowKind::Button) {
        const ULONG kind = window.style & BS_KIND_MASK;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
            control = std::make_unique<CheckBoxControl>(window, new QCheckBox(parent), context);
        } else {
            control = std::make_unique<PushButtonControl>(window, new QPushButton(parent), context);
        }
    } else {
        switch (window.style & SS_KIND_MASK) {
            case SS_FGNDRECT:
                control = std::make_unique<FilledRectControl>(window, new QFrame(parent));
                break;
            case SS_ICON:
                control = std::make_unique<StaticIconControl>(window, new QLabel(parent));
                break;
            default:
                control = std::make_unique<StaticTextControl>(window, new QLabel(parent));
                break;
        }
    }
    control->widget()->setFocusPolicy((window.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    return control;
}

}  // namespace qtview

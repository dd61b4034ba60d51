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

class PushButtonControl : public ControlWidget {
  public:
    PushButtonControl(const winmodel::Window& window, QPushButton* button, ViewContext& context)
        : ControlWidget(window.handle, button), button_(button) {
        // Enter presses the default button, or the push button that has the focus.
        button->setAutoDefault(true);
        button->setDefault((window.style & BS_DEFAULT) != 0);
        QObject::connect(button, &QPushButton::clicked, [&context, h = window.handle] {
            context.queue_input([h] { winmodel::click_button(h); });
        });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        button_->setText(shown_text(window.text));
    }

  private:
    QPushButton* button_;
};

class CheckBoxControl : public ControlWidget {
  public:
    CheckBoxControl(const winmodel::Window& window, QCheckBox* box, ViewContext& context)
        : ControlWidget(window.handle, box), box_(box) {
        // Qt has flipped the box already; the model's state is shown again after the toggle, so
        // a toggle the model refused flips back.
        QObject::connect(box, &QCheckBox::clicked, [&context, h = window.handle] {
            context.queue_input([h] { winmodel::toggle_check_box(h); });
            context.mark_dirty(h);
        });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        box_->setText(shown_text(window.text));
        box_->setChecked(std::get<winmodel::ButtonState>(window.state).checked != 0);
    }

  private:
    QCheckBox* box_;
};

class EntryFieldControl : public ControlWidget {
  public:
    EntryFieldControl(const winmodel::Window& window, QLineEdit* edit, ViewContext& context)
        : ControlWidget(window.handle, edit), edit_(edit), context_(context) {
        QObject::connect(
            edit, &QLineEdit::textEdited, [&context, h = window.handle](const QString& text) {
                context.queue_input(
                    [h, typed = text.toStdString()] { winmodel::type_text(h, typed.c_str()); });
                context.mark_dirty(h);
            });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        edit_->setMaxLength(
            std::max<int>(1, std::get<winmodel::EntryFieldState>(window.state).text_limit));
        const QString text = QString::fromStdString(window.text);
        if (edit_->text() != text) {
            edit_->setText(text);
        }
    }
    // Centred on its row, wide enough for its text (control_metrics.h).
    QRect place(const QRect& rect) const override {
        const ControlMetrics& metrics = context_.metrics();
        const QSize size =
            entry_size(rect.size(), metrics.edit_extra, metrics.edit_hint_height,
                       metrics.line_height, context_.units().y_px(entry_slack_units),
                       entry_text_width(edit_->fontMetrics(), {edit_->text()}, edit_->maxLength()));
        return QRect(rect.x(), rect.center().y() - size.height() / 2, size.width(), size.height());
    }

  private:
    QLineEdit* edit_;
    ViewContext& context_;
};

class StaticTextControl : public ControlWidget {
  public:
    StaticTextControl(const winmodel::Window& window, QLabel* label)
        : ControlWidget(window.handle, label), label_(label) {
        label->setTextFormat(Qt::PlainText);
        const Qt::Alignment horizontal =
            (window.style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        label->setAlignment(horizontal | Qt::AlignVCenter);
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        // The mnemonic of a label moves the focus to its control, so only a label with one shows
        // it.
        label_->setText(label_->buddy() != nullptr ? shown_text(window.text)
                                                   : plain_text(window.text));
    }
    // Templates size texts at four dialog units a character; a font with wider letters would cut
    // the end off, so a left-aligned text grows to the right to its full width.
    QRect place(const QRect& rect) const override {
        if (label_->alignment() & Qt::AlignHCenter) {
            return rect;
        }
        return QRect(rect.topLeft(),
                     QSize(std::max(rect.width(), label_->sizeHint().width()), rect.height()));
    }

  private:
    QLabel* label_;
};

// Filled with the foreground colour of the dialog (its text colour).
class FilledRectControl : public ControlWidget {
  public:
    FilledRectControl(const winmodel::Window& window, QFrame* frame)
        : ControlWidget(window.handle, frame), frame_(frame) {
        frame->setAutoFillBackground(true);
    }

  protected:
    void apply_state(const winmodel::Window&) override {
        QPalette palette = frame_->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
        frame_->setPalette(palette);
    }

  private:
    QFrame* frame_;
};

class StaticIconControl : public ControlWidget {
  public:
    StaticIconControl(const winmodel::Window& window, QLabel* label)
        : ControlWidget(window.handle, label), label_(label) {
        label->setAlignment(Qt::AlignCenter);
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        const HPOINTER icon = std::get<winmodel::StaticState>(window.state).icon;
        label_->setPixmap(pointer_pixmap(icon));
    }

  private:
    QLabel* label_;
};

}  // namespace

std::unique_ptr<ControlWidget> make_simple_control(const winmodel::Window& window, QWidget* parent,
                                                   ViewContext& context) {
    std::unique_ptr<ControlWidget> control;
    QWidget* widget = nullptr;
    if (window.kind() == winmodel::WindowKind::EntryField) {
        auto* edit = new QLineEdit(parent);
        control = std::make_unique<EntryFieldControl>(window, edit, context);
        widget = edit;
    } else if (window.kind() == winmodel::WindowKind::Button) {
        const ULONG kind = window.style & BS_KIND_MASK;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
            auto* box = new QCheckBox(parent);
            control = std::make_unique<CheckBoxControl>(window, box, context);
            widget = box;
        } else {
            auto* button = new QPushButton(parent);
            control = std::make_unique<PushButtonControl>(window, button, context);
            widget = button;
        }
    } else {
        switch (window.style & SS_KIND_MASK) {
            case SS_FGNDRECT: {
                auto* frame = new QFrame(parent);
                control = std::make_unique<FilledRectControl>(window, frame);
                widget = frame;
                break;
            }
            case SS_ICON: {
                auto* label = new QLabel(parent);
                control = std::make_unique<StaticIconControl>(window, label);
                widget = label;
                break;
            }
            default: {
                auto* label = new QLabel(parent);
                control = std::make_unique<StaticTextControl>(window, label);
                widget = label;
                break;
            }
        }
    }
    widget->setFocusPolicy((window.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    return control;
}

}  // namespace qtview

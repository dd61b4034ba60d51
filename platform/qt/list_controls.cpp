// SPDX-License-Identifier: MIT
// The widgets of the controls with items: list boxes (a model-based list view, so a list of tens
// of thousands of lines costs only its visible rows) and drop-down combo boxes. The user's
// selections become select_list_item input; the selection shown is the model's (a list of lines
// shows more: see ListBoxControl).
//
// Threads: main thread only.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/accessible_combo.h"
#include "platform/qt/control_widget.h"
#include "platform/qt/drive_list_actions.h"
#include "platform/qt/list_items_model.h"
#include "platform/qt/list_line_delegate.h"
#include "platform/qt/list_menu.h"
#include "platform/qt/view_texts.h"
#include "platform/window/input.h"
#include "platform/window/win_messages.h"
#include "platform/window/win_styles.h"

namespace qtview {
namespace {

// The row of the first selected item, or LIT_NONE.
int first_selected(const winmodel::ListItems& list) {
    const auto it = std::find(list.selected.begin(), list.selected.end(), true);
    return it == list.selected.end() ? LIT_NONE : static_cast<int>(it - list.selected.begin());
}

// A list box whose focused item is always in sight: when the focus comes in, or the list scrolls
// while it has the focus, an item out of sight gives the focus to the top row shown (the
// selection stays as it is).
//
// At a fractional scale (QT_SCALE_FACTOR 1.25, 1.5) the items' area, one pixel inside the frame,
// would be rounded over the frame's right and bottom lines; a pixel more inside keeps them whole.
class ListBoxView : public QListView {
  public:
    explicit ListBoxView(QWidget* parent) : QListView(parent) {
        const qreal ratio = qGuiApp->devicePixelRatio();
        if (ratio != std::floor(ratio)) {
            setViewportMargins(1, 1, 1, 1);
        }
    }

    void keep_current_visible() {
        if (model() == nullptr || model()->rowCount() == 0) {
            return;
        }
        const QModelIndex current = currentIndex();
        if (current.isValid() && viewport()->rect().intersects(visualRect(current))) {
            return;
        }
        QModelIndex top = indexAt(QPoint(0, 0));
        if (!top.isValid()) {
            top = model()->index(0, 0);
        }
        selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QListView::focusInEvent(event);
        keep_current_visible();
    }

    // Ctrl+C copies the selected lines (the focused one may be another), one a line.
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->matches(QKeySequence::Copy)) {
            QListView::keyPressEvent(event);
            return;
        }
        copy_selected_lines(*this);
        event->accept();
    }

    // The menu of a list of lines, at the row under the pointer or, from the keyboard, at the
    // focused row.
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!on_menu) {
            QListView::contextMenuEvent(event);
            return;
        }
        QModelIndex index = indexAt(event->pos());
        QPoint at = event->globalPos();
        if (event->reason() == QContextMenuEvent::Keyboard) {
            index = currentIndex();
            if (index.isValid()) {
                at = viewport()->mapToGlobal(visualRect(index).bottomLeft());
            }
        }
        on_menu(index.isValid() ? index.row() : -1, at);
        event->accept();
    }

  public:
    // Set for a list of lines: asked for its context menu with the row it is for (-1: none).
    std::function<void(int row, const QPoint& at)> on_menu;
};

// The user (de)selects row.
void queue_selection(ViewContext& context, HWND h, int row, bool select) {
    if (row < 0) {
        return;
    }
    const LONG index = row;
    context.queue_input([h, index, select] { winmodel::select_list_item(h, index, select); });
}

// A list box. A single-selection list of lines (one that scrolls sideways: the status and
// error lists) shows an extended selection (Shift, Ctrl, Ctrl+A) for copying, while the model
// keeps its one selected item as the program knows it (model_row_of_view). Every other list
// shows the model's selection as it is.
class ListBoxControl : public ControlWidget {
  public:
    ListBoxControl(const winmodel::Window& window, ListBoxView* view, ViewContext& context)
        : ControlWidget(window.handle, view),
          view_(view),
          model_(new ListItemsModel(std::get<winmodel::ListBoxState>(window.state).list, view)),
          multiple_((window.style & LS_MULTIPLESEL) != 0),
          extended_(!multiple_ && (window.style & LS_HORZSCROLL) != 0) {
        view->setModel(model_);
        view->setUniformItemSizes(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A click in a multiple-selection list toggles its item, as on the classic platform.
        view->setSelectionMode(multiple_   ? QAbstractItemView::MultiSelection
                               : extended_ ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
        const bool sideways = (window.style & LS_HORZSCROLL) != 0;
        view->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
        if (is_drive_list(window)) {
            model_->describe_with(drive_item_description);
            add_drive_list_actions(*view, window.handle, context);
        }
        if (sideways) {
            model_->measure_with(QFontMetricsF(view->font()));
            view->setItemDelegate(new ListLineDelegate(*model_, view));
        }
        if (extended_) {
            view->on_menu = [this, &context](int row, const QPoint& at) {
                ask_for_menu(context, row, at);
            };
        }
        selection_connection_ = QObject::connect(
            view->selectionModel(), &QItemSelectionModel::selectionChanged,
            [this, &context](const QItemSelection& selected, const QItemSelection& deselected) {
                on_user_selection(context, selected, deselected);
            });
    }

    // The widget outlives this part of the object while the base deletes it.
    ~ListBoxControl() override { QObject::disconnect(selection_connection_); }

  protected:
    void apply_state(const winmodel::Window& window) override {
        const winmodel::ListItems& list = std::get<winmodel::ListBoxState>(window.state).list;
        showing_model_ = true;
        model_->sync();
        show_selection(list);
        if (list.top != shown_top_ && !list.texts.empty()) {
            view_->scrollTo(model_->index(list.top), QAbstractItemView::PositionAtTop);
            if (view_->hasFocus()) {
                view_->keep_current_visible();
            }
        }
        shown_top_ = list.top;
        showing_model_ = false;
    }

  private:
    void on_user_selection(ViewContext& context, const QItemSelection& selected,
                           const QItemSelection& deselected) {
        if (showing_model_) {
            return;
        }
        const HWND h = handle();
        if (extended_) {
            choose_model_row(context);
            return;
        }
        for (const QModelIndex& index : selected.indexes()) {
            queue_selection(context, h, index.row(), true);
        }
        // In a single-selection list the item selected in its place does the deselecting.
        if (multiple_ || selected.isEmpty()) {
            for (const QModelIndex& index : deselected.indexes()) {
                queue_selection(context, h, index.row(), false);
            }
        }
        context.mark_dirty(h);
    }

    // The row the model is to have selected for the view's extended selection: the focused row
    // when it is selected, else the model's row while it stays selected, else the first.
    int model_row_of_view() const {
        const QItemSelectionModel* selection = view_->selectionModel();
        const QModelIndex current = view_->currentIndex();
        if (current.isValid() && selection->isSelected(current)) {
            return current.row();
        }
        if (expected_row_ != LIT_NONE && selection->isSelected(model_->index(expected_row_))) {
            return expected_row_;
        }
        int first = LIT_NONE;
        for (const QItemSelectionRange& range : selection->selection()) {
            if (first == LIT_NONE || range.top() < first) {
                first = range.top();
            }
        }
        return first;
    }

    // Gives the model the row of the view's extended selection, when it has another.
    void choose_model_row(ViewContext& context) {
        const HWND h = handle();
        const auto* state = winmodel::state_of<winmodel::ListBoxState>(h);
        const int now = state == nullptr ? LIT_NONE : first_selected(state->list);
        const int wanted = model_row_of_view();
        expected_row_ = wanted;
        if (wanted == now) {
            return;
        }
        ++*pending_;
        context.queue_input([h, now, wanted, pending = pending_] {
            --*pending;
            if (wanted == LIT_NONE) {
                winmodel::select_list_item(h, now, false);
            } else {
                winmodel::select_list_item(h, wanted, true);
            }
        });
        context.mark_dirty(h);
    }

    // The path of the row and the owner's command are the program's to say, so they are asked
    // from the model's loop; the menu opens once the answers are there.
    void ask_for_menu(ViewContext& context, int row, const QPoint& at) {
        const HWND h = handle();
        const QPointer<ListBoxView> view = view_;
        // The owner's command is sent from the model's loop too, when chosen.
        const std::function<void(USHORT)> choose = [&context, h](USHORT id) {
            context.queue_input([h, id] { send_list_command(h, id); });
        };
        context.queue_input([h, row, at, view, choose] {
            std::optional<std::string> path = item_path(h, row);
            std::optional<LISTCOMMAND> command = list_command(h);
            QMetaObject::invokeMethod(
                view.data(),
                [view, at, path = std::move(path), command = std::move(command), choose] {
                    if (view) {
                        open_list_menu(*view, at, path, command, choose);
                    }
                },
                Qt::QueuedConnection);
        });
    }

    void show_selection(const winmodel::ListItems& list) {
        QItemSelectionModel* selection = view_->selectionModel();
        if (multiple_) {
            for (size_t i = 0; i < list.selected.size(); ++i) {
                const QModelIndex index = model_->index(static_cast<int>(i));
                if (selection->isSelected(index) != list.selected[i]) {
                    selection->select(index, list.selected[i] ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect);
                }
            }
            return;
        }
        const int wanted = first_selected(list);
        if (extended_) {
            // The view's own selection stands while the user's change is on its way to the
            // model, and while the model has the row the view gave it and that row is still
            // selected (lines come and the list scrolls). Otherwise the model's row is shown
            // alone: the program chose it, the model refused the user's change, or the rows
            // were replaced.
            if (*pending_ > 0 ||
                (wanted == expected_row_ &&
                 (wanted == LIT_NONE || selection->isSelected(model_->index(wanted))))) {
                return;
            }
            expected_row_ = wanted;
            if (wanted == LIT_NONE) {
                selection->clearSelection();
            } else {
                selection->setCurrentIndex(model_->index(wanted),
                                           QItemSelectionModel::ClearAndSelect);
            }
            return;
        }
        const QModelIndexList now = selection->selectedIndexes();
        const bool same =
            wanted == LIT_NONE ? now.isEmpty() : now.size() == 1 && now.front().row() == wanted;
        if (!same) {
            if (wanted == LIT_NONE) {
                selection->clearSelection();
            } else {
                selection->select(model_->index(wanted), QItemSelectionModel::ClearAndSelect);
            }
        }
    }

    ListBoxView* view_;
    ListItemsModel* model_;  // owned by view_
    bool multiple_;
    bool extended_;  // a single-selection list of lines, shown with an extended selection
    QMetaObject::Connection selection_connection_;
    bool showing_model_ = false;  // the selection is being set from the model, not by the user
    LONG shown_top_ = 0;
    // The view's selection changes queued for the model and not yet run.
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
    // The row the model is to have selected, as the view last gave it or showed it.
    int expected_row_ = LIT_NONE;
};

// A drop-down combo box: the entry text is the window's text, the drop-down its items.
class ComboBoxControl : public ControlWidget {
  public:
    ComboBoxControl(const winmodel::Window& window, QComboBox* combo, ViewContext& context)
        : ControlWidget(window.handle, combo),
          combo_(combo),
          context_(context),
          model_(new ListItemsModel(std::get<winmodel::ComboBoxState>(window.state).list, combo)) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setModel(model_);
        const HWND h = window.handle;
        QObject::connect(
            combo->lineEdit(), &QLineEdit::textEdited, [&context, h](const QString& text) {
                context.queue_input(
                    [h, typed = text.toStdString()] { winmodel::type_text(h, typed.c_str()); });
                context.mark_dirty(h);
            });
        QObject::connect(combo, &QComboBox::activated, [&context, h](int index) {
            queue_selection(context, h, index, true);
            context.mark_dirty(h);
        });
    }

  protected:
    void apply_state(const winmodel::Window& window) override {
        const auto& state = std::get<winmodel::ComboBoxState>(window.state);
        const QSignalBlocker blocker(combo_);
        model_->sync();
        combo_->setCurrentIndex(first_selected(state.list));
        // Last, so the entry shows the model's text whatever the selection put there.
        combo_->lineEdit()->setMaxLength(std::max<int>(1, state.text_limit));
        const QString text = QString::fromStdString(window.text);
        if (combo_->currentText() != text) {
            combo_->setEditText(text);
        }
    }
    // The template's rectangle holds the drop-down too; the box sits at its top, on the row of
    // its entry, wide enough for its items (control_metrics.h).
    QRect place(const QRect& rect) const override {
        const ControlMetrics& metrics = context_.metrics();
        const DialogUnits& units = context_.units();
        QStringList texts{combo_->currentText()};
        for (int i = 0; i < combo_->count(); ++i) {
            texts << combo_->itemText(i);
        }
        const QSize size = entry_size(
            QSize(rect.width(), units.y_px(line_units)), metrics.combo_extra,
            metrics.combo_hint_height, metrics.line_height, units.y_px(entry_slack_units),
            entry_text_width(combo_->fontMetrics(), texts, combo_->lineEdit()->maxLength()));
        return QRect(rect.topLeft(), size);
    }

  private:
    QComboBox* combo_;
    ViewContext& context_;
    ListItemsModel* model_;  // owned by combo_
};

}  // namespace

std::unique_ptr<ControlWidget> make_list_control(const winmodel::Window& window, QWidget* parent,
                                                 ViewContext& context) {
    std::unique_ptr<ControlWidget> control;
    if (window.kind() == winmodel::WindowKind::ComboBox) {
        auto* combo = new QComboBox(parent);
        name_combo_by_its_label(*combo);
        control = std::make_unique<ComboBoxControl>(window, combo, context);
    } else {
        auto* view = new ListBoxView(parent);
        control = std::make_unique<ListBoxControl>(window, view, context);
    }
    control->widget()->setFocusPolicy((window.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    return control;
}

}  // namespace qtview

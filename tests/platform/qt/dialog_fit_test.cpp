// SPDX-License-Identifier: MIT
// Every dialog template of the program laid out under each installed style (Fusion, Windows,
// Adwaita): no control overlaps another or leaves its dialog, and every control's text fits the
// room its style leaves for text, measured with the font's metrics. The suite runs again at
// QT_SCALE_FACTOR 1.5 and 2.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <sstream>

#include "platform/qt/control_metrics.h"
#include "style_fixture.h"

namespace qt_test {
namespace {

// The dialog templates in app/resources (dialog_<id>.dlg), listed by the build.
constexpr USHORT dialog_ids[] = {FILEWARD_DIALOG_IDS};

std::string describe(const QRect& r) {
    std::ostringstream out;
    out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    return out.str();
}

QRect button_text_room(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault()) {
            option.features |= QStyleOptionButton::AutoDefaultButton;
        }
        if (push->isDefault()) {
            option.features |= QStyleOptionButton::DefaultButton;
        }
        return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    }
    return button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
}

// What a control shows as text and where it has room for it; false for a control without
// text (lists, rectangles, icons).
bool text_and_room(QWidget& widget, QStringList& texts, QRect& room) {
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        texts << combo->currentText();
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        room = qtview::line_edit_text_rect(*combo->lineEdit());
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        // An empty field still shows a line: a digit stands for it.
        texts << (edit->text().isEmpty() ? QStringLiteral("0") : edit->text());
        room = qtview::line_edit_text_rect(*edit);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        texts << button->text();
        room = button_text_room(*button);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(&widget); label && label->pixmap().isNull()) {
        texts << label->text();
        room = label->contentsRect();
        return true;
    }
    return false;
}

// Runs the dialog and, once it is on the screen, checks its controls.
class DialogFitTest : public StyledViewTest {
  protected:
    void check_dialog(USHORT id) {
        const HWND dialog = load(id);
        ASSERT_NE(dialog, 0u) << "template " << id;
        run(dialog, {[&] { return view->frame_widget(dialog)->isVisible(); },
                     [&] {
                         check_controls(id, dialog);
                         return true;
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
    }

  private:
    void check_controls(USHORT id, HWND dialog) {
        const QWidget* client = view->frame_widget(dialog)->client();
        struct Placed {
            USHORT id;
            QRect rect;
        };
        std::vector<Placed> placed;
        for (HWND child : winmodel::find_window(dialog)->children) {
            QWidget* widget = view->widget_of(child);
            if (widget == nullptr || !widget->isVisible()) {
                continue;
            }
            const USHORT control = winmodel::find_window(child)->id;
            const QRect rect = widget->geometry();
            EXPECT_TRUE(client->rect().contains(rect))
                << where(id, control) << describe(rect) << " leaves the client "
                << describe(client->rect());
            for (const Placed& other : placed) {
                EXPECT_FALSE(rect.intersects(other.rect))
                    << where(id, control) << describe(rect) << " overlaps control " << other.id
                    << " at " << describe(other.rect);
            }
            placed.push_back({control, rect});
            check_text(id, control, *widget);
        }
    }

    void check_text(USHORT id, USHORT control, QWidget& widget) {
        QStringList texts;
        QRect room;
        if (!text_and_room(widget, texts, room)) {
            return;
        }
        const QFontMetrics metrics(widget.font());
        for (const QString& text : texts) {
            const QSize size = metrics.size(Qt::TextShowMnemonic, text);
            EXPECT_TRUE(size.width() <= room.width() && size.height() <= room.height())
                << where(id, control) << "\"" << text.toStdString() << "\" needs " << size.width()
                << "x" << size.height() << ", has " << room.width() << "x" << room.height();
        }
    }

    std::string where(USHORT id, USHORT control) const {
        std::ostringstream out;
        out << GetParam() << ", scale " << qApp->devicePixelRatio() << ", dialog " << id
            << ", control " << control << ": ";
        return out.str();
    }
};

TEST_P(DialogFitTest, ControlsNeitherOverlapNorCutTheirText) {
    for (USHORT id : dialog_ids) {
        check_dialog(id);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, DialogFitTest, ::testing::ValuesIn(style_names), style_case_name);

}  // namespace
}  // namespace qt_test

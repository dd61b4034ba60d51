// SPDX-License-Identifier: MIT
// The accessible interface of a named combo box (see accessible_combo.h).
//
// Threads: main thread only.
#include "platform/qt/accessible_combo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace qtview {
namespace {

// Answers accessibility queries for combo boxes that carry a marking property.
// name_combo_by_its_label installs the factory and sets the mark; when Qt later asks for an
// interface, the factory tests the mark and returns a NamedComboBox, or null to leave the object
// to Qt's other factories. Whatever the class does not answer itself goes to QAccessibleWidget.
class NamedComboBox : public QAccessibleWidget {
  public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                // A box without an accessible name falls back to its current text, so name and
                // value are then the same.
                return combo()->accessibleName().isEmpty() ? combo()->currentText()
                                                           : combo()->accessibleName();
            case QAccessible::Value:
                return combo()->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.editable = combo()->isEditable();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction()} << QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Press opens the list as well, though actionNames adds just the show-menu action to the
        // base class's names.
        if (action == showMenuAction() || action == pressAction()) {
            combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    // The constructor accepts nothing but a QComboBox, which is why the unchecked cast holds.
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

constexpr const char* named_property = "fileward_named_combo";

QAccessibleInterface* named_combo_factory(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    // A property that was never set reads as an invalid QVariant, which converts to false, so
    // unmarked boxes are turned down here.
    if (combo == nullptr || !combo->property(named_property).toBool()) {
        return nullptr;
    }
    return new NamedComboBox(combo);
}

}  // namespace

void name_combo_by_its_label(QComboBox& combo) {
    // The initialiser of a static local runs on the first call and not again, so all marked boxes
    // share one installed factory.
    static const bool installed = [] {
        QAccessible::installFactory(named_combo_factory);
        return true;
    }();
    (void)installed;
    combo.setProperty(named_property, true);
}

}  // namespace qtview

// SPDX-License-Identifier: MIT
// The accessible interface of a named combo box. Qt on Linux gives an assistive technology the
// combo box's current text as its name and leaves the label to a relation, so the extension box
// was read as "EXE"; this interface names a combo box by its accessible name (the view's: its
// label's text) and keeps the current text as its value. Other combo boxes (the file dialog's)
// keep Qt's interface.
//
// Threads: main thread only.
#pragma once

class QComboBox;

namespace qtview {

// Gives combo this interface; call it before anything reads the combo's accessible interface
// (Qt keeps the first one it made).
void name_combo_by_its_label(QComboBox& combo);

}  // namespace qtview

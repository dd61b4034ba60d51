// SPDX-License-Identifier: MIT
// The Qt view's own state, kept between runs: the main window's size, position and maximised
// state, in $XDG_STATE_HOME/fileward/window.ini (~/.local/state/fileward/window.ini when
// XDG_STATE_HOME is unset or not an absolute path). This is the view's, not the program's: it is
// never in the profile, and a missing or damaged file only means the template's place and size.
//
// File format (QSettings INI): section [MainWindow], key geometry = the window's saved geometry
// (QWidget::saveGeometry, which restoreGeometry checks and keeps on the screens there are).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QWidget>

namespace qtview {

// The state file's path, or empty when there is no home directory to put it in.
QString window_state_file();

// Writes the window's geometry under name; false when the file cannot be written.
bool save_window_geometry(const QString& name, const QWidget& window);
// Gives the window the geometry saved under name; false (the window unchanged) when there is
// none or it cannot be used.
bool restore_window_geometry(const QString& name, QWidget& window);

}  // namespace qtview

// SPDX-License-Identifier: MIT
// The view's state file (see window_state.h).
//
// Threads: main thread only.
#include "platform/qt/window_state.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/kernel/safe_file.h"

namespace qtview {
namespace {

// Saves and restores a window's geometry in an INI file, with one group for each window name. Both
// directions take the path from window_state_file and give up when it is empty. Saving prepares
// the directory, checks the file and only then opens it for writing; restoring reads back the same
// group and key.
constexpr const char* geometry_key = "geometry";

QString state_directory() {
    const QString state_home = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value counts as unset: XDG_STATE_HOME=state with HOME=/home/u gives
    // /home/u/.local/state/fileward.
    if (!state_home.isEmpty() && QDir::isAbsolutePath(state_home)) {
        return state_home + QStringLiteral("/fileward");
    }
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        return {};
    }
    return home + QStringLiteral("/.local/state/fileward");
}

}  // namespace

QString window_state_file() {
    const QString directory = state_directory();
    return directory.isEmpty() ? QString() : directory + QStringLiteral("/window.ini");
}

bool save_window_geometry(const QString& name, const QWidget& window) {
    const QString file = window_state_file();
    if (file.isEmpty()) {
        return false;
    }
    const QString directory = QFileInfo(file).path();
    if (!QDir().exists(directory)) {
        if (!QDir().mkpath(directory)) {
            return false;
        }
        // Only a directory made just now is narrowed to its owner; an existing one keeps its
        // permissions.
        QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // QSettings would write through a link, so a state file that is not the user's own regular
    // file of one name is never written (safe_file.h).
    if (own_file_refused(check_own_file(file.toStdString()))) {
        return false;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(name);
    settings.setValue(geometry_key, window.saveGeometry());
    settings.endGroup();
    // setValue only changes memory; sync writes the file, so the status below covers the write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool restore_window_geometry(const QString& name, QWidget& window) {
    const QString file = window_state_file();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        return false;
    }
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        return false;
    }
    // This is the path form of the group and key used when saving. A missing key gives an empty
    // array, hence false.
    const QByteArray geometry =
        settings.value(name + QStringLiteral("/") + geometry_key).toByteArray();
    return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

}  // namespace qtview

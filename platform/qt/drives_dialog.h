// The Drives dialog of the window's system menu: a small modal dialog that edits the drive map,
// one row per drive (its letter, its directory and a button that chooses the directory), with Add,
// Remove, OK and Cancel, and a sentence saying that a drive mapped to another directory has new
// entries in the index, whose keys carry the letter. OK hands the rows to the save function and
// closes the dialog only when it saved them; otherwise a message box says why and the dialog
// stays open as it was. The folder chooser and the message box are opened without a loop of
// their own, as the dialog itself is (open, not exec), so the model's loop keeps running.
//
// Threads: main thread only.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/drive_map.h"
#include "platform/qt/drives_file.h"

namespace qtview {

class DrivesDialog : public QDialog {
    Q_OBJECT

  public:
    // Why the entries could not be saved, or empty when they were.
    using Save = std::function<std::string(const std::vector<DriveEntry>&)>;

    // Rows for the drives map has, in letter order.
    DrivesDialog(const DriveMap& map, Save save, QWidget* parent);

    // The rows as entries, in row order (a row's directory as typed).
    std::vector<DriveEntry> entries() const;
    QTableWidget* table() const { return table_; }
    QPushButton* add_button() const { return add_; }
    QPushButton* remove_button() const { return remove_; }

    // Adds a row for letter ('C' to 'Z') and directory, and selects it.
    void add_row(char letter, const QString& directory);

  public slots:
    void accept() override;

  private:
    // Opens the folder chooser for the row of the choose button.
    void choose_directory(QPushButton* choose);
    int row_of(const QPushButton* choose) const;
    // The first letter from C: that no row has, or 0.
    char free_letter() const;

    Save save_;
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* remove_;
};

}  // namespace qtview

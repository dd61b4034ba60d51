// The Drives dialog (see drives_dialog.h).
//
// Threads: main thread only.
#include "platform/qt/drives_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace qtview {
namespace {

// The letter and choose columns hold cell widgets, the directory column a plain table item, so
// they are read in different ways.
constexpr int letter_column = 0;
constexpr int directory_column = 1;
constexpr int choose_column = 2;
constexpr char first_drive_letter = 'C';
constexpr char last_letter = 'Z';

constexpr const char* warning_text =
    "A drive mapped to another directory has new entries in the index, since each entry's key "
    "begins with its drive letter.";

// Gives null for a row that does not exist, including the -1 of row_of, so callers can look up
// first and test afterwards.
QComboBox* letter_box(const QTableWidget& table, int row) {
    return qobject_cast<QComboBox*>(table.cellWidget(row, letter_column));
}

}  // namespace

// Builds the widgets and connects them before filling the table from the map. The save function is
// kept for accept, which runs it on OK.
DrivesDialog::DrivesDialog(const DriveMap& map, Save save, QWidget* parent)
    : QDialog(parent),
      save_(std::move(save)),
      table_(new QTableWidget(0, 3, this)),
      add_(new QPushButton(QStringLiteral("&Add"), this)),
      remove_(new QPushButton(QStringLiteral("&Remove"), this)) {
    setWindowTitle(QStringLiteral("Drives"));
    // Like the program's other dialogs: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Drive"), QStringLiteral("Directory"), QString()});
    // The directory column takes the width left over by the other two, which fit their contents.
    table_->horizontalHeader()->setSectionResizeMode(directory_column, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(letter_column, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(choose_column, QHeaderView::ResizeToContents);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAccessibleName(QStringLiteral("Drives and their directories"));

    auto* warning = new QLabel(QString::fromLatin1(warning_text), this);
    warning->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &DrivesDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &DrivesDialog::reject);
    QObject::connect(add_, &QPushButton::clicked, this, [this] {
        // free_letter gives 0 once all 24 letters from C to Z are taken, and Add then does
        // nothing. Otherwise the new row is the last one, and its directory cell is opened for
        // typing.
        if (const char letter = free_letter(); letter != 0) {
            add_row(letter, QString());
            table_->editItem(table_->item(table_->rowCount() - 1, directory_column));
        }
    });
    QObject::connect(remove_, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current. Removing a row also deletes its combo box and
        // button, and moves the rows below it up by one.
        if (const int row = table_->currentRow(); row >= 0) {
            table_->removeRow(row);
        }
    });

    auto* row_buttons = new QHBoxLayout;
    row_buttons->addWidget(add_);
    row_buttons->addWidget(remove_);
    row_buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(row_buttons);
    layout->addWidget(warning);
    layout->addWidget(buttons);

    // roots is indexed from 'A', so C: is entry 2 and Z: entry 25. An empty root is a drive
    // without a directory and gets no row.
    for (char letter = first_drive_letter; letter <= last_letter; ++letter) {
        const std::string& root = map.roots[static_cast<size_t>(letter - 'A')];
        if (!root.empty()) {
            add_row(letter, QString::fromStdString(root));
        }
    }
    // add_row makes each new row current, so the selection is put back to the first row here.
    table_->setCurrentCell(0, directory_column);
    resize(520, 320);
}

// Appends at the end and does not look for a letter already in use; duplicates are found by
// drive_entries_problem when the user presses OK.
void DrivesDialog::add_row(char letter, const QString& directory) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* letters = new QComboBox(table_);
    for (char each = first_drive_letter; each <= last_letter; ++each) {
        // The letter is stored as the item's data beside its "C:" label; entries() reads the data,
        // so the label's form can change freely.
        letters->addItem(QStringLiteral("%1:").arg(QChar(each)), QChar(each));
    }
    // The box's items begin at C, so the index is the distance from C: 'E' selects item 2. This
    // holds only for letters from C to Z.
    letters->setCurrentIndex(letter - first_drive_letter);
    letters->setAccessibleName(QStringLiteral("Drive letter"));
    table_->setCellWidget(row, letter_column, letters);
    table_->setItem(row, directory_column, new QTableWidgetItem(directory));
    auto* choose = new QPushButton(QStringLiteral("Choose..."), table_);
    choose->setAccessibleName(QStringLiteral("Choose the directory"));
    // The connection captures the button, not the row number, because a number would go stale as
    // soon as a row above is removed.
    QObject::connect(choose, &QPushButton::clicked, this,
                     [this, choose] { choose_directory(choose); });
    table_->setCellWidget(row, choose_column, choose);
    table_->setCurrentCell(row, directory_column);
}

// Reads the table afresh on each call, as it is the only place the rows are kept. A missing letter
// box gives '\0' and a missing item an empty directory, both of which drive_entries_problem
// refuses.
std::vector<DriveEntry> DrivesDialog::entries() const {
    std::vector<DriveEntry> result;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QComboBox* letters = letter_box(*table_, row);
        const QTableWidgetItem* directory = table_->item(row, directory_column);
        DriveEntry entry;
        entry.letter = letters != nullptr ? letters->currentData().toChar().toLatin1() : '\0';
        entry.directory = directory != nullptr ? directory->text().toStdString() : std::string();
        result.push_back(std::move(entry));
    }
    return result;
}

// Goes by the letters now chosen in the combo boxes, so a letter the user has changed away from is
// free again. With rows C, D and F the answer is E.
char DrivesDialog::free_letter() const {
    const std::vector<DriveEntry> rows = entries();
    for (char letter = first_drive_letter; letter <= last_letter; ++letter) {
        if (std::none_of(rows.begin(), rows.end(),
                         [letter](const DriveEntry& row) { return row.letter == letter; })) {
            return letter;
        }
    }
    return 0;
}

// Finds the row by comparing button pointers; -1 means that the button is no longer in the table.
int DrivesDialog::row_of(const QPushButton* choose) const {
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (table_->cellWidget(row, choose_column) == choose) {
            return row;
        }
    }
    return -1;
}

// Opened, not run: the model's loop keeps running while the folder chooser is shown. The row is
// looked up again when a folder is chosen, as rows may have been removed meanwhile.
void DrivesDialog::choose_directory(QPushButton* choose) {
    const int row = row_of(choose);
    // The row may be -1 here; letter_box then gives null, and the test below covers both before
    // the row is used.
    const QComboBox* letters = letter_box(*table_, row);
    if (row < 0 || letters == nullptr) {
        return;
    }
    // The chooser starts at the directory the row has now, and its title names the letter chosen
    // at this moment.
    auto* chooser =
        new QFileDialog(this, QStringLiteral("Directory of drive %1").arg(letters->currentText()),
                        table_->item(row, directory_column)->text());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    QObject::connect(chooser, &QFileDialog::fileSelected, this,
                     [this, choose = QPointer<QPushButton>(choose)](const QString& directory) {
                         // The QPointer turns null if the row, and with it the button, was deleted
                         // while the chooser was open. If only a row above was removed, the lookup
                         // finds the new place: a button from row 2 is then in row 1.
                         const int chosen_row = row_of(choose);
                         if (choose != nullptr && chosen_row >= 0 && !directory.isEmpty()) {
                             table_->item(chosen_row, directory_column)->setText(directory);
                         }
                     });
    chooser->open();
}

// The rows are checked first, and save_ runs only when they pass, so it never receives a duplicate
// letter or a relative directory. Both report in the same way, an empty string for success, so one
// message box serves either failure.
void DrivesDialog::accept() {
    std::vector<DriveEntry> rows = entries();
    std::string problem = drive_entries_problem(rows);
    if (problem.empty()) {
        problem = save_(rows);
    }
    if (!problem.empty()) {
        // Opened, not run, as the folder chooser.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Drives not saved"),
                                    QString::fromStdString(problem), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        // Returning without QDialog::accept is what keeps the dialog open, with its rows
        // untouched, for the user to correct.
        return;
    }
    QDialog::accept();
}

}  // namespace qtview

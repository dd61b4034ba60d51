// SPDX-License-Identifier: MIT
// Screenshots of the program's four dialogs (the main window after a scan of a small drive that
// found a changed file, Set Options, About, Drives) as PNG files, taken from the real widgets on
// the offscreen platform. They go to the build directory, or to the directory
// FILEWARD_SCREENSHOT_DIR names (the README's pictures in docs/ are made so). The offscreen
// platform has no window manager, so the title bar a desktop would draw is painted above each grab,
// with the window's own title. The test fails when a dialog cannot be drawn or written.
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "app/run_outcome.h"
#include "program_fixture.h"

namespace qt_test {
namespace {

using ScreenshotTest = ProgramTest;

QString output_directory() {
    const QString chosen = qEnvironmentVariable("FILEWARD_SCREENSHOT_DIR");
    return chosen.isEmpty() ? QStringLiteral(FILEWARD_TEST_OUTPUT_DIR) : chosen;
}

QImage with_title_bar(QWidget& window) {
    const QPixmap client = window.grab();
    QFont font = window.font();
    font.setBold(true);
    const int bar = QFontMetrics(font).height() + 8;
    QImage image(client.width(), bar + client.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width(), bar, window.palette().color(QPalette::Highlight));
    painter.setPen(window.palette().color(QPalette::HighlightedText));
    painter.setFont(font);
    painter.drawText(QRect(0, 0, image.width(), bar), Qt::AlignCenter, window.windowTitle());
    painter.drawPixmap(0, bar, client);
    return image;
}

TEST_F(ScreenshotTest, WritesThePngOfEachOfTheProgramsDialogs) {
    prepare_scan_of_drive_c();
    std::filesystem::create_directories(env.tree().file("d"));
    env.map_drives("C=" + env.tree().file("c") + "\nD=" + env.tree().file("d"));
    struct Shot {
        QString path;
        QSize size;
    };
    std::vector<Shot> shots;
    auto shoot = [&](size_t depth, const char* file) -> Step {
        return [this, &shots, depth, file] {
            QWidget* window = frame(dialog_at(depth));
            const QImage shot = with_title_bar(*window);
            const QString path = output_directory() + QStringLiteral("/") + QString::fromUtf8(file);
            EXPECT_GE(shot.height(), window->height()) << file;
            EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
            shots.push_back({path, shot.size()});
            return true;
        };
    };
    auto open_menu_item = [this](const QString& text) {
        return [this, text] {
            QMenu* menu = frame(main_window())->system_menu();
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    action->trigger();
                    return true;
                }
            }
            ADD_FAILURE() << "no " << text.toStdString() << " item in the system menu";
            return true;
        };
    };
    const auto change_a_file = [this] {
        write_file("c/sub/B.EXE", "changed");
        return true;
    };
    // The status bar has the second scan's summary.
    const auto summary_shown = [this] {
        return frame(main_window())->progress_label()->text().contains(QStringLiteral("1 changed"));
    };
    const int code = run_program_with({shown(0),
                                       click(0, start_button_id),
                                       scan_ended(),
                                       change_a_file,
                                       click(0, start_button_id),
                                       scan_ended(),
                                       summary_shown,
                                       shoot(0, "main-window.png"),
                                       click(0, options_button_id),
                                       shown(1),
                                       shoot(1, "options.png"),
                                       click(1, DID_CANCEL),
                                       shown(0),
                                       open_menu_item(QStringLiteral("A&bout...")),
                                       shown(1),
                                       shoot(1, "about.png"),
                                       click(1, about_ok_id),
                                       shown(0),
                                       open_menu_item(QStringLiteral("&Drives...")),
                                       shown(1),
                                       shoot(1, "drives.png"),
                                       click(1, DID_CANCEL),
                                       shown(0),
                                       click(0, exit_button_id),
                                       answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, exit_changed);
    ASSERT_EQ(shots.size(), 4u);
    for (const Shot& shot : shots) {
        const QImage written(shot.path);
        EXPECT_FALSE(written.isNull()) << shot.path.toStdString();
        EXPECT_EQ(written.size(), shot.size) << shot.path.toStdString();
    }
}

}  // namespace
}  // namespace qt_test

// SPDX-License-Identifier: MIT
// Desktop notifications: a scan that finds a changed file ends with a notification to the
// session bus's notification service naming the file by its host path (a failure by its
// directory), sent to a fake service on a private bus (dbus-daemon started by the test; skipped
// without it), also when the scan ended before the window first asked for the progress; a scan
// that finds nothing new to tell sends none, and without a service the program runs as before.
#include <utility>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>
#include <string>

#include "app/run_outcome.h"
#include "notification_test.h"
#include "platform/qt/desktop_notifier.h"
#include "platform/window/progress.h"
#include "program_fixture.h"

namespace qt_test {

namespace {

class NotificationTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is missing: no private session bus for the test";
        }
        bus_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                  QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_daemon.waitForStarted(5000));
        ASSERT_TRUE(bus_daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(bus_daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        bus_env =
            std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData());
    }
    void TearDown() override {
        bus_env.reset();
        if (bus_daemon.state() != QProcess::NotRunning) {
            // Killed: it inherits the exit signals the program's fixture blocks.
            bus_daemon.kill();
            bus_daemon.waitForFinished(5000);
        }
        ProgramTest::TearDown();
    }

    // Serves the fake on the private bus, on a connection of the test's own (named after the
    // bus: a connection's name stays taken for the whole process).
    bool serve(FakeNotifications& fake) {
        QDBusConnection bus =
            QDBusConnection::connectToBus(address, QStringLiteral("fake service ") + address);
        return bus.isConnected() &&
               bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    // Two scans of drive C: the first enters A.EXE and B.EXE, the second finds B.EXE changed.
    int scan_twice_with_a_change(std::function<bool()> after_second) {
        prepare_scan_of_drive_c();
        return run_program_with({shown(0), click(0, start_button_id), scan_ended(),
                                 [this] {
                                     write_file("c/sub/B.EXE", "changed");
                                     return true;
                                 },
                                 click(0, start_button_id), scan_ended(), std::move(after_second),
                                 click(0, exit_button_id),
                                 answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    }

    QProcess bus_daemon;
    QString address;
    std::unique_ptr<ScopedEnv> bus_env;
};

TEST_F(NotificationTest, ChangedFileIsToldByNameOnceItsScanHasEnded) {
    FakeNotifications fake;
    ASSERT_TRUE(serve(fake));
    const int code = scan_twice_with_a_change([&] { return !fake.summaries.isEmpty(); });
    EXPECT_EQ(code, exit_changed);
    EXPECT_EQ(fake.summaries, (QStringList{"Fileward: 1 changed file"}))
        << "one notification, for the scan with the change only";
    EXPECT_EQ(fake.bodies,
              (QStringList{QString::fromStdString("changed " + env.tree().file("c/sub/B.EXE"))}))
        << "the file by its host path";
}

// A failure is named by where it is: a drive whose directory went between two scans by that
// directory, before the changed file of the same scan, as the results came.
TEST_F(NotificationTest, FailureIsToldByItsDirectoryBesideTheChangedFile) {
    FakeNotifications fake;
    ASSERT_TRUE(serve(fake));
    prepare_scan_of_drive_c();
    const std::string drive_d = env.tree().file("d");
    std::filesystem::create_directories(drive_d);
    env.map_drives("C=" + env.tree().file("c") + "\nD=" + drive_d);
    store("Drives", "CD");
    const int code = run_program_with(
        {shown(0), click(0, start_button_id), scan_ended(),
         [&] {
             write_file("c/sub/B.EXE", "changed");
             std::filesystem::remove(drive_d);
             return true;
         },
         click(0, start_button_id), scan_ended(), [&] { return !fake.summaries.isEmpty(); },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, exit_changed_and_failures);
    EXPECT_EQ(fake.summaries, (QStringList{"Fileward: 1 changed file, 1 failure"}));
    EXPECT_EQ(fake.bodies.value(0).toStdString(), "error " + drive_d +
                                                      ": Drive D: is not available\nchanged " +
                                                      env.tree().file("c/sub/B.EXE"));
}

// A scan started with the program (Start on) may end before the window's first look at the
// progress: it is told all the same, once, with its summary in the status bar. The first look is
// held back until the scan has ended, in 20 runs in a row.
TEST_F(NotificationTest, StartScanEndedBeforeTheFirstProgressQueryIsToldOnce) {
    FakeNotifications fake;
    ASSERT_TRUE(serve(fake));
    prepare_scan_of_drive_c();
    // The baseline, with no look at the progress at all: nothing seen by an earlier look can
    // stand in for the first look of the runs below.
    winmodel::hold_progress_queries(true);
    const int baseline = run_program_with(
        {shown(0), click(0, start_button_id), scan_ended(), click(0, exit_button_id),
         answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    winmodel::hold_progress_queries(false);
    ASSERT_EQ(baseline, 0);
    write_file("c/sub/B.EXE", "changed");
    store("Start", "1");
    const QRegularExpression summary(QStringLiteral(
        "^2 files checked, 0 new, 1 changed, 0 removed, 0 failures, [0-9]+\\.[0-9] s$"));
    constexpr int runs = 20;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const qsizetype told_before = fake.summaries.size();
        // A runtime directory of its own: the one-copy lock of an earlier run of this process
        // stays taken.
        const std::string runtime = env.tree().file("run-" + std::to_string(run));
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        const ScopedEnv runtime_env("XDG_RUNTIME_DIR", runtime.c_str());
        QString line;
        winmodel::hold_progress_queries(true);
        const int code = run_program_with(
            {shown(0), scan_ended(),
             [] {
                 winmodel::hold_progress_queries(false);
                 return true;
             },
             [&] {
                 line = frame(main_window())->progress_label()->text();
                 return fake.summaries.size() > told_before && summary.match(line).hasMatch();
             },
             click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
        winmodel::hold_progress_queries(false);
        EXPECT_EQ(code, exit_changed);
        EXPECT_TRUE(summary.match(line).hasMatch()) << line.toStdString();
        QCoreApplication::processEvents();
        ASSERT_EQ(fake.summaries.size(), told_before + 1) << "one notification for the run's scan";
        EXPECT_EQ(fake.summaries.back(), QStringLiteral("Fileward: 1 changed file"));
    }
}

TEST_F(NotificationTest, WithoutAServiceTheScanEndsAsBefore) {
    QStringList status;
    const int code = scan_twice_with_a_change([&] {
        status = rows(main_window(), status_list_id);
        return true;
    });
    EXPECT_EQ(code, exit_changed);
    EXPECT_TRUE(status.back().startsWith(QStringLiteral("Scan ended")))
        << status.join('\n').toStdString();
}

}  // namespace
}  // namespace qt_test

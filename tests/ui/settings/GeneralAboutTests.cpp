#include "AboutTab.h"
#include "Relaunch.h"
#include "SettingsFixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

namespace movlet::testing {
namespace {

using GeneralPane = SettingsFixture;

TEST_F(GeneralPane, EachSwitchWritesItsSettingOnce)
{
    show(Pane::general);
    // Each identifier is paired with a pointer to the member it should change, so one loop can
    // read the right flag from the record before and after the click.
    const std::vector<std::pair<QString, bool Preferences::*>> switches{
        {"prefs.general.showPrefsOnLaunch", &Preferences::showPreferencesOnLaunch},
        {"prefs.general.showInMenuBar", &Preferences::showInMenuBar},
        {"prefs.general.showInDock", &Preferences::showInDock},
        {"prefs.general.showTooltips", &Preferences::showTooltips},
        {"prefs.general.showOverlay", &Preferences::showVisualOverlay},
        {"prefs.general.autoUpdate", &Preferences::checkForUpdatesAutomatically},
    };
    for (const auto& [identifier, member] : switches) {
        auto* toggle = find<QAbstractButton>(identifier);
        ASSERT_NE(toggle, nullptr);
        EXPECT_FALSE(toggle->accessibleName().isEmpty());
        const bool before = record().*member;
        EXPECT_EQ(toggle->isChecked(), before);
        // Called to clear the count: the 1 expected below then belongs to this click alone.
        newSaves();
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(record().*member, !before) << identifier.toStdString();
        EXPECT_EQ(newSaves(), 1) << identifier.toStdString();
    }
    // This switch stands apart from the table because it has two effects, on the login item and on
    // the stored record.
    auto* login = find<QAbstractButton>("prefs.general.openAtLogin");
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(loginItem().enabled);
    EXPECT_TRUE(record().openAtLogin);
    QTest::mouseClick(find<QAbstractButton>("prefs.general.checkNow"), Qt::LeftButton);
    EXPECT_EQ(updater().checkForUpdatesCallCount(), 1);
}

TEST_F(GeneralPane, AFailedLoginItemChangeShowsTheRealState)
{
    show(Pane::general);
    // The change to the login item is made to fail, so both the record and the switch have to stay
    // off, although the click would have turned the switch on.
    loginItem().shouldThrow = true;
    auto* login = find<QAbstractButton>("prefs.general.openAtLogin");
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(record().openAtLogin);
    EXPECT_FALSE(login->isChecked());
}

TEST_F(GeneralPane, HiddenWarningOnlyWithoutTrayAndTaskbar)
{
    show(Pane::general);
    const auto hiddenNote = [&] {
        for (QLabel* label : view().paneView()->findChildren<QLabel*>()) {
            if (label->text().startsWith("Movlet is now hidden.")) {
                // isVisibleTo() asks whether the note would show along with its window, so the
                // answer does not depend on the window being on the screen.
                return label->isVisibleTo(controller->window());
            }
        }
        ADD_FAILURE() << "no hidden note";
        return false;
    };
    EXPECT_FALSE(hiddenNote());
    store().update([](Preferences& p) { p.showInMenuBar = false; }); // the taskbar is off by default
    EXPECT_TRUE(hiddenNote());
    QTest::mouseClick(find<QAbstractButton>("prefs.general.showInDock"), Qt::LeftButton);
    EXPECT_FALSE(hiddenNote());
}

TEST_F(GeneralPane, TheHarnessPerformsAndShowsTheFrameUnderTestFlagsOnly)
{
    show(Pane::general);
    auto* frame = find<QLabel>("prefs.harness.lastFrame");
    EXPECT_EQ(frame->text(), "\u2014");
    for (const char* action : {"left", "right", "up", "down", "fullScreen"}) {
        EXPECT_NE(find(QStringLiteral("prefs.harness.run.") + action), nullptr);
    }
    // Without a focused window the action has nothing to move, so the dash from the start has to
    // stay.
    windows().hasFocusedWindow = false;
    QTest::mouseClick(find<QAbstractButton>("prefs.harness.run.left"), Qt::LeftButton);
    EXPECT_EQ(frame->text(), "\u2014") << "no frame without a window";
    windows().hasFocusedWindow = true;
    QTest::mouseClick(find<QAbstractButton>("prefs.harness.run.left"), Qt::LeftButton);
    // The left half is 720 of 1440 wide, and 880 high from y 20 down to 900.
    EXPECT_EQ(frame->text(), "0,20,720,880");
    // Going to another pane and back may replace the widgets, so the label is looked up again
    // instead of read through `frame`.
    view().select(Pane::about);
    view().select(Pane::general);
    EXPECT_EQ(find<QLabel>("prefs.harness.lastFrame")->text(), "0,20,720,880") << "kept in the window's state";
}

class NormalRun : public SettingsFixture {
protected:
    // The false handed to the fixture is what sets this run apart from those above, where the
    // harness is present.
    NormalRun() : SettingsFixture(false) {}
};

TEST_F(NormalRun, HasNoHarness)
{
    show(Pane::general);
    EXPECT_EQ(view().findChild<QWidget*>("prefs.harness.lastFrame"), nullptr);
}

using AboutPane = SettingsFixture;

TEST_F(AboutPane, ShowsTheVersionAndReplaysTheEntranceOnEveryVisit)
{
    show(Pane::about);
    EXPECT_EQ(find<QLabel>("prefs.about.version")->text(), "Version 1.0 (1)");
    auto* about = qobject_cast<AboutTab*>(view().paneView());
    ASSERT_NE(about, nullptr);
    // The entrance has to finish first, at exactly 1.0; otherwise a later value below that would
    // not prove that it started over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about->isAnimating(); }, 3000));
    EXPECT_DOUBLE_EQ(about->entranceProgress(), 1.0);

    show(Pane::general);
    show(Pane::about);
    // The tab is fetched again, since the earlier pointer belongs to the previous visit.
    about = qobject_cast<AboutTab*>(view().paneView());
    EXPECT_TRUE(about->isAnimating());
    // Some time passes between showing the pane and this line, so the progress need not be 0, just
    // clearly short of the end.
    EXPECT_LT(about->entranceProgress(), 0.5);
}

TEST(QuitAndReopen, WaitsForTheOldProcessThenStartsTheProgramWithoutReadingItsPath)
{
    QTemporaryDir folder;
    // A path the shell would expand and split if it ever read it as script.
    const QString program = folder.filePath("re open $(touch injected) `touch injected2`;.sh");
    const QString marker = folder.filePath("started");
    {
        // The inner block closes the file before it is run, because Linux refuses to execute a
        // file that is still open for writing.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The "old process": it lives until its input is closed.
    QProcess old;
    old.start("/bin/cat", {});
    ASSERT_TRUE(old.waitForStarted(5000));

    const Relaunch::Command command = Relaunch::command(old.processId(), program);
    EXPECT_EQ(command.program, "/bin/sh");
    EXPECT_EQ(command.arguments.last(), program) << "the path is an argument of its own";
    QProcess waiter;
    // The commands hidden in the path would create their files relative to the working directory.
    // Setting it to the temporary folder puts them where the checks at the end look.
    waiter.setWorkingDirectory(folder.path());
    waiter.start(command.program, command.arguments);
    ASSERT_TRUE(waiter.waitForStarted(5000));
    // False here means that the 300 milliseconds ran out with the waiter still running.
    EXPECT_FALSE(waiter.waitForFinished(300)) << "still waiting while the old process lives";
    EXPECT_FALSE(QFile::exists(marker));

    old.closeWriteChannel();
    // Waiting also collects the ended child, so its process id is gone before the waiter gets its
    // own five seconds.
    ASSERT_TRUE(old.waitForFinished(5000));
    ASSERT_TRUE(waiter.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(folder.filePath("injected")));
    EXPECT_FALSE(QFile::exists(folder.filePath("injected2")));
}

} // namespace
} // namespace movlet::testing

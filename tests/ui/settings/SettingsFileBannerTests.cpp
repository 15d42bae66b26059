/*
 * Checks the two warnings about the settings file against real files in a temporary folder. Each
 * test puts the disk into a bad state first, then builds the file-backed domains, the store and
 * the banner on top of each other, and reads the labels by object name. One warning concerns a
 * file that could not be read at the start, the other saves that fail while the program runs.
 */
#include "SettingsFileBanner.h"
#include "settings/FileDefaults.h"
#include "settings/PreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace movlet {
namespace {

// The file is flushed and closed when the function returns, so whatever opens the path next sees
// all the bytes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QLabel* line(QWidget& banner, const char* id) { return banner.findChild<QLabel*>(id); }

TEST(SettingsFileBanner, SaysOnceWhereTheUnreadableFileWasKept)
{
    QTemporaryDir folder;
    writeFile(folder.filePath("defaults.json"), "not json");
    FileDefaultsDomains domains(folder.path().toStdString());
    PreferencesStore store(domains.standard());
    SettingsFileBanner banner(store);
    banner.show();
    QLabel* damaged = line(banner, "prefs.settingsFile.damaged");
    // isHidden tells whether the label itself was hidden, apart from the state of its parents, so
    // it separates the two lines of the banner.
    ASSERT_FALSE(damaged->isHidden());
    const QStringList kept = QDir(folder.path()).entryList({"defaults.json.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(damaged->text(), "Your settings file could not be read, so Movlet started with the default settings. "
                               "The old file was kept as " + folder.filePath(kept.front()) + ".");
    EXPECT_TRUE(line(banner, "prefs.settingsFile.unwritable")->isHidden());

    // The window closes and opens again: said once is enough.
    banner.hide();
    banner.show();
    EXPECT_TRUE(damaged->isHidden());
}

TEST(SettingsFileBanner, NamesTheFolderAndTheReasonWhileSavesFail)
{
    QTemporaryDir folder;
    // A plain file stands where the parent folder would have to be, so "config/movlet" cannot be
    // created and the system answers "Not a directory".
    writeFile(folder.filePath("config"), "a file, not a folder");
    const QString settingsFolder = folder.filePath("config/movlet");
    FileDefaultsDomains domains(settingsFolder.toStdString());
    PreferencesStore store(domains.standard());
    SettingsFileBanner banner(store);
    banner.show();
    QLabel* unwritable = line(banner, "prefs.settingsFile.unwritable");
    EXPECT_TRUE(unwritable->isHidden());

    store.update([](Preferences& p) { p.showInDock = true; });
    // Waits with the event loop running, since the warning need not be there when update returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unwritable->isHidden(); }));
    EXPECT_EQ(unwritable->text(),
              "Settings cannot be saved in " + settingsFolder + ": Not a directory. Changes last until Movlet quits.");

    // With the blocking file gone the folder can be created, and the next change of the record
    // brings about the save that proves it.
    ASSERT_TRUE(QFile::remove(folder.filePath("config")));
    store.update([](Preferences& p) { p.showInDock = false; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return unwritable->isHidden(); })) << "a save that works ends the warning";
    EXPECT_TRUE(line(banner, "prefs.settingsFile.damaged")->isHidden());
}

} // namespace
} // namespace movlet

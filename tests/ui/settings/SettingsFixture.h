/*
 * Builds the whole settings window on fakes and gives tests short ways to reach its parts. SetUp
 * creates the environment and the controller but shows nothing; a test or a derived fixture calls
 * show with a pane before it looks up widgets. Widgets are then found by identifier, while the
 * accessors reach the fakes behind the same environment, so a click can be followed through to its
 * effect.
 */
#pragma once

#include "PreferencesView.h"
#include "PreferencesWindowController.h"
#include "app/AppEnvironment.h"
#include "app/InMemoryDrivers.h"
#include "hotkeys/FakeHotKeyService.h"
#include "platform/FakeLoginItemManager.h"
#include "platform/FakeUpdater.h"
#include "settings/InMemoryDefaults.h"
#include "window/FakeWindowProvider.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace movlet::testing {

// An environment on the in-memory drivers and an in-memory settings suite,
// with the settings window shown on a chosen pane.
class SettingsFixture : public ::testing::Test {
protected:
    // A derived fixture passes false to leave out the fake-drivers argument; the in-memory drivers
    // are used either way.
    explicit SettingsFixture(bool uiTest = true) : uiTest(uiTest) {}

    void SetUp() override
    {
        PlatformDrivers drivers = inMemoryDrivers();
        drivers.defaults = domains;
        std::vector<std::string> arguments{"movlet", "--uitest-defaults-suite", "settings-tests"};
        if (uiTest) {
            arguments.emplace_back("--uitest-fake-drivers");
        }
        environment = AppEnvironment::create(arguments, {}, std::move(drivers));
        controller = std::make_unique<PreferencesWindowController>(environment);
    }

    // Closes the window while the members of a derived fixture still exist, and before the
    // environment it was built on is released.
    void TearDown() override { controller.reset(); }

    PreferencesView& show(Pane pane)
    {
        // Comes first because view() dereferences the controller's pointer without a check.
        controller->showWindow();
        view().select(pane);
        // Objects given to deleteLater are removed here, so a later find does not come upon one
        // that is waiting for deletion.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return view();
    }

    PreferencesView& view() const { return *controller->view(); }
    PreferencesStore& store() const { return environment->store(); }
    const Preferences& record() const { return store().preferences(); }
    // The casts to a reference here and below throw std::bad_cast if the environment holds another
    // type, so a wrong setup ends the test at once.
    InMemoryUserDefaults& suite() const { return dynamic_cast<InMemoryUserDefaults&>(*store().defaults()); }
    FakeWindowProvider& windows() const { return dynamic_cast<FakeWindowProvider&>(environment->windows()); }
    FakeHotKeyService& hotKeyService() const { return dynamic_cast<FakeHotKeyService&>(environment->hotKeys().service()); }
    FakeLoginItemManager& loginItem() const { return dynamic_cast<FakeLoginItemManager&>(environment->loginItem()); }
    FakeUpdater& updater() const { return dynamic_cast<FakeUpdater&>(environment->updater()); }

    // The widget of the shown window with this identifier; fails the test when there is none.
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        // Matches type and name together, so an existing widget of another type also gives null.
        // The failure is not fatal and null is returned; callers that go on to use the pointer
        // rely on the widget being there.
        T* widget = view().findChild<T*>(identifier);
        EXPECT_NE(widget, nullptr) << identifier.toStdString();
        return widget;
    }

    // Saves of the settings since the last call.
    int newSaves()
    {
        // The counter in the suite keeps growing, so the difference counts: with 3 writes and 1
        // seen the result is 2, and a second call gives 0.
        const int saves = suite().writeCount - savesSeen;
        savesSeen = suite().writeCount;
        return saves;
    }

    bool uiTest;
    // Created with the fixture and shared with the drivers, so a derived SetUp can fill it before
    // calling the one above.
    std::shared_ptr<InMemoryDefaultsDomains> domains = std::make_shared<InMemoryDefaultsDomains>();
    std::shared_ptr<AppEnvironment> environment;
    std::unique_ptr<PreferencesWindowController> controller;
    int savesSeen = 0;
};

} // namespace movlet::testing

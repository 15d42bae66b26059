/*
 * Builds the tray menu from a fake environment and checks its entries, their data and what
 * triggering them does. Two helpers read the menu: outline flattens it to text for comparing whole
 * structures, and itemNamed finds one entry by object name so that it can be triggered. A
 * triggered action goes through the controller into the environment, where the computed frame and
 * the frames set on the fake windows can be read back.
 */
#include "FakeEnvironment.h"
#include "StatusMenuController.h"
#include "model/ShortcutFormatter.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace movlet {
namespace {

// One line per entry: "---" for a separator, "[Title]" for a section header,
// the title (without the shortcut) for an item.
std::vector<std::string> outline(const QMenu& menu)
{
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        // The shortcut follows the title after a tab, so "Upper Left\tCtrl+X" is reduced to "Upper
        // Left".
        const std::string title = action->text().section('\t', 0, 0).toStdString();
        if (action->isSeparator()) {
            // Headers are recognised by being disabled and carrying no data. A disabled item that
            // still has data is listed as an ordinary title.
            lines.push_back("---");
        } else if (!action->isEnabled() && !action->data().isValid()) {
            lines.push_back("[" + title + "]");
        } else {
            lines.push_back(title);
        }
    }
    return lines;
}

// Gives null when no entry has the name. The menu keeps ownership of the action.
QAction* itemNamed(const QMenu& menu, const QString& objectName)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

// One row of the parameterised test. The change is handed to fakeEnvironment as it is, and may be
// empty; the name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct MenuCase {
    const char* name;
    std::function<void(Preferences&)> change;
    std::vector<std::string> expected;
};

class StatusMenuStructure : public testing::TestWithParam<MenuCase> {};

TEST_P(StatusMenuStructure, ListsVisibleActionsByGroupThenTheFixedItems)
{
    auto environment = test::fakeEnvironment(GetParam().change);
    StatusMenuController controller(environment, [] {});
    // The temporary menu lives until the end of this statement, which is long enough because
    // outline copies the texts.
    EXPECT_EQ(outline(*controller.buildMenu()), GetParam().expected);
}

// A group with no visible action loses its header and its separator too: with only Center visible,
// one header and one separator remain. With nothing visible, the menu starts directly at the fixed
// items, without a leading separator.
INSTANTIATE_TEST_SUITE_P(
    Records, StatusMenuStructure,
    testing::Values(
        MenuCase{"everyActionVisible", {},
                 {"[Halves]", "Left Half", "Right Half", "Top Half", "Bottom Half", "---",
                  "[Quarters]", "Upper Left", "Upper Right", "Lower Left", "Lower Right", "---",
                  "[Window]", "Full Screen", "Center", "SnapBack", "---",
                  "[Displays]", "Previous Display", "Next Display", "---",
                  "[Workspaces]", "Previous Workspace", "Next Workspace", "Workspace Above", "Workspace Below", "---",
                  "Settings\u2026", "About Movlet", "Quit Movlet"}},
        MenuCase{"onlyCenter", [](Preferences& p) { p.visibleActions = {WindowAction::center}; },
                 {"[Window]", "Center", "---", "Settings\u2026", "About Movlet", "Quit Movlet"}},
        MenuCase{"nothingVisible", [](Preferences& p) { p.visibleActions.clear(); },
                 {"Settings\u2026", "About Movlet", "Quit Movlet"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusMenu, ItemsCarryRawValueIdentifierIconAndShortcutText)
{
    const KeyCombo returnKey{36, CarbonModifier::control | CarbonModifier::option};
    auto environment = test::fakeEnvironment([&](Preferences& p) {
        // An action without a shortcut must get its bare title, with no trailing tab.
        p.shortcuts.erase(WindowAction::right);
        p.shortcuts[WindowAction::up] = returnKey; // a key with no menu key equivalent
    });
    StatusMenuController controller(environment, [] {});
    const auto menu = controller.buildMenu();
    const Preferences& record = environment->store().preferences();

    QAction* upperLeft = itemNamed(*menu, "menu.upperLeft");
    ASSERT_NE(upperLeft, nullptr);
    EXPECT_EQ(upperLeft->data().toString(), "upperLeft");
    EXPECT_FALSE(upperLeft->icon().isNull());
    // The expected text comes from the same formatter the shortcuts are shown with, so this checks
    // that the shortcut is attached after a tab, not how it is spelled.
    EXPECT_EQ(upperLeft->text(), "Upper Left\t" + QString::fromStdString(ShortcutFormatter::string(
                                                      record.shortcuts.at(WindowAction::upperLeft))));
    EXPECT_EQ(itemNamed(*menu, "menu.right")->text(), "Right Half");
    EXPECT_EQ(itemNamed(*menu, "menu.up")->text(), "Top Half");
}

TEST(StatusMenu, ChoosingAnItemPerformsItsActionThroughTheEnvironment)
{
    auto environment = test::fakeEnvironment();
    StatusMenuController controller(environment, [] {});
    const auto menu = controller.buildMenu();

    itemNamed(*menu, "menu.upperLeft")->trigger();
    EXPECT_EQ(environment->lastComputedFrameText(), "0,20,720,440");
    // The window received the very rectangle the environment reports as text: x, y, width, height.
    EXPECT_EQ(test::fakeWindows(*environment).lastSetFrame(), (CGRect{0, 20, 720, 440}));
}

TEST(StatusMenu, AnItemWhoseDataIsNoActionDoesNothing)
{
    auto environment = test::fakeEnvironment();
    StatusMenuController controller(environment, [] {});
    const auto menu = controller.buildMenu();
    QAction* left = itemNamed(*menu, "menu.left");
    // The data is replaced after the menu was built, so the handler has to cope with what it finds
    // when triggered: first a string that names no action, then a value that is not a string.
    left->setData(QStringLiteral("sideways"));
    left->trigger();
    left->setData(42);
    left->trigger();
    // The dash is what the environment reports while no frame has been computed.
    EXPECT_EQ(environment->lastComputedFrameText(), "\u2014");
    EXPECT_TRUE(test::fakeWindows(*environment).setFrames().empty());
}

TEST(StatusMenu, SettingsItemOpensPreferencesAndTheMenuIsASnapshot)
{
    auto environment = test::fakeEnvironment();
    int opened = 0;
    StatusMenuController controller(environment, [&opened] { ++opened; });
    const auto menu = controller.buildMenu();
    itemNamed(*menu, "menu.settings")->trigger();
    EXPECT_EQ(opened, 1);

    const auto before = outline(*menu);
    // A menu built after this change would hold just the three fixed items. The one built before
    // it must keep its entries, since it may be open at that moment.
    environment->store().update([](Preferences& p) { p.visibleActions.clear(); });
    EXPECT_EQ(outline(*menu), before);
}

} // namespace
} // namespace movlet

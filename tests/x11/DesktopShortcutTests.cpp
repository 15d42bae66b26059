/*
 * Checks how shortcuts held by the desktop's window manager are found in GSettings and turned into
 * refusals. Two tests call GSettingsKeybindings directly, to read schemas and to map a manager's
 * name to its schemas. The third runs mutter in an X session and passes heldBy to
 * X11HotKeyService, so that HotKeyCenter can name the setting behind each refusal; it then expects
 * the same refusals in the text printed by --diagnose. All of it is compiled only when
 * MOVLET_HAVE_GSETTINGS is set.
 */
#if MOVLET_HAVE_GSETTINGS

#include "GSettingsKeybindings.h"
#include "X11HotKeyService.h"
#include "X11TestSupport.h"
#include "hotkeys/HotKeyCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace movlet;
using namespace movlet::test;

namespace {

// Every process of these tests reads the schemas' defaults, as a fresh user would.
class DesktopShortcuts : public ::testing::Test {
protected:
    // Has to run before the first settings object is created, because GLib chooses its default
    // backend once per process. The last argument replaces a value inherited from the environment.
    void SetUp() override { ::setenv("GSETTINGS_BACKEND", "memory", 1); }
};

TEST_F(DesktopShortcuts, ReadsTheInstalledSchemasAndSkipsMissingOnes)
{
    // GLib's g_settings_new aborts on a schema that is not installed, so the absent one comes
    // first: the read has to get past it to reach the second.
    constexpr std::string_view schemas[] = {"org.example.not-installed", "org.gnome.desktop.wm.keybindings"};
    const auto bindings = GSettingsKeybindings::read(schemas);
    if (bindings.empty()) {
        GTEST_SKIP() << "the GNOME window manager schemas are not installed";
    }
    // 123 is the virtual key code of Left, so this is Ctrl+Alt+Left together with the schema and
    // key it was read from.
    const GSettingsKeybindings::Binding left{{123, CarbonModifier::control | CarbonModifier::option},
                                             "org.gnome.desktop.wm.keybindings", "switch-to-workspace-left"};
    EXPECT_NE(std::find(bindings.begin(), bindings.end(), left), bindings.end());
}

TEST_F(DesktopShortcuts, OnlyTheManagersThatBypassCoreGrabsAreAsked)
{
    struct Case {
        const char* name;
        std::string_view firstSchema;
    };
    // "Mutter (Muffin)" has to lead to Cinnamon's schema although it begins with "Mutter". An
    // empty second field means that no schema is expected for that name.
    const Case cases[] = {
        {"Mutter", "org.gnome.desktop.wm.keybindings"},
        {"GNOME Shell", "org.gnome.desktop.wm.keybindings"},
        {"Mutter (Muffin)", "org.cinnamon.desktop.keybindings.wm"},
        {"Marco", "org.mate.Marco.global-keybindings"},
        {"Openbox", ""},
        {"awesome", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto schemas = GSettingsKeybindings::schemasOf(c.name);
        // front() may not be called on an empty list, so a manager without schemas is compared as
        // an empty view.
        EXPECT_EQ(schemas.empty() ? std::string_view() : schemas.front(), c.firstSchema) << c.name;
    }
    EXPECT_TRUE(GSettingsKeybindings::heldBy("Openbox").empty());
}

// mutter takes Ctrl+Alt+arrows for workspaces (with Shift: moving the window there) through
// XInput2: a core grab of them succeeds, yet the keys never reach us. With mutter's defaults
// the display and quarter actions are refused, naming mutter's setting.
TEST_F(DesktopShortcuts, MutterHoldsItsWorkspaceCombosByDefault)
{
    XSession::Options options;
    options.windowManager = "mutter";
    options.windowManagerArguments = {"--x11"};
    std::string error;
    auto session = XSession::start(options, &error);
    ASSERT_TRUE(session) << error;

    {
        // The block ends the center and its connection before --diagnose runs. Their grabs would
        // otherwise still be held, and the second process would find the other eleven combos taken
        // as well.
        auto connection = X11Connection::open(session->display().c_str(), nullptr);
        ASSERT_TRUE(connection);
        HotKeyCenter center(std::make_shared<X11HotKeyService>(connection, &GSettingsKeybindings::heldBy));
        EXPECT_EQ(center.registerShortcuts(DefaultShortcuts::bindings(), true).size(), 6u);
        EXPECT_EQ(center.refusals(), (std::map<WindowAction, std::string>{
                                         {WindowAction::upperLeft, "Mutter: move-to-workspace-left"},
                                         {WindowAction::upperRight, "Mutter: move-to-workspace-up"},
                                         {WindowAction::lowerLeft, "Mutter: move-to-workspace-down"},
                                         {WindowAction::lowerRight, "Mutter: move-to-workspace-right"},
                                         {WindowAction::previousMonitor, "Mutter: switch-to-workspace-left"},
                                         {WindowAction::nextMonitor, "Mutter: switch-to-workspace-right"}}));
    }

    ASSERT_TRUE(session->spawnXterm());
    std::string out;
    EXPECT_EQ(runMovlet(*session, {"--diagnose"}, out), 2);
    // 17 shortcuts less the 6 refused ones leave 11. The report lists them alphabetically by
    // title, not in the order of the map above.
    EXPECT_NE(out.find("registered OK: 11 / 17\n"
                       "\u2192 registration FAILED for these (taken by another app / already registered):\n"
                       "   - Send Window Lower Left: \u2303\u2325\u21e7\u2193\n"
                       "   - Send Window Lower Right: \u2303\u2325\u21e7\u2192\n"
                       "   - Send Window Next Monitor: \u2303\u2325\u2192\n"
                       "   - Send Window Prev. Monitor: \u2303\u2325\u2190\n"
                       "   - Send Window Upper Left: \u2303\u2325\u21e7\u2190\n"
                       "   - Send Window Upper Right: \u2303\u2325\u21e7\u2191\n\n"),
              std::string::npos)
        << out;
}

} // namespace

#endif

/*
 * Checks on real pixels that the tray icon is readable and crisp on a light and a dark panel. The
 * fixture starts an X session, writes the panel's configuration, launches the panel and waits for
 * its tray to appear. The test captures the panel strip, starts Movlet and captures again until
 * the picture stops changing. Pixels that differ between the two captures are the icon; their
 * commonest colour and the commonest colour they replaced are compared for contrast, and then the
 * icon's box is searched for blended pixels.
 */
#include "XSession.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace movlet::test {
namespace {

// Has to match the "size" value in the panel configuration below, because captures and pixel
// indexes are computed from it.
constexpr int panelHeight = 26;

// A top panel of xfce4-panel holding only its notification area, light or dark.
std::string panelConfig(bool dark)
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value=")") + (dark ? "true" : "false") + R"("/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";
}

using Strip = std::vector<std::uint32_t>;

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is made
// linear before weighting, so the middle grey 0x808080 gives about 0.22, not 0.5.
double luminance(std::uint32_t rgb)
{
    const auto channel = [](std::uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) + 0.0722 * channel(rgb & 0xff);
}

double contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The list must not be empty, because the result is read from the map's largest entry. On a tie
// the numerically lowest colour wins, as the map is ordered and the first maximum is taken.
std::uint32_t mostCommon(const std::vector<std::uint32_t>& colours)
{
    std::map<std::uint32_t, int> counts;
    for (const std::uint32_t c : colours) {
        ++counts[c];
    }
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

class TrayIconOnXfcePanel : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        XSession::Options options;
        options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
        std::string error;
        session = XSession::start(options, &error);
        ASSERT_TRUE(session) << error;
        const std::string channels = session->homeDirectory() + "/.config/xfce4/xfconf/xfce-perchannel-xml";
        ASSERT_EQ(std::system(("mkdir -p '" + channels + "'").c_str()), 0);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the panel starts and reads it.
        std::ofstream(channels + "/xfce4-panel.xml") << panelConfig(GetParam());
        // The panel keeps its settings on a session bus of its own.
        ASSERT_GT(session->spawn({"dbus-run-session", "--", "xfce4-panel"}), 0);
        ASSERT_TRUE(session->waitUntil([&] { return trayOwner() != XCB_WINDOW_NONE; }, std::chrono::seconds(20)))
            << "xfce4-panel's notification area did not come up";
    }

    xcb_window_t trayOwner() const
    {
        xcb_connection_t* c = session->connection();
        const xcb_atom_t selection = session->atom("_NET_SYSTEM_TRAY_S0");
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
        // A missing reply counts as no owner, so the wait in SetUp simply asks again.
        return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    }

    // Captures the top 26 rows of a screen 1440 pixels wide, row by row: 37440 values. An empty
    // strip means that the capture failed.
    Strip panelStrip() const
    {
        xcb_connection_t* c = session->connection();
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, session->root(), 0, 0, 1440,
                                              panelHeight, ~0u),
                                nullptr),
            &std::free);
        if (!image) {
            return {};
        }
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
        Strip strip(pixels, pixels + 1440 * panelHeight);
        for (std::uint32_t& p : strip) {
            // Just the lower 24 bits hold colour. Clearing the top byte keeps equal colours from
            // comparing as different.
            p &= 0xffffff;
        }
        return strip;
    }

    std::unique_ptr<XSession> session;
};

// The tray has no StatusNotifierItem host on Movlet's bus, so the icon is embedded (XEmbed) and
// drawn in the colour the panel announces.
TEST_P(TrayIconOnXfcePanel, TheIconStandsOutOfThePanelAndIsSharp)
{
    // The panel settles (its clock-less strip is one background) before Movlet adds its icon.
    Strip before;
    ASSERT_TRUE(session->waitUntil([&] {
        before = panelStrip();
        // Index 18720 + 1200 is row 13, column 1200, halfway down the panel. When this pixel has
        // the commonest colour, the background counts as painted.
        return !before.empty() && mostCommon(before) == before[1440 * panelHeight / 2 + 1200];
    }));
    const std::string runtime = session->homeDirectory() + "/run";
    ::mkdir(runtime.c_str(), 0700);
    // The inherited bus address is removed and the runtime folder is a private one, so Movlet does
    // not pick up the bus of whoever runs the test.
    ASSERT_GT(session->spawn({"/usr/bin/env", "-u", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + runtime,
                              "QT_QPA_PLATFORM=xcb", MOVLET_EXECUTABLE}),
              0);

    std::vector<std::uint32_t> glyph, behind;
    Strip shown;
    // Drawn (a 16-pixel glyph covers over a hundred pixels) and settled: the host may lay it out twice.
    ASSERT_TRUE(session->waitUntil(
        [&] {
            Strip after = panelStrip();
            // Settled means two captures in a row are equal. The first pass has nothing to compare
            // with and just stores its picture.
            const bool settled = after == shown;
            shown = std::move(after);
            if (!settled) {
                return false;
            }
            glyph.clear();
            behind.clear();
            // The size check guards the indexing into the earlier strip: a failed capture is
            // empty, leaves the glyph empty and lets the wait go on.
            for (std::size_t i = 0; i < shown.size() && shown.size() == before.size(); ++i) {
                if (shown[i] != before[i]) {
                    glyph.push_back(shown[i]);
                    behind.push_back(before[i]);
                }
            }
            return glyph.size() > 100;
        },
        std::chrono::seconds(20)))
        << "no tray icon appeared on the panel";

    const std::uint32_t ink = mostCommon(glyph);
    const std::uint32_t panel = mostCommon(behind);
    // On a white panel a ratio of 3 allows an ink luminance of at most 0.30, since 1.05 / 3 = 0.35
    // and 0.05 is added to each side. Middle grey would pass there with about 3.9.
    EXPECT_GE(contrast(ink, panel), 3.0) << std::hex << "ink " << ink << " on panel " << panel;
    // Sharp: inside the icon's box only the rounded corners (4 x 4 each) blend ink and panel.
    int left = 1440, right = -1, top = panelHeight, bottom = -1;
    // The box starts inside out, so the first ink pixel sets all four sides. An index splits into
    // row and column: 14500 is row 10, column 100.
    for (int i = 0; i < int(shown.size()); ++i) {
        if (shown[i] == ink) {
            left = std::min(left, i % 1440), right = std::max(right, i % 1440);
            top = std::min(top, i / 1440), bottom = std::max(bottom, i / 1440);
        }
    }
    // Both sides are inclusive: ink from column 700 to 713 differs by 13 and is 14 pixels wide.
    ASSERT_GE(right - left, 13) << "at least 14 pixels wide";
    int blended = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // For that same box the corner columns are 700 to 703 and 710 to 713, and they count
            // only in the top or bottom four rows.
            const bool corner = (x < left + 4 || x > right - 4) && (y < top + 4 || y > bottom - 4);
            const std::uint32_t p = shown[y * 1440 + x];
            if (corner) {
                continue;
            }
            // A pixel may be pure ink or exactly what the panel showed there before. Anything else
            // is a blend, as smoothing or scaling would leave, and adds one.
            blended += p != ink && p != before[y * 1440 + x];
        }
    }
    EXPECT_EQ(blended, 0) << "pixels neither ink nor panel in a " << right - left + 1 << " px icon";
}

// The parameter goes into the panel's dark-mode setting and also names the test.
INSTANTIATE_TEST_SUITE_P(LightAndDark, TrayIconOnXfcePanel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace movlet::test

/*
 * Checks the drawn menu-bar icon, icons made on demand, the rule for the activation policy and the
 * main menu. The icon is tested first as geometry and then as pixels, since exact outlines alone
 * do not prove sharp edges at a small size. The menu tests compare the built tree with written-out
 * lists and then look at which of its actions reach a window.
 */
#include "ActivationPolicy.h"
#include "DeferredIcon.h"
#include "MainMenu.h"
#include "MenuBarIcon.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

namespace movlet {
namespace {

TEST(MenuBarIcon, MonogramIsCutOutOfTheRoundedSquare)
{
    const QPolygonF monogram = MenuBarIcon::monogram();
    ASSERT_EQ(monogram.size(), 12);
    for (qsizetype i = 0; i < monogram.size(); ++i) {
        const QPointF a = monogram[i];
        // The modulo joins the last corner to the first, so the closing edge is checked too.
        const QPointF b = monogram[(i + 1) % monogram.size()];
        EXPECT_TRUE(a.x() == b.x() || a.y() == b.y()) << "edge " << i << " is not horizontal or vertical";
    }
    // Starting at 5 and 4 with a size of 8 by 10, its centre is 5 + 4 = 9 across and 4 + 5 = 9
    // down, the same as that of the square from 1 to 17.
    EXPECT_EQ(monogram.boundingRect(), QRectF(5, 4, 8, 10));
    EXPECT_EQ(monogram.boundingRect().center(), QPointF(9, 9));

    const QPainterPath glyph = MenuBarIcon::glyphPath();
    // With the odd-even rule a point inside both the square and the letter counts as outside,
    // which is what makes the letter a hole.
    EXPECT_EQ(glyph.fillRule(), Qt::OddEvenFill);
    EXPECT_EQ(glyph.boundingRect(), QRectF(1, 1, 16, 16));
    EXPECT_TRUE(glyph.contains(QPointF(2.5, 2.5)));   // the square
    EXPECT_TRUE(glyph.contains(QPointF(7.5, 12)));    // between the letter's legs
    EXPECT_TRUE(glyph.contains(QPointF(9, 15)));      // below them
    EXPECT_FALSE(glyph.contains(QPointF(9, 5)));      // the letter's top bar
    EXPECT_FALSE(glyph.contains(QPointF(9, 12)));     // its middle leg
    EXPECT_FALSE(glyph.contains(QPointF(0.5, 9)));    // outside

    const QIcon image = MenuBarIcon::image();
    EXPECT_TRUE(image.isMask());
    EXPECT_TRUE(image.availableSizes().contains(QSize(18, 18)));
}

TEST(MenuBarIcon, StraightEdgesFallOnWholePixelsAt16)
{
    const QImage image = MenuBarIcon::drawn(Qt::white).pixmap(16).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    int blended = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The outer 4 by 4 pixels at each corner, 0 to 3 and 12 to 15 each way, are left out
            // because the rounding blends there.
            const bool corner = (x < 4 || x > 11) && (y < 4 || y > 11);
            const int alpha = image.pixelColor(x, y).alpha();
            // Adds one for each remaining pixel that is neither fully clear nor fully opaque; a
            // straight edge lying between pixels would leave such values.
            blended += !corner && alpha != 0 && alpha != 255;
        }
    }
    EXPECT_EQ(blended, 0);
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0) << "the letter's middle leg is cut out";
    EXPECT_EQ(image.pixelColor(6, 10).alpha(), 255) << "between its legs";
}

TEST(MenuBarIcon, InkIsTheTrayHostsColourElseTheThemesText)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    // The palette holds black, so this also shows that the host's colour wins when there is one.
    EXPECT_EQ(MenuBarIcon::ink(QColor(0xee, 0xee, 0xec), palette), QColor(0xee, 0xee, 0xec));
    EXPECT_EQ(MenuBarIcon::ink(std::nullopt, palette), QColor(Qt::black));
    EXPECT_EQ(MenuBarIcon::symbolicName(), "io.github.movlet.Movlet-symbolic");
    EXPECT_TRUE(MenuBarIcon::symbolicSvg().contains("fill-rule=\"evenodd\""));
}

TEST(DeferredIcon, MadeOnceOnFirstUseAndNotByBeingHandedAround)
{
    int made = 0;
    QIcon icon = deferredIcon([&made] {
        ++made;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    });
    QAction action;
    // Copying the icon into an action and asking whether it is null must not draw it, so the count
    // is still 0 below.
    action.setIcon(icon);
    EXPECT_FALSE(action.icon().isNull());
    EXPECT_EQ(made, 0);

    // Asking for sizes is the first real use and runs the function.
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    // The action's copy gets the image already made, so the count stays at 1 after this.
    EXPECT_EQ(action.icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(made, 1);
}

TEST(ActivationPolicy, RegularWhenAskedForOrWhileSettingsAreOpen)
{
    using ActivationPolicy::Policy;
    EXPECT_EQ(ActivationPolicy::desired(false, false), Policy::accessory);
    EXPECT_EQ(ActivationPolicy::desired(true, false), Policy::regular);
    EXPECT_EQ(ActivationPolicy::desired(false, true), Policy::regular);
    EXPECT_EQ(ActivationPolicy::desired(true, true), Policy::regular);
}

// Each item as "Title|Shortcut", separators as "---".
std::vector<std::string> items(const QMenu& menu)
{
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        // PortableText spells shortcuts the same on each platform and in each language. An item
        // without a shortcut ends in a bare bar.
        lines.push_back(action->isSeparator()
                            ? "---"
                            : (action->text() + '|' + action->shortcut().toString(QKeySequence::PortableText))
                                  .toStdString());
    }
    return lines;
}

TEST(MainMenu, ApplicationEditAndWindowMenusWithStandardShortcuts)
{
    const auto root = MainMenu::build("Movlet");
    const QList<QAction*> menus = root->actions();
    // Asserted because the indices below would otherwise run past the end of the list.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "");
    EXPECT_EQ(items(*menus[0]->menu()),
              (std::vector<std::string>{"About Movlet|", "---", "Hide Movlet|Ctrl+H", "---", "Quit Movlet|Ctrl+Q"}));
    EXPECT_EQ(menus[1]->text(), "Edit");
    EXPECT_EQ(items(*menus[1]->menu()),
              (std::vector<std::string>{"Undo|Ctrl+Z", "Redo|Ctrl+Shift+Z", "---", "Cut|Ctrl+X", "Copy|Ctrl+C",
                                        "Paste|Ctrl+V", "Select All|Ctrl+A"}));
    EXPECT_EQ(menus[2]->text(), "Window");
    EXPECT_EQ(items(*menus[2]->menu()),
              (std::vector<std::string>{"Close|Ctrl+W", "Minimize|Ctrl+M", "Zoom|", "---", "Bring All to Front|"}));
}

TEST(MainMenu, ShortcutsWorkInsideTheWindowTheyAreInstalledOn)
{
    const auto root = MainMenu::build("Movlet");
    QWidget window;
    MainMenu::installShortcuts(*root, window);
    QStringList installed;
    for (const QAction* action : window.actions()) {
        installed << action->text();
    }
    // Just the items with a shortcut are installed: About Movlet, Zoom, Bring All to Front and the
    // separators are missing. The order is that of the menus.
    EXPECT_EQ(installed, (QStringList{"Hide Movlet", "Quit Movlet", "Undo", "Redo", "Cut", "Copy", "Paste",
                                      "Select All", "Close", "Minimize"}));
}

} // namespace
} // namespace movlet

// Renders every pane of the settings window to PNG, in a light and a dark
// palette, for review: movlet_settings_render OUTPUT_DIR
#include "AboutTab.h"
#include "Pane.h"
#include "PreferencesView.h"
#include "PreferencesWindowController.h"
#include "QtText.h"
#include "app/AppEnvironment.h"
#include "app/InMemoryDrivers.h"
#include "settings/InMemoryDefaults.h"
#include "window/FakeWindowProvider.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>

using namespace movlet;

namespace {

// Gives AlternateBase and the tooltips the darkest of the three local colours, while Base itself
// is set lighter than Window, 0x36 against 0x2b in red.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2d);
    const QColor base(0x1f, 0x1f, 0x21);
    const QColor text(0xec, 0xec, 0xec);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x36, 0x36, 0x38));
    p.setColor(QPalette::AlternateBase, base);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x45, 0x45, 0x48));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x7c, 0xf6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x8a, 0x8e));
    p.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5e));
    p.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x4c));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x32));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    p.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes the active, inactive and disabled groups alike, so the
    // greyed texts have to be set after the general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x7a, 0x7a, 0x7e));
    }
    return p;
}

// Lets layouts, deferred deletions and animations run to their end, bounded.
void settle(PreferencesView& view)
{
    // An animation that never reports its end holds a picture up for about three seconds at most.
    QDeadlineTimer deadline(3000);
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents does not carry out a deleteLater that was called outside an event loop,
        // and exec is never run here, so the deletions are sent explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Looked up anew in each round, after the deletions. A pane other than AboutTab leaves the
        // loop after one round.
        const auto* about = qobject_cast<AboutTab*>(view.paneView());
        if (!about || !about->isAnimating()) {
            break;
        }
    } while (!deadline.hasExpired());
    // Handles what the last deletions have posted in turn, before the picture is taken.
    QApplication::processEvents();
}

bool save(PreferencesView& view, const QString& path)
{
    settle(view);
    if (!view.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// In-memory drivers without the interface-test flags, so the panes look as a user sees them.
std::shared_ptr<AppEnvironment> pictureEnvironment()
{
    PlatformDrivers drivers = inMemoryDrivers();
    // Each call gets its own in-memory settings, so no saved settings of the user reach the
    // pictures.
    drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
    return AppEnvironment::create({"movlet"}, {}, std::move(drivers));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication has already removed the options Qt handles itself, such as -platform, so they
    // do not count as the output folder.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Out of the window, so no row shows its hover state.
    QCursor::setPos(1279, 899);
    // Read after the style is set, so the light palette is the one Fusion supplies.
    const QPalette light = QApplication::style()->standardPalette();

    bool ok = true;
    for (const auto& [theme, palette] : {std::pair{QStringLiteral("light"), light}, {QStringLiteral("dark"), darkPalette()}}) {
        QApplication::setPalette(palette);
        // Built after the palette is set and dropped at the end of the round, the controller
        // before the local environment pointer. The dark round therefore starts without the
        // changes made for the light banner.
        auto environment = pictureEnvironment();
        PreferencesWindowController controller(environment);
        controller.showWindow();
        auto& view = *controller.view();
        for (const Pane pane : allPanes) {
            view.select(pane);
            // The &= does not short-circuit: after a failed picture the others are still written,
            // and the exit code becomes 1. The arg call with several strings replaces them in one
            // pass, so a "%2" in the folder name stays as it is.
            ok &= save(view, QStringLiteral("%1/%2-%3.png").arg(out, qtText(rawValue(pane)), theme));
        }
        // The banner, as a session without window control sees it.
        std::dynamic_pointer_cast<FakeWindowProvider>(environment->windowProviderPointer())->trusted = false;
        view.select(Pane::general);
        // The window is closed and shown again after the permission has changed, and the same view
        // is then pictured.
        controller.window()->hide();
        controller.showWindow();
        ok &= save(view, QStringLiteral("%1/banner-%2.png").arg(out, theme));
    }
    return ok ? 0 : 1;
}

/*
 * Lays out the About page as a centred column and plays a spring entrance on the application icon
 * whenever the page is shown. The tab owns the animation, whose single value runs from 0 to 1;
 * each change repaints the icon view, which derives opacity and scale from it. The two buttons
 * only forward to application-wide commands.
 */
#include "AboutTab.h"

#include "AboutText.h"
#include "ApplicationCommands.h"
#include "SettingsStyle.h"
#include "app/AppInfo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace movlet {

namespace {

constexpr int iconSide = 96;

// The application icon, scaled about its centre and faded by the entrance.
class AppIconView final : public QWidget {
public:
    AppIconView(const SpringAnimation& entrance, QWidget* parent) : QWidget(parent), entrance(entrance)
    {
        setObjectName(QStringLiteral("prefs.about.icon"));
        setFixedSize(iconSide, iconSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without a value the entrance counts as not begun, and the icon is drawn fully
        // transparent.
        const double progress = entrance.value().empty() ? 0.0 : entrance.value().front();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Opacity is held between 0 and 1, while the scale below follows the progress freely.
        // Progress 0.5 gives opacity 0.5 and scale 0.95; an overshoot to 1.1 gives opacity 1 and
        // scale 1.01.
        p.setOpacity(std::clamp(progress, 0.0, 1.0));
        const qreal scale = 0.9 + 0.1 * progress;
        // Moves the origin to the centre, scales, and moves it back, so the icon grows around its
        // middle and not from the top left corner. At scale 0.9 the left edge of the 96-pixel icon
        // lands at 48 - 43.2 = 4.8.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull()) {
            icon.paint(&p, rect());
        } else {
            paintFallback(p);
        }
    }

private:
    // A rounded tile with a window snapped to its left half.
    void paintFallback(QPainter& p) const
    {
        const QRectF tile = QRectF(rect()).adjusted(6, 6, -6, -6);
        const QColor accent = SettingsStyle::accent(palette());
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, accent.lighter(125));
        fill.setColorAt(1, accent.darker(115));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(tile, 20, 20);
        const QRectF screen = tile.adjusted(14, 18, -14, -18);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(screen, 5, 5);
        p.setBrush(Qt::white);
        // With a side of 96 the tile is 84 wide and the screen 56 by 48. The window starts 4
        // inside the screen and is 56 / 2 - 6 = 22 wide, so it ends at 26, 2 short of the screen's
        // middle, and is 40 high.
        p.drawRoundedRect(QRectF(screen.left() + 4, screen.top() + 4, screen.width() / 2 - 6, screen.height() - 8), 3, 3);
    }

    // A reference to the tab's animation and not a copy, so each paint sees the current value. The
    // animation must exist for as long as the view can be painted.
    const SpringAnimation& entrance;
};

QLabel* centredLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

AboutTab::AboutTab(QWidget* parent) : QWidget(parent), entrance(0.45, 0.7, this)
{
    // Gives the animation its one value from the start, since entranceProgress() calls front(),
    // which needs a list that is not empty.
    entrance.jumpTo({0.0});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 28);
    column->setSpacing(0);
    // This stretch and the one before the buttons share the spare height equally, which centres
    // the icon and texts in the space above the buttons.
    column->addStretch();
    auto* icon = new AppIconView(entrance, this);
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments, which
    // repaints the whole icon.
    connect(&entrance, &SpringAnimation::valueChanged, icon, qOverload<>(&QWidget::update));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(centredLabel(QString::fromUtf8(AppInfo::applicationName),
                                   SettingsStyle::systemFont(22, QFont::DemiBold), this));
    column->addSpacing(2);
    QLabel* version = centredLabel(AboutText::versionLine(), SettingsStyle::captionFont(), this);
    version->setObjectName(QStringLiteral("prefs.about.version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SettingsStyle::setSecondary(version);
    column->addWidget(version);
    column->addSpacing(14);
    QLabel* tagline = centredLabel(AboutText::tagline(), SettingsStyle::calloutFont(), this);
    SettingsStyle::setSecondary(tagline);
    column->addWidget(tagline);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    auto* acknowledgements = new QPushButton(QStringLiteral("Acknowledgements"), this);
    acknowledgements->setObjectName(QStringLiteral("prefs.about.acknowledgements"));
    auto* quit = new QPushButton(QStringLiteral("Quit Movlet"), this);
    quit->setObjectName(QStringLiteral("prefs.about.quit"));
    buttons->addWidget(acknowledgements);
    buttons->addWidget(quit);
    buttons->addStretch();
    column->addLayout(buttons);
    // window() is evaluated at the click and not here, because the tab can be placed into its
    // window after construction.
    connect(acknowledgements, &QPushButton::clicked, this, [this] { ApplicationCommands::showAboutPanel(window()); });
    connect(quit, &QPushButton::clicked, this, [] { ApplicationCommands::quit(); });
}

double AboutTab::entranceProgress() const { return entrance.value().front(); }

void AboutTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every visit plays the entrance again.
    entrance.jumpTo({0.0});
    // Relies on the jump back to 0 just before: without it a second visit would start at the 1
    // reached earlier and show no movement.
    entrance.animateTo({1.0});
}

} // namespace movlet

/*
 * Shows up to two warning lines about the settings file and takes no room when neither applies.
 * check() reads the state from the store's defaults object, fills and shows or hides each line,
 * and refits the margins. It is driven from three sides: the show event, a timer that runs from
 * show to hide, and a queued call after a preference change.
 */
#include "SettingsFileBanner.h"

#include "SettingsStyle.h"
#include "settings/PreferencesStore.h"

#include <QLabel>
#include <QVBoxLayout>

namespace movlet {

namespace {

QLabel* warningLine(const QString& id, QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setObjectName(id);
    line->setWordWrap(true);
    // Selectable, so a path or reason in the text can be copied.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setFont(SettingsStyle::captionFont());
    line->setPalette(SettingsStyle::tinted(line->palette(), QColor(0xff, 0x3b, 0x30)));
    line->hide();
    return line;
}

} // namespace

SettingsFileBanner::SettingsFileBanner(PreferencesStore& store, QWidget* parent)
    : QWidget(parent), store(store), damaged(warningLine(QStringLiteral("prefs.settingsFile.damaged"), this)),
      unwritable(warningLine(QStringLiteral("prefs.settingsFile.unwritable"), this))
{
    setObjectName(QStringLiteral("prefs.settingsFile.banner"));
    // Maximum keeps spare height in the window from stretching the banner past its size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(4);
    column->addWidget(damaged);
    column->addWidget(unwritable);
    timer.setInterval(pollMilliseconds);
    connect(&timer, &QTimer::timeout, this, &SettingsFileBanner::check);
    // Subscribers hear of a change before it is saved: look once the event loop is back.
    // A save on the saving thread may take longer; the timer's next look sees it.
    subscription = store.subscribe([this](const Preferences&) {
        QMetaObject::invokeMethod(this, &SettingsFileBanner::check, Qt::QueuedConnection);
    });
}

void SettingsFileBanner::check()
{
    const auto& defaults = store.defaults();
    // Once damagedTold is set the copy counts as absent, which hides the line at this look.
    const auto copy = damagedTold ? std::nullopt : defaults->damagedCopy();
    if (copy) {
        damaged->setText(QStringLiteral("Your settings file could not be read, so Movlet started with the default "
                                        "settings. The old file was kept as %1.")
                             .arg(QString::fromStdString(*copy)));
    }
    damaged->setVisible(copy.has_value());
    const auto failure = defaults->lastSaveFailure();
    if (failure) {
        // Both values go in through a single arg call, so a %2 within the folder name is not taken
        // for a placeholder.
        unwritable->setText(QStringLiteral("Settings cannot be saved in %1: %2. Changes last until Movlet quits.")
                                .arg(QString::fromStdString(failure->folder), QString::fromStdString(failure->reason)));
    }
    unwritable->setVisible(failure.has_value());
    const bool any = copy || failure;
    // Hidden labels take no room in the layout but its margins would, so they drop to zero when
    // there is nothing to say.
    layout()->setContentsMargins(any ? QMargins(20, 12, 20, 4) : QMargins());
    updateGeometry();
}

void SettingsFileBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Looks at once, as the timer's first tick comes only after a full interval.
    check();
    timer.start();
}

void SettingsFileBanner::hideEvent(QHideEvent* event)
{
    timer.stop();
    if (damaged->isVisible()) {
        damagedTold = true;
    }
    QWidget::hideEvent(event);
}

} // namespace movlet

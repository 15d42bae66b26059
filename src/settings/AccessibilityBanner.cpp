/*
 * Shows a warning card while windows cannot be controlled and collapses to nothing otherwise.
 * check() probes through the environment, keeps the answer in trusted, and sets the texts, the
 * card's visibility and the outer margins from it. Showing the banner runs one check and starts
 * the timer, whose ticks run check() again; hiding the banner stops it. The buttons relaunch the
 * application or open a message box with the steps for the current blocker.
 */
#include "AccessibilityBanner.h"

#include "ActionSymbols.h"
#include "Relaunch.h"
#include "SettingsStyle.h"
#include "WindowControlBlocker.h"
#include "app/AppEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace movlet {

namespace {

const QColor orange(0xff, 0x95, 0x00);

// The rounded, faintly orange card the banner's row sits on.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(SettingsStyle::withAlpha(orange, 0.12));
        p.drawRoundedRect(rect(), 8, 8);
    }
};

} // namespace

AccessibilityBanner::AccessibilityBanner(std::shared_ptr<AppEnvironment> environment, QWidget* parent)
    : QWidget(parent), environment(std::move(environment)), box(new Card(this))
{
    setObjectName(QStringLiteral("prefs.accessibility.banner"));
    // Maximum makes the size hint the upper limit, so the banner takes no spare height from what
    // shares its layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);

    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    auto* icon = new QLabel(box);
    icon->setPixmap(ActionSymbols::icon("exclamationmark.triangle.fill", SettingsStyle::tinted(palette(), orange))
                        .pixmap(18, 18));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title = new QLabel(box);
    title->setFont(SettingsStyle::systemFont(12, QFont::Bold));
    message = new QLabel(box);
    message->setFont(SettingsStyle::captionFont());
    message->setWordWrap(true);
    SettingsStyle::setSecondary(message);
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    auto* howToFix = new QPushButton(QStringLiteral("How to Fix"), box);
    howToFix->setObjectName(QStringLiteral("prefs.accessibility.openSettings"));
    auto* relaunch = new QPushButton(QStringLiteral("Quit and Reopen"), box);
    relaunch->setObjectName(QStringLiteral("prefs.accessibility.relaunch"));
    buttons->addWidget(howToFix);
    buttons->addWidget(relaunch);
    row->addLayout(buttons);
    connect(howToFix, &QPushButton::clicked, this, &AccessibilityBanner::showHowToFix);
    connect(relaunch, &QPushButton::clicked, this, [] { Relaunch::quitAndReopen(); });

    // Starts hidden to agree with trusted, which is true until the first check.
    box->hide();
    timer.setInterval(pollMilliseconds);
    connect(&timer, &QTimer::timeout, this, &AccessibilityBanner::check);
}

void AccessibilityBanner::check()
{
    trusted = environment->windows().probeAccessible();
    if (!trusted) {
        // The blocker is worked out afresh at each failed probe, so the texts follow a changed
        // cause. While trusted, the old texts stay in the hidden card.
        const WindowControlBlocker blocker = windowControlBlocker(QProcessEnvironment::systemEnvironment());
        title->setText(blockerTitle(blocker));
        message->setText(blockerMessage(blocker));
    }
    // Only the inner card is hidden. Hiding the banner itself would run hideEvent() and stop the
    // timer, and no later check could bring the card back.
    box->setVisible(!trusted);
    // 42 above (level with the sidebar's first row), 8 below, 20 at the sides; nothing while trusted.
    layout()->setContentsMargins(trusted ? QMargins() : QMargins(20, 42, 20, 8));
    updateGeometry();
}

void AccessibilityBanner::showHowToFix()
{
    // WA_DeleteOnClose deletes the box when it is closed, which sets this pointer to null. A click
    // while the box is open therefore raises it, and a click after closing builds a new one.
    static QPointer<QMessageBox> steps;
    if (!steps) {
        const WindowControlBlocker blocker = windowControlBlocker(QProcessEnvironment::systemEnvironment());
        steps = new QMessageBox(QMessageBox::Information, blockerTitle(blocker), blockerSteps(blocker),
                                QMessageBox::Ok, window());
        steps->setObjectName(QStringLiteral("prefs.accessibility.steps"));
        steps->setAttribute(Qt::WA_DeleteOnClose);
        steps->setModal(false);
    }
    steps->show();
    steps->raise();
}

void AccessibilityBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer's first tick comes only after a full interval, so the state is brought up to date
    // here first.
    check();
    timer.start();
}

void AccessibilityBanner::hideEvent(QHideEvent* event)
{
    timer.stop();
    QWidget::hideEvent(event);
}

} // namespace movlet

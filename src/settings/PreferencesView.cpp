#include "PreferencesView.h"

#include "AboutTab.h"
#include "AccessibilityBanner.h"
#include "GeneralTab.h"
#include "MarginsTab.h"
#include "PartitionsTab.h"
#include "QtText.h"
#include "SettingsFileBanner.h"
#include "SettingsSidebar.h"
#include "ShortcutsTab.h"
#include "app/AppEnvironment.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace movlet {

PreferencesView::PreferencesView(std::shared_ptr<AppEnvironment> environment, QWidget* parent)
    : QWidget(parent), environment(std::move(environment)), bar(new SettingsSidebar(this)),
      accessibilityBanner(new AccessibilityBanner(this->environment, this)),
      settingsFileBanner(new SettingsFileBanner(this->environment->store(), this)), detail(new QWidget(this))
{
    setFixedSize(contentSize);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(bar);
    row->addWidget(detail, 1);
    detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    detailColumn->addWidget(accessibilityBanner);
    detailColumn->addWidget(settingsFileBanner);
    connect(bar, &SettingsSidebar::selectionChanged, this, &PreferencesView::showPane);
    showPane(bar->selection());
}

Pane PreferencesView::selection() const { return bar->selection(); }

void PreferencesView::select(Pane pane) { bar->setSelection(pane); }

void PreferencesView::showPane(Pane pane)
{
    // Panes keep no state of their own, so each selection builds its pane
    // afresh, as the About pane's entrance needs.
    if (current) {
        current->hide();
        current->deleteLater();
    }
    PreferencesStore& store = environment->store();
    switch (pane) {
    case Pane::general:
        current = new GeneralTab(store, environment, ui);
        break;
    case Pane::shortcuts:
        current = new ShortcutsTab(store, environment, ui);
        break;
    case Pane::margins:
        current = new MarginsTab(store, environment->screens());
        break;
    case Pane::partitions:
        current = new PartitionsTab(store, ui);
        break;
    case Pane::about:
        current = new AboutTab;
        break;
    }
    current->setObjectName(QStringLiteral("prefs.pane.") + qtText(rawValue(pane)));
    detailColumn->addWidget(current, 1);
}

PreferencesView::~PreferencesView()
{
    // The panes use the UI state, and a recorder losing its focus as the
    // window goes still reports to its pane: they go first, while it is there.
    delete detail;
}

void PreferencesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The login item can change outside Movlet; show what the session really has.
    environment->refreshLoginItemState();
}

} // namespace movlet

/*
 * Assembles the shortcuts pane: a header with a preview and caption, a form with a ShortcutRow for
 * each action of each group, and a footer bar. State comes in from three sources, each with its
 * own handler: store records go to apply, UI state changes to showHeader, hotkey refusals to
 * showRefusals. Edits go into the store first and then, where they touch shortcuts, on to
 * reloadShortcuts. The widgets must exist before the subscriptions are made, since the handlers
 * use them without a null check. hotKeysSuspended links the rows' onStored with recordingChanged.
 */
#include "ShortcutsTab.h"

#include "ActionSymbols.h"
#include "CenterResizeControls.h"
#include "FormSection.h"
#include "PreferencesUIState.h"
#include "PreviewShadowHost.h"
#include "QtText.h"
#include "RecorderControl.h"
#include "SettingsStyle.h"
#include "ShortcutRow.h"
#include "ToggleSwitch.h"
#include "WindowPreview.h"
#include "app/AppEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace movlet {

namespace {

constexpr int captionHeight = 14;

// The footer's bar: a faint band with a divider along its top edge.
class FooterBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), SettingsStyle::textTint(palette(), 0.035));
        p.fillRect(QRect(0, 0, width(), 1), SettingsStyle::textTint(palette(), 0.12));
    }
};

} // namespace

ShortcutsTab::ShortcutsTab(PreferencesStore& store, std::shared_ptr<AppEnvironment> environment,
                           PreferencesUIState& ui, QWidget* parent)
    : QWidget(parent), store(store), environment(std::move(environment)), ui(ui)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto* page = new FormPage;
    for (const ActionGroup group : allActionGroups) {
        auto* section = new FormSection(qtText(menuTitle(group)), symbolName(group));
        for (const WindowAction action : movlet::actions(group)) {
            auto* row = new ShortcutRow(action, store, ui);
            row->onStored = [this] {
                // Cleared before the reload, so that a recordingChanged(false) arriving afterwards
                // does not load the hotkeys a second time.
                hotKeysSuspended = false;
                this->environment->reloadShortcuts();
            };
            connect(row->recorder(), &RecorderControl::recordingChanged, this, &ShortcutsTab::recordingChanged);
            section->addRow(row);
            rows.push_back(row);
        }
        // Two switches sit below the rows of particular groups. apply uses both pointers without a
        // check, so allActionGroups has to contain monitor and spaces.
        if (group == ActionGroup::monitor) {
            proportional = addRecordSwitch(*section, QStringLiteral("Resize Windows Proportionally"),
                                           QStringLiteral("prefs.shortcuts.proportional"),
                                           &Preferences::resizeProportionally);
        }
        if (group == ActionGroup::spaces) {
            followWindow = addRecordSwitch(*section, QStringLiteral("Follow the window to its new workspace"),
                                           QStringLiteral("prefs.shortcuts.followWindow"),
                                           &Preferences::followWindowToWorkspace);
        }
        page->addSection(section);
    }
    auto* centering = new FormSection;
    new CenterResizeControls(store, centering);
    page->addSection(centering);
    column->addWidget(page, 1);
    column->addWidget(buildFooter());

    connect(&ui, &PreferencesUIState::changed, this, &ShortcutsTab::showHeader);
    // The signal reports only later changes, so the first caption and preview are set by hand.
    showHeader();
    // Placed after all the building, because apply writes to the miniature, the rows and the three
    // switches.
    subscription = store.subscribe([this](const Preferences& record) { apply(record); });
    // The parameter named environment was moved from above and hides the member, hence this->.
    refusals = this->environment->hotKeys().subscribeToRefusals([this] { showRefusals(); });
    // Picks up refusals that were there before this subscription.
    showRefusals();
}

void ShortcutsTab::showRefusals()
{
    const auto& refused = environment->hotKeys().refusals();
    for (ShortcutRow* row : rows) {
        // A missing entry means the hotkey is not refused, while an empty name still means it is.
        // Passing an optional keeps the two apart.
        const auto entry = refused.find(row->action());
        row->showRefusal(entry == refused.end() ? std::nullopt : std::optional<std::string>(entry->second));
    }
}

ToggleSwitch* ShortcutsTab::addRecordSwitch(FormSection& section, const QString& label, const QString& identifier,
                                            bool Preferences::*field)
{
    auto* toggle = new ToggleSwitch(label);
    toggle->setObjectName(identifier);
    connect(toggle, &ToggleSwitch::toggled, this, [this, field](bool on) {
        // field is a pointer to member captured by value, so the same lambda serves either setting
        // and changes only that one field of the record.
        store.update([on, field](Preferences& record) { record.*field = on; });
    });
    section.addLabeledRow(label, toggle);
    return toggle;
}

QWidget* ShortcutsTab::buildHeader()
{
    auto* header = new PreviewShadowHost;
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 14, 0, 16);
    stack->setSpacing(8);
    miniature = new WindowPreview;
    header->setPreview(miniature);
    stack->addWidget(miniature, 0, Qt::AlignHCenter);

    auto* caption = new QWidget;
    // Fixed height, so the form below does not move when the warning icon appears or goes.
    caption->setFixedHeight(captionHeight);
    auto* line = new QHBoxLayout(caption);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    captionIcon = new QLabel;
    captionIcon->setFixedSize(captionHeight - 2, captionHeight - 2);
    captionText = new QLabel;
    captionText->setObjectName(QStringLiteral("prefs.shortcuts.caption"));
    captionText->setFont(SettingsStyle::captionFont());
    line->addWidget(captionIcon);
    line->addWidget(captionText);
    stack->addWidget(caption, 0, Qt::AlignHCenter);
    return header;
}

QWidget* ShortcutsTab::buildFooter()
{
    auto* footer = new FooterBar;
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(20, 12, 20, 12);
    const QString label = QStringLiteral("Enable Shortcuts");
    enable = new ToggleSwitch(label);
    enable->setObjectName(QStringLiteral("prefs.shortcuts.enable"));
    auto* enableText = new QLabel(label);
    enableText->setFont(SettingsStyle::bodyFont());
    line->addWidget(enable);
    line->addSpacing(6);
    line->addWidget(enableText);
    line->addStretch();
    auto* restore = new QPushButton(QStringLiteral("Restore Defaults"));
    restore->setObjectName(QStringLiteral("prefs.shortcuts.restoreDefaults"));
    line->addWidget(restore);

    connect(enable, &ToggleSwitch::toggled, this, [this](bool on) {
        // reloadShortcuts is passed nothing, so the store has to hold the new value first.
        store.setShortcutsEnabled(on);
        environment->reloadShortcuts();
    });
    connect(restore, &QPushButton::clicked, this, [this] {
        store.resetShortcutsToDefault();
        environment->reloadShortcuts();
        // A conflict shown so far was about the old table, so its warning goes too.
        ui.setConflict(std::nullopt);
    });
    return footer;
}

void ShortcutsTab::showHeader()
{
    // With nothing hovered the preview falls back to the left action. A conflict changes only the
    // caption, not the preview.
    miniature->setAction(ui.previewedAction().value_or(WindowAction::left));
    QColor color;
    // A conflict wins over the hover text. The caption is red for a conflict, in the primary text
    // colour for a previewed action and in the secondary one for the hint.
    if (const auto& owner = ui.conflict()) {
        color = QColor(0xff, 0x3b, 0x30);
        captionText->setText(QStringLiteral("Already used by ") + *owner + QLatin1Char('.'));
        const QPalette red = SettingsStyle::tinted(palette(), color);
        captionIcon->setPixmap(ActionSymbols::icon("exclamationmark.triangle.fill", red).pixmap(captionIcon->size()));
        captionIcon->show();
    } else {
        const auto previewed = ui.previewedAction();
        color = previewed ? SettingsStyle::primaryText(palette()) : SettingsStyle::secondaryText(palette());
        captionText->setText(previewed ? qtText(title(*previewed)) : QStringLiteral("Hover an action to preview it."));
        captionIcon->hide();
    }
    captionText->setPalette(SettingsStyle::tinted(captionText->palette(), color));
}

void ShortcutsTab::apply(const Preferences& record)
{
    miniature->setLayout(record.layoutConfig(), record.centerResizeMode());
    for (ShortcutRow* row : rows) {
        row->showCombo(record.shortcuts);
    }
    // The quiet setter is used because a toggled signal here would write the value straight back
    // to the store and, for the enable switch, reload the hotkeys as well.
    proportional->setCheckedQuietly(record.resizeProportionally);
    followWindow->setCheckedQuietly(record.followWindowToWorkspace);
    enable->setCheckedQuietly(record.shortcutsEnabled);
}

void ShortcutsTab::recordingChanged(bool recording)
{
    // A registered global hotkey is grabbed before the recorder sees the key,
    // so the hotkeys stay off while a recorder listens.
    if (recording) {
        environment->hotKeys().unregisterAll();
        hotKeysSuspended = true;
    } else if (hotKeysSuspended) {
        // Reached when recording ends without a shortcut having been stored, for example after a
        // cancel: the flag is still set, so the hotkeys are brought back here. Once onStored has
        // run the flag is clear and this branch is skipped.
        hotKeysSuspended = false;
        environment->reloadShortcuts();
    }
}

} // namespace movlet

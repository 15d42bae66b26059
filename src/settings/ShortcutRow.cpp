#include "ShortcutRow.h"

#include "ActionSymbols.h"
#include "PreferencesUIState.h"
#include "QtText.h"
#include "RecorderControl.h"
#include "SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace movlet {

namespace {

constexpr int iconSide = 16;

QWidget* actionLabel(WindowAction action, QWidget* parent)
{
    auto* label = new QWidget(parent);
    label->setObjectName(QStringLiteral("prefs.shortcuts.label.") + qtText(rawValue(action)));
    label->setAccessibleName(qtText(menuTitle(action)));
    auto* line = new QHBoxLayout(label);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* icon = new QLabel(label);
    const QPalette secondary = SettingsStyle::tinted(label->palette(), SettingsStyle::secondaryText(label->palette()));
    icon->setPixmap(ActionSymbols::icon(symbolName(action), secondary).pixmap(iconSide, iconSide));
    icon->setFixedSize(iconSide, iconSide);
    line->addWidget(icon);
    auto* text = new QLabel(qtText(menuTitle(action)), label);
    text->setFont(SettingsStyle::bodyFont());
    line->addWidget(text);
    return label;
}

} // namespace

ShortcutRow::ShortcutRow(WindowAction action, PreferencesStore& store, PreferencesUIState& ui, QWidget* parent)
    : QWidget(parent), rowAction(action), store(store), ui(ui), control(new RecorderControl)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 5, 12, 5);
    line->setSpacing(0);
    line->addWidget(actionLabel(action, this));
    line->addStretch();
    line->addSpacing(12);
    control->setObjectName(QStringLiteral("prefs.shortcuts.recorder.") + qtText(rawValue(action)));
    control->setAccessibleName(qtText(menuTitle(action)));
    line->addWidget(control);
    setMinimumHeight(36);

    control->conflictOwner = [this](const KeyCombo& candidate) { return conflictOwner(candidate); };
    control->onConflict = [this](std::optional<QString> owner) { this->ui.setConflict(std::move(owner)); };
    control->onChange = [this](std::optional<KeyCombo> combo) {
        this->store.setShortcut(combo, rowAction);
        if (onStored) {
            onStored();
        }
    };
}

std::optional<QString> ShortcutRow::conflictOwner(const KeyCombo& candidate) const
{
    for (const auto& [owner, combo] : store.preferences().shortcuts) {
        if (owner != rowAction && combo == candidate) {
            return qtText(menuTitle(owner));
        }
    }
    return std::nullopt;
}

void ShortcutRow::showCombo(const ShortcutTable& shortcuts)
{
    const auto entry = shortcuts.find(rowAction);
    control->setCombo(entry == shortcuts.end() ? std::nullopt : std::optional<KeyCombo>(entry->second));
}

void ShortcutRow::enterEvent(QEnterEvent* event)
{
    ui.setPreviewedAction(rowAction);
    QWidget::enterEvent(event);
}

void ShortcutRow::leaveEvent(QEvent* event)
{
    // The next row may already have taken the preview over.
    if (ui.previewedAction() == rowAction) {
        ui.setPreviewedAction(std::nullopt);
    }
    QWidget::leaveEvent(event);
}

} // namespace movlet

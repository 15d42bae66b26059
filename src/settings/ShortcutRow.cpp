/*
 * Builds one line of the shortcut list and ties its recorder to the rest of the settings.
 * Callbacks given to the recorder look up conflicts, pass them to the shared UI state, and write a
 * new or cleared shortcut to the store, after which onStored runs. Data comes back through
 * showCombo and showRefusal, which the owner of the row has to call. Pointer enter and leave set
 * the previewed action in that same UI state.
 */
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
    : QWidget(parent), rowAction(action), store(store), ui(ui), control(new RecorderControl), refusalMark(new QLabel)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 5, 12, 5);
    line->setSpacing(0);
    line->addWidget(actionLabel(action, this));
    line->addStretch();
    line->addSpacing(12);
    refusalMark->setObjectName(QStringLiteral("prefs.shortcuts.refused.") + qtText(rawValue(action)));
    const QPalette red = SettingsStyle::tinted(palette(), QColor(0xff, 0x3b, 0x30));
    refusalMark->setPixmap(ActionSymbols::icon("exclamationmark.triangle.fill", red).pixmap(iconSide, iconSide));
    // The gap to the recorder is the label's own, so a hidden mark takes no room.
    refusalMark->setFixedSize(iconSide + 6, iconSide);
    refusalMark->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden explicitly, since a child that is not would appear together with the row.
    refusalMark->hide();
    // Adding to the layout also makes the row the parent, and so the owner; the mark and the
    // recorder were created without one.
    line->addWidget(refusalMark);
    control->setObjectName(QStringLiteral("prefs.shortcuts.recorder.") + qtText(rawValue(action)));
    control->setAccessibleName(qtText(menuTitle(action)));
    line->addWidget(control);
    setMinimumHeight(36);

    control->conflictOwner = [this](const KeyCombo& candidate) { return conflictOwner(candidate); };
    // Written with this-> because the plain names mean the constructor's parameters here, which
    // the lambda does not capture.
    control->onConflict = [this](std::optional<QString> owner) { this->ui.setConflict(std::move(owner)); };
    control->onChange = [this](std::optional<KeyCombo> combo) {
        // Stored before onStored runs, so whoever reloads the hotkeys there finds the new table.
        // An empty combo is passed on as it is, to clear the shortcut.
        this->store.setShortcut(combo, rowAction);
        if (onStored) {
            onStored();
        }
    };
}

std::optional<QString> ShortcutRow::conflictOwner(const KeyCombo& candidate) const
{
    for (const auto& [owner, combo] : store.preferences().shortcuts) {
        // The row's own entry is skipped, so recording the combination it already has is no
        // conflict. The check reads the store, not what the other rows display.
        if (owner != rowAction && combo == candidate) {
            return qtText(menuTitle(owner));
        }
    }
    return std::nullopt;
}

void ShortcutRow::showCombo(const ShortcutTable& shortcuts)
{
    const auto entry = shortcuts.find(rowAction);
    // An action missing from the table shows as having no shortcut.
    control->setCombo(entry == shortcuts.end() ? std::nullopt : std::optional<KeyCombo>(entry->second));
}

void ShortcutRow::showRefusal(const std::optional<std::string>& holder)
{
    refusalMark->setVisible(holder.has_value());
    // No value empties the text, an empty name gives the general wording, and any other is named.
    // The accessible name gets the same text, as the mark itself is only a picture.
    const QString text = !holder ? QString()
        : holder->empty()        ? QStringLiteral("Not active: another application holds this shortcut.")
                                 : QStringLiteral("Not active: held by %1.").arg(QString::fromStdString(*holder));
    refusalMark->setToolTip(text);
    refusalMark->setAccessibleName(text);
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

/*
 * Gives interface tests a button for each of five window actions and a selectable label with the
 * resulting frame. A click performs the action through the environment and stores the frame text
 * in the shared UI state, whose changed signal then refreshes the label.
 */
#include "HarnessSection.h"

#include "PreferencesUIState.h"
#include "QtText.h"
#include "app/AppEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace movlet {

HarnessSection::HarnessSection(std::shared_ptr<AppEnvironment> environment, PreferencesUIState& ui, QWidget* parent)
    : FormSection(QStringLiteral("Test Harness"), {}, parent), environment(std::move(environment)),
      lastFrame(new QLabel(ui.lastHarnessFrame()))
{
    lastFrame->setObjectName(QStringLiteral("prefs.harness.lastFrame"));
    lastFrame->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* frameLine = new QHBoxLayout;
    frameLine->addWidget(lastFrame);
    addRow(formRow(frameLine));

    auto* buttons = new QHBoxLayout;
    for (const WindowAction action : {WindowAction::left, WindowAction::right, WindowAction::up, WindowAction::down,
                                      WindowAction::fullScreen}) {
        auto* button = new QPushButton(qtText(rawValue(action)));
        button->setObjectName(QStringLiteral("prefs.harness.run.") + qtText(rawValue(action)));
        // The action is captured by value because the loop variable is gone by the time of a
        // click, while ui is held by reference and must outlive this section.
        connect(button, &QPushButton::clicked, this, [this, &ui, action] {
            const ActionOutcome outcome = this->environment->perform(action);
            // Any other outcome leaves the previous frame text in place.
            if (outcome.kind == ActionOutcome::Kind::applied) {
                ui.setLastHarnessFrame(QString::fromStdString(AppEnvironment::frameString(outcome.rect)));
            }
        });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    addRow(formRow(buttons));
    connect(&ui, &PreferencesUIState::changed, this, [this, &ui] { lastFrame->setText(ui.lastHarnessFrame()); });
}

} // namespace movlet

/*
 * Builds a settings page whose switches each write one field of the shared preferences, with
 * buttons to check for updates, show the about panel and quit. The constructor lays out four
 * sections, and a fifth in interface tests, then subscribes to the store. Data runs in a loop from
 * there: a toggled switch updates the store, and the record the subscription delivers goes to
 * apply, which sets the switches and the two notes. The login switch goes out through the
 * environment instead, but is read back from the same record.
 */
#include "GeneralTab.h"

#include "AboutText.h"
#include "ApplicationCommands.h"
#include "FormSection.h"
#include "HarnessSection.h"
#include "SettingsStyle.h"
#include "ToggleSwitch.h"
#include "app/AppEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace movlet {

namespace {

// The button has no parent yet, so the caller must put it in a layout or row that gives it one.
QPushButton* pushButton(const QString& text, const QString& identifier)
{
    auto* button = new QPushButton(text);
    button->setObjectName(identifier);
    return button;
}

} // namespace

GeneralTab::GeneralTab(PreferencesStore& store, std::shared_ptr<AppEnvironment> environment, PreferencesUIState& ui,
                       QWidget* parent)
    : QWidget(parent), store(store), environment(std::move(environment))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 18, 0, 0);
    auto* page = new FormPage;
    column->addWidget(page);

    auto* application = new FormSection(QStringLiteral("Application"));
    const QString loginLabel = QStringLiteral("Start Movlet at Login");
    openAtLogin = new ToggleSwitch(loginLabel);
    openAtLogin->setObjectName(QStringLiteral("prefs.general.openAtLogin"));
    // The parameter of the same name was moved from in the initialiser list and is now empty, so
    // this-> is needed to reach the member that holds the environment.
    connect(openAtLogin, &ToggleSwitch::toggled, this, [this](bool on) { this->environment->setOpenAtLogin(on); });
    application->addLabeledRow(loginLabel, openAtLogin,
                               QStringLiteral("Movlet starts in the background, ready for its shortcuts."));
    const QString launchLabel = QStringLiteral("Show Preferences on Launch");
    application->addLabeledRow(
        launchLabel, bind(&Preferences::showPreferencesOnLaunch, QStringLiteral("prefs.general.showPrefsOnLaunch"),
                          launchLabel));
    approvalNote = application->addNote(
        QStringLiteral("Login item needs approval in your desktop\u2019s startup applications settings."));
    page->addSection(application);

    auto* appearance = new FormSection(QStringLiteral("Appearance"));
    // This switch writes showInMenuBar and the taskbar switch below writes showInDock; apply reads
    // the same two fields to decide on hiddenNote.
    const QString trayLabel = QStringLiteral("Show Movlet in System Tray");
    appearance->addLabeledRow(trayLabel,
                              bind(&Preferences::showInMenuBar, QStringLiteral("prefs.general.showInMenuBar"), trayLabel));
    const QString taskbarLabel = QStringLiteral("Show Movlet in Taskbar");
    appearance->addLabeledRow(
        taskbarLabel, bind(&Preferences::showInDock, QStringLiteral("prefs.general.showInDock"), taskbarLabel),
        QStringLiteral("X11 taskbars and Alt-Tab list open windows, so Movlet shows there while Settings is open."));
    hiddenNote = appearance->addNote(
        QStringLiteral("Movlet is now hidden. Reopen it from your applications menu to get Preferences back."));
    const QString tooltipsLabel = QStringLiteral("Show Tooltips in Preferences");
    appearance->addLabeledRow(
        tooltipsLabel, bind(&Preferences::showTooltips, QStringLiteral("prefs.general.showTooltips"), tooltipsLabel));
    const QString overlayLabel = QStringLiteral("Show Visual Action Overlay");
    appearance->addLabeledRow(
        overlayLabel, bind(&Preferences::showVisualOverlay, QStringLiteral("prefs.general.showOverlay"), overlayLabel),
        QStringLiteral("Flashes the target area when a window moves."));
    page->addSection(appearance);

    auto* updates = new FormSection(QStringLiteral("Updates"));
    const QString updateLabel = QStringLiteral("Check for Updates Automatically");
    updates->addLabeledRow(
        updateLabel,
        bind(&Preferences::checkForUpdatesAutomatically, QStringLiteral("prefs.general.autoUpdate"), updateLabel));
    QPushButton* checkNow = pushButton(QStringLiteral("Check Now"), QStringLiteral("prefs.general.checkNow"));
    connect(checkNow, &QPushButton::clicked, this, [this] { this->environment->updater().checkForUpdates(); });
    updates->addLabeledRow(AboutText::shortVersionLine(), checkNow);
    page->addSection(updates);

    auto* closing = new FormSection;
    auto* buttons = new QHBoxLayout;
    QPushButton* about = pushButton(QStringLiteral("About Movlet"), QStringLiteral("prefs.general.about"));
    QPushButton* quit = pushButton(QStringLiteral("Quit Movlet"), QStringLiteral("prefs.general.quit"));
    buttons->addWidget(about);
    buttons->addStretch();
    buttons->addWidget(quit);
    closing->addRow(formRow(buttons));
    // window() is looked up at the click, because the tab may not yet be inside its final window
    // while the constructor runs.
    connect(about, &QPushButton::clicked, this, [this] {
        // Brought forward first, so the panel does not open behind another application.
        window()->raise();
        window()->activateWindow();
        ApplicationCommands::showAboutPanel(window());
    });
    connect(quit, &QPushButton::clicked, this, [] { ApplicationCommands::quit(); });
    page->addSection(closing);

    if (this->environment->isUITest()) {
        page->addSection(new HarnessSection(this->environment, ui));
    }

    // Subscribing comes last because apply uses openAtLogin and both notes without a null check,
    // and they are null until the sections above are built.
    subscription = store.subscribe([this](const Preferences& record) { apply(record); });
}

// The member pointer picks the field, so one function serves every plain Boolean: with
// &Preferences::showTooltips, switching on runs record.showTooltips = true. The switch is returned
// without a parent for the caller to place in a row.
ToggleSwitch* GeneralTab::bind(bool Preferences::*member, const QString& identifier, const QString& label)
{
    auto* toggle = new ToggleSwitch(label);
    toggle->setObjectName(identifier);
    connect(toggle, &ToggleSwitch::toggled, this,
            [this, member](bool on) { store.update([&](Preferences& record) { record.*member = on; }); });
    // Without this entry the switch would still write its field but would not follow changes made
    // to the record elsewhere.
    bound.emplace_back(toggle, member);
    return toggle;
}

void GeneralTab::apply(const Preferences& record)
{
    openAtLogin->setCheckedQuietly(record.openAtLogin);
    // If setting a switch here emitted toggled, its handler would write to the store again from
    // inside the store's own notification, hence the quiet setter.
    for (const auto& [toggle, member] : bound) {
        toggle->setCheckedQuietly(record.*member);
    }
    // Approval is not a field of the record, so the login item is asked each time apply runs.
    approvalNote->setVisible(environment->loginItem().requiresApproval());
    // Both must be off: with the tray on and the taskbar off there is still a way back in, and the
    // note stays hidden.
    hiddenNote->setVisible(!record.showInMenuBar && !record.showInDock);
}

} // namespace movlet

#pragma once

#include "Pane.h"
#include "PreferencesUIState.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace movlet {

class AccessibilityBanner;
class AppEnvironment;
class SettingsFileBanner;
class SettingsSidebar;

// The window's content: the sidebar and, beside it, the banner above the selected pane.
class PreferencesView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize{800, 620};

    explicit PreferencesView(std::shared_ptr<AppEnvironment> environment, QWidget* parent = nullptr);
    ~PreferencesView() override;

    Pane selection() const;
    void select(Pane pane);
    PreferencesUIState& uiState() { return ui; }
    // The view of the selected pane; a new one for every selection.
    QWidget* paneView() const { return current; }
    SettingsSidebar* sidebar() const { return bar; }
    AccessibilityBanner* banner() const { return accessibilityBanner; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPane(Pane pane);

    std::shared_ptr<AppEnvironment> environment;
    PreferencesUIState ui;
    SettingsSidebar* bar;
    AccessibilityBanner* accessibilityBanner;
    SettingsFileBanner* settingsFileBanner;
    QWidget* detail;
    QVBoxLayout* detailColumn;
    QWidget* current = nullptr;
};

} // namespace movlet

#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace movlet {

class AppEnvironment;
class PreferencesView;

// Owns the one settings window of the process: built on the first request,
// hidden (not destroyed) on close, and shown again on the pane it was left on.
class PreferencesWindowController : public QObject {
    Q_OBJECT
public:
    explicit PreferencesWindowController(std::shared_ptr<AppEnvironment> environment, QObject* parent = nullptr);
    ~PreferencesWindowController() override;

    // Builds the window on the first call; shows, raises and activates it.
    void showWindow();
    bool isWindowVisible() const;
    // Nothing until first shown.
    QWidget* window() const;
    PreferencesView* view() const { return content; }

signals:
    void windowVisibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<AppEnvironment> environment;
    QPointer<PreferencesView> content;
};

} // namespace movlet

#pragma once

#include "settings/Subscription.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace movlet {

class PreferencesStore;

// Above every pane, beside the accessibility banner: says once that the old
// settings file was unreadable and where it was kept, and, while saves fail,
// where they go and why. Saves run on a thread of their own, so it checks when
// it comes on screen, after each change and every 2 seconds while shown.
class SettingsFileBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int pollMilliseconds = 2000;

    explicit SettingsFileBanner(PreferencesStore& store, QWidget* parent = nullptr);

    // One look at the settings file's state, as a timer tick takes.
    void check();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PreferencesStore& store;
    QTimer timer;
    QLabel* damaged;
    QLabel* unwritable;
    // The damaged file is mentioned until the window first closes.
    bool damagedTold = false;
    Subscription subscription;
};

} // namespace movlet

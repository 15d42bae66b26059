#pragma once

#include "settings/PreferencesStore.h"

#include <QWidget>

namespace movlet {

class PreferencesUIState;
class PreviewHeader;
class RatioRows;

// Where the screen divides for halves and for quarters; the preview shows
// the half or the quarter whose ratio was edited last.
class PartitionsTab : public QWidget {
    Q_OBJECT
public:
    PartitionsTab(PreferencesStore& store, PreferencesUIState& ui, QWidget* parent = nullptr);

private:
    void showPreviewedAction();

    PreferencesUIState& ui;
    PreviewHeader* header;
    RatioRows* split;
    RatioRows* quarter;
    Subscription subscription;
};

} // namespace movlet

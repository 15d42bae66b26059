#pragma once

#include "FormSection.h"

#include <memory>

class QLabel;

namespace movlet {

class AppEnvironment;
class PreferencesUIState;

// Under the interface-test flags: buttons that perform a few actions and the frame of the last one applied.
class HarnessSection : public FormSection {
    Q_OBJECT
public:
    HarnessSection(std::shared_ptr<AppEnvironment> environment, PreferencesUIState& ui, QWidget* parent = nullptr);

private:
    std::shared_ptr<AppEnvironment> environment;
    QLabel* lastFrame;
};

} // namespace movlet

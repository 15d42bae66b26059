#pragma once

#include "SpringAnimation.h"

#include <QWidget>

namespace movlet {

// The application's icon, name, version and tagline, with Acknowledgements
// and Quit. The icon grows in and fades in each time the pane comes on screen.
class AboutTab : public QWidget {
    Q_OBJECT
public:
    explicit AboutTab(QWidget* parent = nullptr);

    // 0 before the entrance, 1 once it has played.
    double entranceProgress() const;
    bool isAnimating() const { return entrance.isRunning(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SpringAnimation entrance;
};

} // namespace movlet

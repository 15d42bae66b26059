#pragma once

#include "Pane.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

namespace movlet {

// One pane's row: icon and title, accent background when selected, a faint
// one while the pointer is over it.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarRow(Pane pane, QWidget* parent = nullptr);

    Pane pane() const { return rowPane; }
    bool isSelected() const { return selected; }
    bool isHovering() const { return hovering; }
    void setSelected(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    Pane rowPane;
    bool keyboardFocus = false;
    bool selected = false;
    bool hovering = false;
};

// The pane rows in their groups, and the version line at the bottom.
class SettingsSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 180;

    explicit SettingsSidebar(QWidget* parent = nullptr);

    Pane selection() const { return selected; }
    void setSelection(Pane pane);
    SidebarRow* row(Pane pane) const;

signals:
    void selectionChanged(Pane pane);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Pane selected = Pane::general;
    std::vector<SidebarRow*> rows;
};

} // namespace movlet

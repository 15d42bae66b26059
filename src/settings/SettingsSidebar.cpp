/*
 * Draws the settings window's navigation: a column of custom-painted rows, grouped with gaps,
 * above a version label. A click on a row goes to SettingsSidebar::setSelection, which marks that
 * row, unmarks the others and then emits selectionChanged if the pane differs. The rows keep their
 * own selected, hover and keyboard focus flags for paintEvent but do not select themselves, so
 * setSelection is the one place that keeps rows and stored selection in step.
 */
#include "SettingsSidebar.h"

#include "AboutText.h"
#include "ActionSymbols.h"
#include "QtText.h"
#include "SettingsStyle.h"

#include <QLabel>
#include <QFocusEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace movlet {

namespace {

constexpr int rowHeight = 28;
constexpr int iconSide = 16;
constexpr qreal rowRadius = 6;

} // namespace

SidebarRow::SidebarRow(Pane pane, QWidget* parent) : QAbstractButton(parent), rowPane(pane)
{
    setObjectName(QStringLiteral("prefs.nav.") + qtText(rawValue(pane)));
    setText(qtText(title(pane)));
    setAccessibleName(text());
    setFont(SettingsStyle::systemFont(13));
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCheckable(false);
    setFocusPolicy(Qt::TabFocus);
}

// The width left inside the column: 180 less a 10 pixel margin on either side gives 160.
QSize SidebarRow::sizeHint() const { return {SettingsSidebar::sidebarWidth - 20, rowHeight}; }

void SidebarRow::setSelected(bool on)
{
    selected = on;
    update();
}

void SidebarRow::enterEvent(QEnterEvent* event)
{
    hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event)
{
    hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(SettingsStyle::accent(pal));
        p.drawRoundedRect(rect(), rowRadius, rowRadius);
    } else if (hovering) {
        p.setPen(Qt::NoPen);
        p.setBrush(SettingsStyle::textTint(pal, 0.06));
        p.drawRoundedRect(rect(), rowRadius, rowRadius);
    }
    if (hasFocus() && keyboardFocus) {
        // A 2 pixel pen straddles its path, so the ring runs 1 pixel inside the row to avoid being
        // clipped.
        p.setPen(QPen(SettingsStyle::withAlpha(SettingsStyle::accent(pal), 0.6), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), rowRadius, rowRadius);
    }
    const QColor ink = selected ? QColor(Qt::white) : SettingsStyle::primaryText(pal);
    const QPalette inked = [&] {
        QPalette tinted = SettingsStyle::tinted(pal, ink);
        // On the selected row Highlight would equal the fill, and a part of the symbol drawn in it
        // would vanish, so it turns white too.
        tinted.setColor(QPalette::Highlight, selected ? ink : SettingsStyle::accent(pal));
        return tinted;
    }();
    const QRect iconRect(8, (height() - iconSide) / 2, iconSide, iconSide);
    ActionSymbols::icon(symbol(rowPane), inked).paint(&p, iconRect);
    p.setPen(ink);
    p.setFont(font());
    // QRect::right() is the last pixel inside, here 8 + 16 - 1 = 23. In a row 160 wide the text
    // starts at 31 and is 160 - 23 - 16 = 121 wide, which leaves 8 pixels free at the right.
    p.drawText(QRect(iconRect.right() + 8, 0, width() - iconRect.right() - 16, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

SettingsSidebar::SettingsSidebar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("prefs.sidebar"));
    setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 42, 10, 0);
    column->setSpacing(0);
    bool firstGroup = true;
    for (const auto& group : paneGroups()) {
        if (!firstGroup) {
            column->addSpacing(12);
        }
        firstGroup = false;
        bool firstRow = true;
        for (const Pane pane : group) {
            if (!firstRow) {
                column->addSpacing(2);
            }
            firstRow = false;
            auto* row = new SidebarRow(pane, this);
            connect(row, &SidebarRow::clicked, this, [this, pane] { setSelection(pane); });
            column->addWidget(row);
            rows.push_back(row);
        }
    }
    column->addStretch();
    auto* version = new QLabel(AboutText::shortVersionLine(), this);
    version->setObjectName(QStringLiteral("prefs.sidebar.version"));
    version->setFont(SettingsStyle::systemFont(11));
    version->setContentsMargins(8, 0, 8, 10);
    SettingsStyle::setTertiary(version);
    column->addWidget(version);
    // Marks the row of the starting pane. The member already holds that pane, so no
    // selectionChanged is emitted and a listener must read selection() for the first one.
    setSelection(Pane::general);
}

SidebarRow* SettingsSidebar::row(Pane pane) const
{
    for (SidebarRow* row : rows) {
        if (row->pane() == pane) {
            return row;
        }
    }
    // Reached for a pane that is in none of the groups; callers must expect null.
    return nullptr;
}

void SettingsSidebar::setSelection(Pane pane)
{
    // Compared before the member is overwritten. The signal goes out last, so a slot that asks for
    // selection() or a row finds the new state.
    const bool changed = pane != selected;
    selected = pane;
    for (SidebarRow* row : rows) {
        row->setSelected(row->pane() == pane);
    }
    if (changed) {
        emit selectionChanged(pane);
    }
}

void SettingsSidebar::paintEvent(QPaintEvent*)
{
    // The sidebar material: the window colour shaded a little toward the text colour.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // Both tints are laid over the window colour, so that fill has to come first; the second one
    // draws the 1 pixel line at the right edge.
    p.fillRect(rect(), SettingsStyle::textTint(palette(), 0.045));
    p.fillRect(QRect(width() - 1, 0, 1, height()), SettingsStyle::textTint(palette(), 0.1));
}

// The flag is not cleared when focus leaves, which is why paintEvent also asks hasFocus().
void SidebarRow::focusInEvent(QFocusEvent* event)
{
    // The ring marks keyboard focus only; a click shows its own feedback.
    keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

} // namespace movlet

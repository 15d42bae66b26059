/*
 * Stacks a miniature window preview over a centred caption and has the base class paint the shadow
 * around it; a store subscription feeds layout changes to the miniature, while setAction swaps
 * action and caption together.
 */
#include "PreviewHeader.h"

#include "SettingsStyle.h"
#include "WindowPreview.h"

#include <QLabel>
#include <QVBoxLayout>

namespace movlet {

PreviewHeader::PreviewHeader(WindowAction action, PreferencesStore& store, const QString& caption, QWidget* parent)
    : PreviewShadowHost(parent), miniature(new WindowPreview(this)), captionText(new QLabel(caption, this))
{
    auto* column = new QVBoxLayout(this);
    // The shadow image starts 13 points above the miniature, 16 of padding less 3 of offset, so
    // the 18 on top leave it whole.
    column->setContentsMargins(0, 18, 0, 16);
    column->setSpacing(8);
    column->addWidget(miniature, 0, Qt::AlignHCenter);
    captionText->setFont(SettingsStyle::captionFont());
    captionText->setAlignment(Qt::AlignCenter);
    SettingsStyle::setSecondary(captionText);
    column->addWidget(captionText, 0, Qt::AlignHCenter);
    miniature->setAction(action);
    setPreview(miniature);
    subscription = store.subscribe(
        [this](const Preferences& record) { miniature->setLayout(record.layoutConfig(), record.centerResizeMode()); });
}

void PreviewHeader::setAction(WindowAction action, const QString& caption)
{
    miniature->setAction(action);
    captionText->setText(caption);
}

} // namespace movlet

#pragma once

#include "PreviewShadowHost.h"
#include "model/WindowAction.h"
#include "settings/PreferencesStore.h"


class QLabel;

namespace movlet {

class WindowPreview;

// The preview at the top of the Margins and Partitions panes with its
// caption; it follows every layout change in the store.
class PreviewHeader : public PreviewShadowHost {
    Q_OBJECT
public:
    PreviewHeader(WindowAction action, PreferencesStore& store, const QString& caption, QWidget* parent = nullptr);

    void setAction(WindowAction action, const QString& caption);
    WindowPreview* preview() const { return miniature; }
    QLabel* captionLabel() const { return captionText; }

private:
    WindowPreview* miniature;
    QLabel* captionText;
    Subscription subscription;
};

} // namespace movlet

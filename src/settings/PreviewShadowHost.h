#pragma once

#include <QPointer>
#include <QWidget>

namespace movlet {

class WindowPreview;

// The area around a preview: it draws the preview's soft shadow behind it,
// from one blurred image made once, so the animated preview stays cheap to redraw.
class PreviewShadowHost : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void setPreview(WindowPreview* preview);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<WindowPreview> shadowed;
};

} // namespace movlet

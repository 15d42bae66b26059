#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The application icon: the tray glyph's rounded square in colour with the
// monogram in white, as an SVG document and as pixels.
namespace movlet::AppIconArt {

QString svg();
QImage render(int pixels);
// The installed theme icon when there is one, else the drawn art; looked up on first use.
QIcon icon();

} // namespace movlet::AppIconArt

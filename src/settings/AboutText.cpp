/*
 * Builds the About texts from AppInfo's UTF-8 strings, with "1.0" and "1" in place of a blank
 * version or build number.
 */
#include "AboutText.h"

#include "app/AppInfo.h"

namespace movlet::AboutText {

namespace {

// A build without version information still shows a version line.
QString orFallback(const char* value, const char* fallback)
{
    // Trimming comes first, so a value of spaces alone also takes the fallback.
    const QString text = QString::fromUtf8(value).trimmed();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

QString shortVersion() { return orFallback(AppInfo::shortVersion, "1.0"); }

} // namespace

QString versionLine()
{
    // Both places are filled in one pass, so a %2 inside the version text is not replaced.
    return QStringLiteral("Version %1 (%2)").arg(shortVersion(), orFallback(AppInfo::buildNumber, "1"));
}

QString shortVersionLine() { return QStringLiteral("Version ") + shortVersion(); }

QString tagline() { return QStringLiteral("Window management for Linux."); }

QString acknowledgements()
{
    return QStringLiteral("Built with Qt (LGPL-3.0), nlohmann/json (MIT) and the X C Binding, xcb (MIT).");
}

} // namespace movlet::AboutText

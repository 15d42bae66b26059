/*
 * Reads one address from an INI file and keeps it only if it is an absolute web address, together
 * with the path it was read from.
 */
#include "UpdateFeedConfig.h"

#include "UpdateFeed.h"

#include <QSettings>

namespace movlet {

QString UpdateFeedConfig::installedPath() { return QStringLiteral(MOVLET_UPDATE_CONFIG_FILE); }

UpdateFeedConfig UpdateFeedConfig::read(const QString& path)
{
    const QSettings file(path, QSettings::IniFormat);
    const QUrl url(file.value(QStringLiteral("Updates/FeedURL")).toString(), QUrl::StrictMode);
    return {path, UpdateFeed::isWebAddress(url) ? url : QUrl()};
}

} // namespace movlet

#pragma once

#include <QString>
#include <QUrl>

namespace movlet {

// Where update checks look, read from the installed configuration file only:
//   [Updates]
//   FeedURL=https://example.org/movlet/releases.json
struct UpdateFeedConfig {
    static QString installedPath();
    // An empty address when the file, the key or a valid http(s) address is missing.
    static UpdateFeedConfig read(const QString& path);

    QString path;
    QUrl feed;
};

} // namespace movlet

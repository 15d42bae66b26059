#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

namespace movlet {

// What a check found out.
struct UpdateCheckResult {
    enum class Kind { upToDate, newerVersion, noFeedConfigured, failed };

    Kind kind = Kind::failed;
    QString latestVersion;   // upToDate, newerVersion
    QUrl releasePage;        // newerVersion, when the feed names one
    QString error;           // failed
};

// The feed: {"releases": [{"version": "1.2.0", "page": "https://…"}, …]}.
namespace UpdateFeed {

inline constexpr qint64 maximumSize = 64 * 1024;

// An absolute http or https address: the only kind shown or opened.
bool isWebAddress(const QUrl& url);

struct Release {
    QVersionNumber version;
    QUrl page; // empty unless an http(s) address
};

// The newest release listed; nothing when the document is not such a feed.
std::optional<Release> newestRelease(const QByteArray& document);

// Compares the newest release of a feed with the running version.
UpdateCheckResult evaluate(const QByteArray& document, const QString& currentVersion);

} // namespace UpdateFeed

} // namespace movlet

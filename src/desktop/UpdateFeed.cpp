/*
 * Parses the release feed strictly and compares its highest version with the running one. One
 * entry with a malformed version rejects the whole document, and both a rejected document and an
 * empty list end as a failed check. A bad page address is milder: the release stays, without a
 * page.
 */
#include "UpdateFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace movlet::UpdateFeed {

namespace {

// Only plain dotted numbers: a version with a suffix cannot be ordered safely.
std::optional<QVersionNumber> strictVersion(const QString& text)
{
    // Receives the position where parsing stopped. "1.2.0-beta" stops at 5 of 10 characters and is
    // refused; "1.2.0" stops at its end and is accepted.
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size()) {
        return std::nullopt;
    }
    return version;
}

QUrl webPage(const QJsonValue& value)
{
    const QUrl url(value.toString(), QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

std::optional<Release> newestRelease(const QByteArray& document)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject() || !json.object().value(u"releases").isArray()) {
        return std::nullopt;
    }
    std::optional<Release> newest;
    for (const QJsonValue& entry : json.object().value(u"releases").toArray()) {
        const auto version = entry.isObject() && entry[u"version"].isString()
                                 ? strictVersion(entry[u"version"].toString())
                                 : std::nullopt;
        if (!version) {
            return std::nullopt;
        }
        // Strictly greater, so of two entries with the same version the first one listed keeps its
        // page. Segments compare as numbers: 1.10.0 beats 1.9.0.
        if (!newest || *version > newest->version) {
            newest = Release{*version, webPage(entry[u"page"])};
        }
    }
    return newest;
}

UpdateCheckResult evaluate(const QByteArray& document, const QString& currentVersion)
{
    const auto newest = newestRelease(document);
    if (!newest) {
        return {UpdateCheckResult::Kind::failed, {}, {}, QStringLiteral("The update feed is not in the expected form.")};
    }
    const auto current = strictVersion(currentVersion);
    // A running version that is not plain dotted numbers cannot be ordered, so any listed release
    // counts as newer.
    const bool newer = !current || newest->version > *current;
    return {newer ? UpdateCheckResult::Kind::newerVersion : UpdateCheckResult::Kind::upToDate,
            newest->version.toString(), newer ? newest->page : QUrl(), {}};
}

} // namespace movlet::UpdateFeed

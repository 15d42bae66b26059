// The update feed as downloaded: any document is read or refused, and only a
// web address is ever offered as a release page.
#include "FuzzCheck.h"
#include "UpdateFeed.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace movlet;
    if (size > std::size_t(UpdateFeed::maximumSize)) {
        return 0; // the fetcher stops reading there
    }
    const QByteArray document(reinterpret_cast<const char*>(data), qsizetype(size));
    const UpdateCheckResult result = UpdateFeed::evaluate(document, QStringLiteral("1.0"));
    const auto newest = UpdateFeed::newestRelease(document);
    fuzz::require((result.kind == UpdateCheckResult::Kind::failed) == !newest, "evaluate agrees with the reader");
    if (newest) {
        fuzz::require(newest->page.isEmpty() || UpdateFeed::isWebAddress(newest->page), "a page is a web address");
        fuzz::require(result.latestVersion == newest->version.toString(), "the newest version is reported");
        fuzz::require(result.releasePage.isEmpty() || UpdateFeed::isWebAddress(result.releasePage),
                      "the offered page is a web address");
    }
    return 0;
}

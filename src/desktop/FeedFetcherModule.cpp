/*
 * Opens a shared library at run time to get a feed fetcher, trying the folders in order and using
 * the first module that has the entry point. Problems are collected along the way and reported
 * only when no folder has one.
 */
#include "FeedFetcherModule.h"

#include <QCoreApplication>

#include <dlfcn.h>

namespace movlet::FeedFetcherModule {

std::unique_ptr<FeedFetching> load(const QStringList& folders, QString* error)
{
    using Entry = FeedFetching* (*)();
    const QString name = QStringLiteral(MOVLET_FEED_MODULE_NAME);
    QStringList problems;
    for (const QString& folder : folders) {
        const QByteArray path = (folder + QLatin1Char('/') + name).toLocal8Bit();
        // Kept loaded for the life of the process: fetchers made from it may still exist.
        void* module = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            problems.append(QString::fromLocal8Bit(::dlerror()));
            continue;
        }
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(module, feedFetcherEntryPoint))) {
            // The caller takes ownership of the fetcher that the entry point returns.
            return std::unique_ptr<FeedFetching>(entry());
        }
        problems.append(QStringLiteral("%1 has no %2").arg(QString::fromLocal8Bit(path), QLatin1String(feedFetcherEntryPoint)));
    }
    if (error) {
        *error = problems.join(QStringLiteral("; "));
    }
    return nullptr;
}

std::unique_ptr<FeedFetching> load(QString* error)
{
    // The program's own folder comes first, so a module beside the executable wins over one in the
    // module directory.
    return load({QCoreApplication::applicationDirPath(), QStringLiteral(MOVLET_MODULE_DIR)}, error);
}

} // namespace movlet::FeedFetcherModule

#pragma once

#include "FeedFetching.h"

#include <QStringList>

namespace movlet::FeedFetcherModule {

// Loads the network module from the first of `folders` that has it and makes its
// fetcher; nothing, with the reason in `error`, when none can be loaded.
std::unique_ptr<FeedFetching> load(const QStringList& folders, QString* error);
// From beside the program, else from where it is installed.
std::unique_ptr<FeedFetching> load(QString* error);

} // namespace movlet::FeedFetcherModule

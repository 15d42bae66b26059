#include "TemporaryFolder.h"

#include "io/AtomicFile.h"
#include "io/FileIdentity.h"

#include <gtest/gtest.h>

using namespace movlet;

namespace {

TEST(AtomicFile, ReportsTheIdentityOfTheFileItLeavesAtThePath)
{
    TemporaryFolder folder;
    const std::string path = folder.path + "/file.json";
    FileIdentity first;
    ASSERT_TRUE(writeFileAtomically(path, "one", 0600, &first));
    EXPECT_EQ(fileIdentity(path), first);
    EXPECT_EQ(first.size, 3);

    // The same bytes again are still another file.
    FileIdentity second;
    ASSERT_TRUE(writeFileAtomically(path, "one", 0600, &second));
    EXPECT_EQ(fileIdentity(path), second);
    EXPECT_NE(second, first);
}

TEST(AtomicFile, AFailedWriteReportsNothing)
{
    TemporaryFolder folder;
    FileIdentity untouched;
    untouched.size = 42;
    EXPECT_FALSE(writeFileAtomically(folder.path + "/missing/file.json", "x", 0600, &untouched));
    EXPECT_EQ(untouched.size, 42);
    EXPECT_EQ(fileIdentity(folder.path + "/missing/file.json"), std::nullopt);
}

} // namespace

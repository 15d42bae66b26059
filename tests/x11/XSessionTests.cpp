/*
 * Checks one whole session from start to stop, with a manager announced on the root and an xterm
 * focused and framed.
 */
#include "XSession.h"

#include <gtest/gtest.h>

using movlet::test::XSession;

TEST(XSession, StartsServerWindowManagerAndXtermAndStopsThem)
{
    std::string error;
    auto session = XSession::start({}, &error);
    ASSERT_TRUE(session) << error;
    EXPECT_FALSE(session->property32(session->root(), "_NET_SUPPORTING_WM_CHECK").empty());

    const auto xterm = session->spawnXterm();
    ASSERT_TRUE(xterm);
    EXPECT_EQ(session->activeWindow(), xterm->window);
    EXPECT_EQ(session->property32(xterm->window, "_NET_FRAME_EXTENTS").size(), 4u);

    session->stopProcess(xterm->pid);
    // The client list may empty some time after the process stops, so it is polled.
    EXPECT_TRUE(session->waitUntil([&] { return session->clientList().empty(); }));
}

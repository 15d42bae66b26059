/*
 * Checks the notice about shortcuts that other programs hold, first as plain text and then as a
 * real D-Bus notification. The fixture starts a private bus daemon, connects a client to it and
 * makes the fake hot key service refuse two default shortcuts. A test then puts a recording
 * notification server on the same bus, calls announce and waits for the message to arrive. Client
 * and server share the test's thread, so nothing reaches the server unless events are run.
 */
#include "FakeEnvironment.h"
#include "TakenShortcutsNotice.h"
#include "hotkeys/FakeHotKeyService.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace movlet {
namespace {

using A = WindowAction;

TEST(TakenShortcutsText, NamesEveryTakenShortcutInCatalogueOrderWithItsHolder)
{
    // The input lists the next display first, while the text puts the previous one first. An empty
    // holder name leaves out the "(held by ...)" part.
    const auto text = TakenShortcutsNotice::text({{A::nextMonitor, ""}, {A::previousMonitor, "xfwm4"}},
                                                 DefaultShortcuts::bindings(), {});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->summary, "2 shortcuts are taken by other programs");
    EXPECT_EQ(text->body, "Previous Display: Ctrl+Alt+\u2190 (held by xfwm4)\n"
                          "Next Display: Ctrl+Alt+\u2192\n"
                          "They do nothing until you choose other shortcuts in Settings.");

    // The last argument gives labels for key codes: code 8 is shown as J here.
    const auto one = TakenShortcutsNotice::text({{A::center, ""}}, DefaultShortcuts::bindings(), {{8, "J"}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->summary, "1 shortcut is taken by another program");
    EXPECT_TRUE(one->body.startsWith("Center: Ctrl+Alt+Super+J\n")) << one->body.toStdString();

    EXPECT_FALSE(TakenShortcutsNotice::text({}, DefaultShortcuts::bindings(), {}));
}

// A notification server on a private bus: it records what it is asked to show.
class NotificationServer final : public QDBusVirtualObject {
public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
    };

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt that the message was not handled, so calls other than Notify
        // are not recorded.
        if (message.member() != QStringLiteral("Notify")) {
            return false;
        }
        const QList<QVariant> args = message.arguments();
        // Positions 3, 4 and 5 of a Notify call are the summary, the body and the actions. value()
        // yields an empty variant for a missing argument instead of failing.
        shown.push_back({args.value(3).toString(), args.value(4).toString(), args.value(5).toStringList()});
        // The entry is already stored when the id is formed, so the first notification gets 41 + 1
        // = 42, the id that the button test answers to.
        connection.send(message.createReply(QVariant::fromValue(uint(41 + shown.size()))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    std::vector<Shown> shown;
};

class TakenShortcutsAtStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without forking the daemon stays this process's child, so TearDown can kill it. The
        // address it prints is the only way to learn where the bus listens.
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "notice-client"));
        ASSERT_TRUE(client->isConnected());

        // The refusals must be in place before the reload, because it is the reload that tries to
        // register the shortcuts and finds these two taken.
        hotKeys().refusedCombos = {DefaultShortcuts::bindings().at(A::previousMonitor),
                                   DefaultShortcuts::bindings().at(A::nextMonitor)};
        environment->reloadShortcuts();
    }

    void TearDown() override
    {
        // Qt keeps connections by name for the whole process. Without dropping the names, the next
        // test would be handed these old connections instead of ones to its own daemon.
        QDBusConnection::disconnectFromBus("notice-client");
        QDBusConnection::disconnectFromBus("notice-server");
        daemon.kill();
        daemon.waitForFinished();
    }

    // Puts a notification server on the bus.
    QDBusConnection serve()
    {
        QDBusConnection server = QDBusConnection::connectToBus(address, "notice-server");
        // The object is registered before the service name, so a caller that sees the name also
        // finds something to answer it.
        EXPECT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications));
        EXPECT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
        return server;
    }

    void invoke(const QDBusConnection& server, uint id, const QString& key)
    {
        // Imitates a click on a notification's button. The id says which notification was meant,
        // the key which of its actions.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << key;
        server.send(signal);
    }

    // The cast is to a reference, so an environment with another kind of service throws instead of
    // yielding null.
    FakeHotKeyService& hotKeys() { return dynamic_cast<FakeHotKeyService&>(environment->hotKeys().service()); }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> client;
    std::shared_ptr<AppEnvironment> environment = test::fakeEnvironment();
    NotificationServer notifications;
    QObject owner;
    int opened = 0;
};

TEST_F(TakenShortcutsAtStart, OneNotificationNamesThemAndItsButtonOpensTheShortcuts)
{
    const QDBusConnection server = serve();
    TakenShortcutsNotice::announce(*environment, *client, nullptr, [&] { ++opened; }, &owner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.shown.empty(); }, 5000));
    ASSERT_EQ(notifications.shown.size(), 1u);
    EXPECT_EQ(notifications.shown[0].summary, "2 shortcuts are taken by other programs");
    EXPECT_TRUE(notifications.shown[0].body.startsWith("Previous Display: Ctrl+Alt+\u2190\n"));
    // The list alternates keys and labels. Clicking the notification itself ("default") and
    // clicking its button ("open") are two actions with the same label.
    EXPECT_EQ(notifications.shown[0].actions,
              QStringList({"default", "Open Shortcuts Settings", "open", "Open Shortcuts Settings"}));

    // Another notification's button, then ours. Signals arrive in order.
    invoke(server, 7, "open");
    invoke(server, 42, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened > 0; }, 5000));
    EXPECT_EQ(opened, 1);
}

TEST_F(TakenShortcutsAtStart, NothingIsSentWhenEveryShortcutIsLive)
{
    const QDBusConnection server = serve();
    // SetUp has already loaded the shortcuts with two refusals, so clearing the list changes
    // nothing until they are loaded again.
    hotKeys().refusedCombos.clear();
    environment->reloadShortcuts();
    TakenShortcutsNotice::announce(*environment, *client, nullptr, [&] { ++opened; }, &owner);
    // A round trip to the server: a Notify sent before it would have been answered first.
    QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping"));
    client->call(ping);
    // The blocking call above does not deliver messages to the server object. This runs what is
    // already queued, so that a wrongly sent Notify would be recorded before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifications.shown.empty());
}

} // namespace
} // namespace movlet

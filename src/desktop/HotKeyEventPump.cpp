/*
 * Has the service dispatch its pending events once at construction, whenever its descriptor turns
 * readable, and each time the event loop is about to block.
 */
#include "HotKeyEventPump.h"

#include "hotkeys/HotKeyService.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>

namespace movlet {

HotKeyEventPump::HotKeyEventPump(HotKeyService& service, QObject* parent) : QObject(parent), service(service)
{
    const int descriptor = service.eventFileDescriptor();
    // Without a descriptor nothing is connected and notifier stays null.
    if (descriptor < 0) {
        return;
    }
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { this->service.dispatchPendingEvents(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { this->service.dispatchPendingEvents(); });
    }
    // Delivers what was read before the connections above existed.
    service.dispatchPendingEvents();
}

} // namespace movlet

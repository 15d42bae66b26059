#pragma once

#include "HotKeyPress.h"
#include "MoveResizeRequest.h"

#include <string>
#include <string_view>

namespace movlet::bench {

// What a tool without Movlet's logic sends for a shortcut.
struct Binding {
    HotKeyPress hotKey;
    MoveResizeRequest request;
};

// One way of turning a shortcut into a moved window. Only one holds the
// shortcuts at a time: X grants a passive key grab to a single client.
class Contender {
public:
    virtual ~Contender() = default;

    virtual std::string_view name() const = 0;
    virtual bool arm(std::string& error) = 0;
    virtual bool disarm(std::string& error) = 0;
    // A descriptor that becomes readable when dispatch() has work; -1 when
    // the work happens in other processes.
    virtual int eventDescriptor() const { return -1; }
    virtual void dispatch() {}
    // True when arm() starts a program afresh: its first press pays for
    // loading and first use, which a running program has long done.
    virtual bool startsCold() const { return false; }
};

} // namespace movlet::bench

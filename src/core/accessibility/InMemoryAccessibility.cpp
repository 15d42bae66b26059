/*
 * Plays an accessibility back end from maps keyed by element and attribute name. Copy, set and
 * settable calls are first added to the record, then answered from a scripted entry if there is
 * one, and otherwise by a default. Accepted writes go into the same map that copies read, so a
 * value written by the code under test can be read back. The scripting methods change the maps
 * without being recorded.
 */
#include "accessibility/InMemoryAccessibility.h"

#include <tuple>

namespace movlet {

// Compares process id first, then window, then attribute name, which gives the maps the strict
// order they need. Process 1 with window 9 sorts before process 2 with window 1.
bool InMemoryAccessibility::KeyLess::operator()(const Key& a, const Key& b) const
{
    return std::tie(a.first.pid, a.first.window, a.second) < std::tie(b.first.pid, b.first.window, b.second);
}

AXCopyResult InMemoryAccessibility::copyAttributeValue(const AXUIElement& element, std::string_view name)
{
    record.push_back({Call::Kind::copy, element, std::string(name), std::nullopt});
    const Key key{element, std::string(name)};
    // A scripted failure wins over a stored value, so an attribute can be set and still be
    // unreadable.
    if (const auto failure = copyFailures.find(key); failure != copyFailures.end()) {
        return {failure->second, std::nullopt};
    }
    if (const auto found = attributes.find(key); found != attributes.end()) {
        return {AXErrorCode::success, found->second};
    }
    return {AXErrorCode::noValue, std::nullopt};
}

AXError InMemoryAccessibility::setAttributeValue(const AXUIElement& element, std::string_view name, const AXValue& value)
{
    // Recorded before the outcome is known, so refused and ignored writes show up in sets() too.
    record.push_back({Call::Kind::set, element, std::string(name), value});
    const Key key{element, std::string(name)};
    if (const auto failure = setFailures.find(key); failure != setFailures.end()) {
        return failure->second;
    }
    // An ignored write reports success yet leaves the stored value alone, like an application that
    // acknowledges a request without acting on it. With no entry the write is accepted.
    const auto behaviour = writeBehaviours.find(key);
    if (behaviour == writeBehaviours.end() || behaviour->second == WriteBehaviour::accept) {
        attributes.insert_or_assign(key, value);
    }
    return AXErrorCode::success;
}

AXSettableResult InMemoryAccessibility::isAttributeSettable(const AXUIElement& element, std::string_view name)
{
    record.push_back({Call::Kind::settable, element, std::string(name), std::nullopt});
    if (const auto found = settable.find({element, std::string(name)}); found != settable.end()) {
        return found->second;
    }
    // Attributes are settable unless scripted otherwise, so a plain window needs no setup to be
    // resized.
    return {AXErrorCode::success, true};
}

void InMemoryAccessibility::beginWriteGroup(const AXUIElement& window)
{
    record.push_back({Call::Kind::beginGroup, window, {}, std::nullopt});
}

// There is nothing to commit here: writes inside a group have already taken effect one by one, and
// the record shows where the group began and ended.
AXError InMemoryAccessibility::endWriteGroup(const AXUIElement& window)
{
    record.push_back({Call::Kind::endGroup, window, {}, std::nullopt});
    return AXErrorCode::success;
}

// Needs both a frontmost process id and an application with that id in the list; if either is
// absent there is no frontmost application. With duplicate ids the first entry wins.
std::optional<RunningApplication> InMemoryAccessibility::frontmostApplication()
{
    for (const auto& app : applications) {
        if (frontmostPid && app.pid == *frontmostPid) {
            return app;
        }
    }
    return std::nullopt;
}

void InMemoryAccessibility::setAttribute(const AXUIElement& element, std::string_view name, AXValue value)
{
    attributes.insert_or_assign(Key{element, std::string(name)}, std::move(value));
}

// Later copies of the attribute answer noValue, unless a copy failure is scripted for it. Removing
// an absent attribute does nothing.
void InMemoryAccessibility::removeAttribute(const AXUIElement& element, std::string_view name)
{
    attributes.erase(Key{element, std::string(name)});
}

// Looks at the stored value directly: it adds no call to the record and takes no notice of
// scripted copy failures.
std::optional<AXValue> InMemoryAccessibility::attribute(const AXUIElement& element, std::string_view name) const
{
    if (const auto found = attributes.find(Key{element, std::string(name)}); found != attributes.end()) {
        return found->second;
    }
    return std::nullopt;
}

// The failure answers repeated copies, not just the next one; a second call for the same key
// replaces the code.
void InMemoryAccessibility::failCopy(const AXUIElement& element, std::string_view name, AXError error)
{
    copyFailures.insert_or_assign(Key{element, std::string(name)}, error);
}

void InMemoryAccessibility::failSet(const AXUIElement& element, std::string_view name, AXError error)
{
    setFailures.insert_or_assign(Key{element, std::string(name)}, error);
}

void InMemoryAccessibility::setWriteBehaviour(const AXUIElement& element, std::string_view name,
                                              WriteBehaviour behaviour)
{
    writeBehaviours.insert_or_assign(Key{element, std::string(name)}, behaviour);
}

void InMemoryAccessibility::setSettable(const AXUIElement& element, std::string_view name, AXSettableResult result)
{
    settable.insert_or_assign(Key{element, std::string(name)}, result);
}

// Returns copies in call order, so the list stays valid after clearCalls().
std::vector<InMemoryAccessibility::Call> InMemoryAccessibility::sets() const
{
    std::vector<Call> result;
    for (const auto& call : record) {
        if (call.kind == Call::Kind::set) {
            result.push_back(call);
        }
    }
    return result;
}

} // namespace movlet

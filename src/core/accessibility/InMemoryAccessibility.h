/*
 * Stands in for the system's accessibility interface, with its state held in public fields and in
 * maps filled by the scripting methods. A test sets up applications and attributes, runs the code
 * under test, then inspects calls(), sets() or the stored attributes. Scripted answers stay in
 * force when the record is cleared.
 */
#pragma once

#include "accessibility/Accessibility.h"

#include <map>
#include <unordered_map>

namespace movlet {

// A scriptable accessibility back end for tests and the fake drivers:
// applications and elements with attributes, refusals, and a record of calls.
class InMemoryAccessibility final : public Accessibility {
public:
    // One call on the interface, in the order received. The value is filled for a set alone, and
    // group calls leave the attribute name empty.
    struct Call {
        enum class Kind : std::uint8_t { copy, set, settable, beginGroup, endGroup };
        Kind kind;
        AXUIElement element;
        std::string attribute;
        std::optional<AXValue> value; // what a set wrote

        // Lets a test compare a whole call sequence with an expected one.
        bool operator==(const Call&) const = default;
    };

    // How a write to one attribute of one element is answered.
    enum class WriteBehaviour : std::uint8_t { accept, ignore };

    // Answers the trust question and nothing else: copies and writes still succeed when this is
    // false, unless failures are scripted for them.
    bool trusted = true;
    std::optional<std::string> reason;
    std::vector<RunningApplication> applications;
    // Has an effect just when the applications list holds an entry with this id.
    std::optional<std::int32_t> frontmostPid;
    // Left empty, it makes the window provider's access probe fall back on the trusted flag.
    std::optional<RunningApplication> service;

    bool isProcessTrusted() const override { return trusted; }
    // Counts the request and grants nothing; a test that wants permission to follow must set
    // trusted itself.
    void promptForTrust() override { ++prompts; }
    std::optional<std::string> untrustedReason() const override { return reason; }
    AXCopyResult copyAttributeValue(const AXUIElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXValue& value) override;
    AXSettableResult isAttributeSettable(const AXUIElement& element, std::string_view attribute) override;
    void beginWriteGroup(const AXUIElement& window) override;
    AXError endWriteGroup(const AXUIElement& window) override;
    std::vector<RunningApplication> runningApplications() override { return applications; }
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> systemService() override { return service; }

    // Scripting.
    void setAttribute(const AXUIElement& element, std::string_view attribute, AXValue value);
    void removeAttribute(const AXUIElement& element, std::string_view attribute);
    std::optional<AXValue> attribute(const AXUIElement& element, std::string_view attribute) const;
    void failCopy(const AXUIElement& element, std::string_view attribute, AXError error);
    void failSet(const AXUIElement& element, std::string_view attribute, AXError error);
    void setWriteBehaviour(const AXUIElement& element, std::string_view attribute, WriteBehaviour behaviour);
    void setSettable(const AXUIElement& element, std::string_view attribute, AXSettableResult result);

    // Refers to the live record, so later calls appear in it and clearCalls() empties it.
    const std::vector<Call>& calls() const { return record; }
    std::vector<Call> sets() const;
    void clearCalls() { record.clear(); }
    int prompts = 0;

private:
    using Key = std::pair<AXUIElement, std::string>;
    // The five maps share this order, so elements with equal process id and window reach the same
    // entry in each of them.
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };

    // Holds both scripted values and accepted writes; a missing key makes a copy answer noValue.
    std::map<Key, AXValue, KeyLess> attributes;
    std::map<Key, AXError, KeyLess> copyFailures;
    std::map<Key, AXError, KeyLess> setFailures;
    std::map<Key, WriteBehaviour, KeyLess> writeBehaviours;
    std::map<Key, AXSettableResult, KeyLess> settable;
    std::vector<Call> record;
};

} // namespace movlet

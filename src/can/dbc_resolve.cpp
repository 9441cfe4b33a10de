/*
 * Completes a parsed database in place, once its messages, signals and attributes are all there.
 * resolveDatabase first derives each message's cycle time, frame format and multiplexer links,
 * then swaps cut names for whole ones where they are referred to, and finally lifts out the
 * independent signals. The renaming comes after the linking because links are stored as signal
 * names and are renamed with the rest. An attribute that does not parse as a number is passed over
 * without an error.
 */
#include "can/dbc_resolve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "can/dbc_limits.h"

namespace raduvaviri::can {

namespace {

const DbcAttributeDefinition* definitionOf(const DbcDatabase& database, DbcObjectKind object, const std::string& name) {
    // Searched from the back, so the last of several definitions with the same kind and name wins.
    for (auto it = database.attributeDefinitions.rbegin(); it != database.attributeDefinitions.rend(); ++it) {
        if (it->object == object && it->name == name) return &*it;
    }
    return nullptr;
}

std::optional<double> numberOf(const DbcAttributeValue& value) {
    std::string_view text = value.value;
    // std::from_chars takes a leading minus but no plus, so "+5" is cut to "5" first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "100ms" or an empty text gives nothing.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// GenMsgCycleTime in ms, 0 when absent or not a number of a cycle.
std::uint32_t cycleTimeOf(const DbcDatabase& database, const DbcMessage& message) {
    const DbcAttributeValue* value =
        attributeOrDefault(database, DbcObjectKind::Message, message.attributes, "GenMsgCycleTime");
    if (!value) return 0;
    const std::optional<double> ms = numberOf(*value);
    // Written as !(>= 0) so that NaN, which std::from_chars can produce from "nan", is turned away
    // with the negatives.
    if (!ms || !(*ms >= 0) || *ms > 0xFFFFFFFFu) return 0;
    return static_cast<std::uint32_t>(std::lround(*ms));
}

// VFrameFormat's label: an enumeration's index names one of its values.
std::string frameFormatOf(const DbcDatabase& database, const DbcMessage& message) {
    const DbcAttributeValue* value =
        attributeOrDefault(database, DbcObjectKind::Message, message.attributes, "VFrameFormat");
    if (!value) return {};
    if (value->quoted) return value->value;
    const DbcAttributeDefinition* definition = definitionOf(database, DbcObjectKind::Message, "VFrameFormat");
    const std::optional<double> index = numberOf(*value);
    // A bare index picks the label: with two labels, 1 gives the second, while 2 is out of range
    // and falls through to the text "2" itself.
    if (definition && definition->type == DbcAttributeType::Enum && index && *index >= 0 &&
        *index < static_cast<double>(definition->enumValues.size())) {
        return definition->enumValues[static_cast<std::size_t>(*index)];
    }
    return value->value;
}

// A multiplexed signal without SG_MUL_VAL_ follows the message's one plain multiplexer (M).
void resolveMultiplexers(DbcMessage& message) {
    const DbcSignal* plain = nullptr;
    int plainCount = 0;
    for (const DbcSignal& s : message.signals) {
        if (s.multiplexer && !s.multiplexerValue) {
            plain = &s;
            ++plainCount;
        }
    }
    // With two plain multiplexers the choice would be a guess, so the names stay empty. A signal
    // that is both multiplexed and a multiplexer (m0M) does not count as plain.
    if (plainCount != 1) return;
    const std::string name = plain->name;
    for (DbcSignal& s : message.signals) {
        if (s.multiplexerValue && s.multiplexerSignal.empty()) s.multiplexerSignal = name;
    }
}

// Vector's long names: a name of more than 32 characters is written cut, with
// the whole name in an attribute of the object.
const std::string* longName(const std::vector<DbcAttributeValue>& attributes, const char* attribute) {
    for (const DbcAttributeValue& a : attributes) {
        if (a.name == attribute && a.quoted && !a.value.empty()) return &a.value;
    }
    return nullptr;
}

void rename(std::string& name, const std::unordered_map<std::string, std::string>& names) {
    const auto it = names.find(name);
    if (it != names.end()) name = it->second;
}

void applyLongNames(DbcDatabase& database) {
    std::unordered_map<std::string, std::string> nodes;
    for (DbcNode& node : database.nodes) {
        if (const std::string* whole = longName(node.attributes, "SystemNodeLongSymbol")) {
            // emplace keeps the first entry, so when two nodes share a cut name, references to it
            // get the first one's whole name.
            nodes.emplace(node.name, *whole);
            node.name = *whole;
        }
    }
    for (DbcMessage& message : database.messages) {
        if (const std::string* whole = longName(message.attributes, "SystemMessageLongSymbol")) message.name = *whole;
        for (std::string& t : message.transmitters) rename(t, nodes);
        std::unordered_map<std::string, std::string> signals;
        for (DbcSignal& signal : message.signals) {
            if (const std::string* whole = longName(signal.attributes, "SystemSignalLongSymbol")) {
                signals.emplace(signal.name, *whole);
                signal.name = *whole;
            }
            for (std::string& r : signal.receivers) rename(r, nodes);
        }
        if (signals.empty()) continue;
        // A second pass, since a signal can refer to a multiplexer further down the list, whose
        // whole name is known only when the first pass is over.
        for (DbcSignal& signal : message.signals) rename(signal.multiplexerSignal, signals);
        for (DbcSignalGroup& group : message.signalGroups) {
            for (std::string& s : group.signalNames) rename(s, signals);
        }
    }
}

}  // namespace

const DbcAttributeValue* attributeOrDefault(const DbcDatabase& database, DbcObjectKind object,
                                            const std::vector<DbcAttributeValue>& attributes, const std::string& name) {
    // The pointer leads into the list or into the database's definition, so it holds only until
    // that is changed.
    for (const DbcAttributeValue& a : attributes) {
        if (a.name == name) return &a;
    }
    const DbcAttributeDefinition* definition = definitionOf(database, object, name);
    return definition && definition->defaultValue ? &*definition->defaultValue : nullptr;
}

void resolveDatabase(DbcDatabase& database) {
    for (DbcMessage& message : database.messages) {
        message.cycleTimeMs = cycleTimeOf(database, message);
        message.frameFormat = frameFormatOf(database, message);
        resolveMultiplexers(message);
    }
    applyLongNames(database);
    const auto independent = std::find_if(database.messages.begin(), database.messages.end(), [](const DbcMessage& m) {
        // Name, frame type and identifier must all match, so an ordinary message that shares just
        // one of them stays.
        return m.name == Dbc_Independent_Signals_Message && m.extended && m.id == 0x40000000u;
    });
    if (independent != database.messages.end()) {
        // Moved out before the erase, which removes the message and invalidates the iterator.
        database.independentSignals = std::move(independent->signals);
        database.messages.erase(independent);
    }
}

}  // namespace raduvaviri::can

/*
 * Builds a CAN database describing the frames the converter receives and sends, from the rules of
 * its two frame tables. Each usable row becomes one message, described by the project's databases
 * when they know its identifier and otherwise generated from the positions its bytes map to. One
 * Builder handles both tables and remembers identifiers, message names and nodes across them, so
 * the order of the calls decides which of two clashing rows is kept. Rows left out for a bad
 * length or a repeated identifier are reported as warnings, and the rest of the build goes on.
 */
#include "can/converter_database.h"

#include <algorithm>
#include <set>
#include <utility>

#include "can/tag_list.h"
#include "model/frame_analysis.h"
#include "model/frame_table.h"
#include "model/integer.h"
#include "model/product.h"

namespace raduvaviri::can {

namespace {

// A longer time is treated as no timer at all; it is not cut down to this limit.
constexpr std::int32_t Max_Cycle_Time = 100000000;
constexpr int Hard_Type_Per_Rule = 1;
constexpr int Send_Type_On_Timer = 1;

// Accepts exactly one letter after trimming: " y " counts as yes, "Yes" does not.
bool isYes(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    return t.size() == 1 && (t[0] == 'Y' || t[0] == 'y');
}

// The period a transmit rule is sent with; 0 when it is not sent on timer.
std::uint32_t cycleTime(const FrameTable& table, int row) {
    const FrameTableContext& c = table.context;
    std::int32_t time = 0;
    // In this mode each row decides for itself: OnTimer "Y" with Time "100" gives 100, while "N"
    // or an unreadable Time gives 0. In the other mode the row is not consulted and all rows share
    // the table's Send_Time.
    if (c.Hard_Type == Hard_Type_Per_Rule) {
        if (isYes(table.row(row)[TransmitField::OnTimer])) time = integerOr(table.row(row)[TransmitField::Time], 0);
    } else if (c.Send_Type == Send_Type_On_Timer) {
        time = c.Send_Time;
    }
    // The range is checked before the cast, since a negative time such as -5 would turn into
    // 4294967291.
    return time > 0 && time <= Max_Cycle_Time ? static_cast<std::uint32_t>(time) : 0;
}

// Keeps a reference to the project databases, which must outlive it. The converter's node is added
// on construction, so it comes first in the list and is there even without any rules.
class Builder {
public:
    explicit Builder(const ProjectDatabases& dbs) : dbs_(dbs) { addNode(std::string(converterNodeName())); }

    void addRules(const FrameTable& table, const FrameAnalysis& analysis) {
        const bool receive = table.kind() == FrameTableKind::Receive;
        for (int row = 1; row <= table.rowListLength(); ++row) {
            const std::optional<RuleIdentifier> id = ruleIdentifier(table, row);
            // Rows without an identifier are skipped without a warning.
            if (!id) continue;
            const std::string where = std::string(areaName(table.kind())) + ", row " + std::to_string(row);
            // An unreadable Dimension becomes -1 and is caught by the same check as 0 or 9. The
            // upper limit also keeps fromPositions inside its array of 8 positions.
            const std::int32_t length = integerOr(table.row(row)[RuleField::Dimension], -1);
            if (length < 1 || length > 8) {
                result_.warnings.push_back(where + ": left out, its Dimension is not 1 to 8");
                continue;
            }
            // The insertion both tests and records the identifier. The same number with 11 and
            // with 29 bits counts as two identifiers. Since the length was checked first, a row
            // with a bad Dimension does not claim its identifier, and a later row may still use
            // it.
            if (!identifiers_.insert({id->id, id->extended}).second) {
                result_.warnings.push_back(where + ": left out, an earlier rule gives its identifier " +
                                           std::to_string(id->id) + (id->extended ? " (29 bits)" : " (11 bits)"));
                continue;
            }
            DbcMessage m;
            m.id = id->id;
            m.extended = id->extended;
            m.length = static_cast<std::uint32_t>(length);
            const FoundMessage found = findMessage(dbs_, id->id, id->extended);
            if (found.message) {
                fromDatabase(m, *found.message, receive);
                // The message keeps the rule's length; fromDatabase does not copy the one from the
                // database, so a difference is only reported.
                if (found.message->length != m.length) {
                    result_.warnings.push_back(where + ": the message " + m.name + " is " +
                                               std::to_string(found.message->length) + " bytes long in " +
                                               found.database->fileName + ", the rule's Dimension is " +
                                               std::to_string(length));
                }
            } else {
                fromPositions(m, analysis.rowPositions(row), receive);
                m.name = (receive ? "Rx_Rule_" : "Tx_Rule_") + std::to_string(row);
                m.comment = std::string(trimBlanks(table.row(row)[receive ? ReceiveField::Mnemonic
                                                                          : TransmitField::Mnemonic]));
            }
            m.name = uniqueName(m.name, row);
            // A sent frame takes its period from the rule even when a database describes it; for a
            // received one the database's period stays.
            if (!receive) m.cycleTimeMs = cycleTime(table, row);
            // Every node a message names is also put in the node list. This has to happen before
            // the message is moved away below.
            for (const std::string& t : m.transmitters) addNode(t);
            for (const DbcSignal& s : m.signals) {
                for (const std::string& r : s.receivers) addNode(r);
            }
            result_.database.messages.push_back(std::move(m));
        }
    }

    ConverterDatabase take() { return std::move(result_); }

private:
    // The converter takes the side it plays: for a received frame it replaces the receivers of
    // each signal, for a sent one it replaces the transmitters while the signals keep their
    // receivers from the database.
    void fromDatabase(DbcMessage& m, const DbcMessage& source, bool receive) const {
        m.name = source.name;
        m.comment = source.comment;
        m.signals = source.signals;
        if (receive) {
            m.transmitters = source.transmitters;
            m.cycleTimeMs = source.cycleTimeMs;
            for (DbcSignal& s : m.signals) s.receivers = {std::string(converterNodeName())};
        } else {
            m.transmitters = {std::string(converterNodeName())};
        }
    }

    // Makes one 8-bit signal per mapped byte. Position 12 in the third byte of a received frame
    // gives NetOut_12 with start bit 16. A negative position yields no signal, leaving a gap in
    // the frame.
    void fromPositions(DbcMessage& m, const std::array<int, 8>& positions, bool receive) const {
        if (!receive) m.transmitters = {std::string(converterNodeName())};
        std::set<std::string> names;
        for (std::uint32_t k = 0; k < m.length; ++k) {
            const int p = positions[k];
            if (p < 0) continue;
            DbcSignal s;
            s.name = (receive ? "NetOut_" : "NetIn_") + std::to_string(p);
            // A position used twice in a frame would repeat the name: position 5 in bytes 1 and 4
            // gives NetOut_5 and NetOut_5_Byte4.
            if (!names.insert(s.name).second) s.name += "_Byte" + std::to_string(k + 1);
            names.insert(s.name);
            s.startBit = 8 * k;
            s.length = 8;
            s.maximum = 255;
            s.comment = "Byte" + std::to_string(k + 1) + " of the frame, position " + std::to_string(p) + " of " +
                        (receive ? "Net_Out" : "Net_In");
            if (receive) s.receivers = {std::string(converterNodeName())};
            m.signals.push_back(std::move(s));
        }
    }

    // If "Engine" is taken, row 4 gets "Engine_Row4". Rows of the two tables can share a number,
    // so that may be taken too, and underscores are then added until the name is free.
    std::string uniqueName(const std::string& name, int row) {
        std::string unique = name;
        if (messageNames_.count(unique)) unique += "_Row" + std::to_string(row);
        while (messageNames_.count(unique)) unique += "_";
        messageNames_.insert(unique);
        return unique;
    }

    void addNode(const std::string& name) {
        // Repeated names are ignored, so callers need not check, and nodes stay in the order they
        // were first seen.
        if (!nodeNames_.insert(name).second) return;
        DbcNode node;
        node.name = name;
        if (name == converterNodeName()) node.comment = std::string(SW_Desc);
        result_.database.nodes.push_back(std::move(node));
    }

    const ProjectDatabases& dbs_;
    ConverterDatabase result_;
    std::set<std::pair<std::uint32_t, bool>> identifiers_;
    std::set<std::string> messageNames_;
    std::set<std::string> nodeNames_;
};

}  // namespace

std::string_view converterNodeName() { return SW_Code; }

ConverterDatabase converterDatabase(const FrameTable& receive, const FrameAnalysis& receiveAnalysis,
                                    const FrameTable& transmit, const FrameAnalysis& transmitAnalysis,
                                    const ProjectDatabases& dbs) {
    Builder builder(dbs);
    // Receive rules go first, so a transmit rule with the same identifier is the one left out.
    builder.addRules(receive, receiveAnalysis);
    builder.addRules(transmit, transmitAnalysis);
    ConverterDatabase result = builder.take();
    // Warnings from the project's databases are placed ahead of those about single rows.
    result.warnings.insert(result.warnings.begin(), dbs.warnings.begin(), dbs.warnings.end());
    return result;
}

}  // namespace raduvaviri::can

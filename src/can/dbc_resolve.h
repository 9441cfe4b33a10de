#pragma once

#include "can/dbc_database.h"

namespace raduvaviri::can {

// What a read database says by its attributes and its layout, put where it
// is used: each message's cycle time and frame format (its own attribute,
// else the definition's default), each multiplexed signal's multiplexer (the
// message's one M signal where SG_MUL_VAL_ names none), the long names of
// nodes, messages and signals (System...LongSymbol), and the signals of
// VECTOR__INDEPENDENT_SIG_MSG moved out of the messages.
void resolveDatabase(DbcDatabase& database);

// An attribute of the list by name, else the default of its definition for
// that kind of object; nullptr without either.
const DbcAttributeValue* attributeOrDefault(const DbcDatabase& database, DbcObjectKind object,
                                            const std::vector<DbcAttributeValue>& attributes, const std::string& name);

}  // namespace raduvaviri::can

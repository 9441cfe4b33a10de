#pragma once

// The CAN database, its import and the exports, for code that sees Qt: a message's member
// "signals" is also Qt's keyword macro, which is lifted while they are read.
// Such code counts a message's signals with can::signalCount.

#ifdef signals
#undef signals
#include "can/converter_database.h"
#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#include "can/dbc_writer.h"
#include "can/project_rules.h"
#include "can/tag_list.h"
#include "can/tag_list_format.h"
#define signals Q_SIGNALS
#else
#include "can/converter_database.h"
#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#include "can/dbc_writer.h"
#include "can/project_rules.h"
#include "can/tag_list.h"
#include "can/tag_list_format.h"
#endif

#pragma once

// The CAN database and its import, for code that sees Qt: a message's member
// "signals" is also Qt's keyword macro, which is lifted while they are read.
// Such code counts a message's signals with can::signalCount.

#ifdef signals
#undef signals
#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#define signals Q_SIGNALS
#else
#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#endif

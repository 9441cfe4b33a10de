#!/usr/bin/env python3
"""Prints canmatrix's view of a DBC file as JSON, in the form that dbc_view prints the reader's.

   canmatrix_view.py FILE.dbc

Exits 77 when canmatrix is not installed. The file's text is decoded as the reader decodes it
(UTF-8 when it is well-formed UTF-8, else Windows-1252), which canmatrix is told; everything else
is canmatrix's own reading, turned into the reader's conventions:
- start bits: the DBC file's own (canmatrix keeps Motorola signals by another bit numbering;
  get_startbit(bit_numbering=1) gives back the file's);
- the message's multiplexer for a multiplexed signal without SG_MUL_VAL_: canmatrix leaves it
  empty, the reader names the message's one plain multiplexer (M) signal;
- cycle times: canmatrix takes only a message's own GenMsgCycleTime, the reader falls back to the
  attribute's BA_DEF_DEF_ default, taken here from canmatrix's own definition of it;
- Vector__XXX, DBC's "no node", is neither a sender nor a receiver;
- long names: both take SystemMessageLongSymbol, SystemSignalLongSymbol and SystemNodeLongSymbol
  for the names.
"""
import contextlib
import io
import json
import logging
import sys

logging.disable(logging.CRITICAL)  # canmatrix logs which of its formats it lacks, and what it reads past
try:
    with contextlib.redirect_stdout(io.StringIO()):
        import canmatrix.formats.dbc as dbc
except ImportError:
    print("canmatrix is not installed (Debian: python3-canmatrix)", file=sys.stderr)
    sys.exit(77)

NO_NODE = "Vector__XXX"


def encoding_of(data):
    try:
        data.decode("utf-8")
        return "utf-8"
    except UnicodeDecodeError:
        return "cp1252"


def default_cycle_time(db):
    define = db.frame_defines.get("GenMsgCycleTime")
    if define is None or define.defaultValue is None:
        return 0
    try:
        return int(round(float(define.defaultValue)))
    except ValueError:
        return 0


def signal_view(frame, signal):
    plain = [s.name for s in frame.signals if s.is_multiplexer and s.mux_val is None]
    mux_signal = signal.muxer_for_signal
    if mux_signal is None and signal.mux_val is not None and len(plain) == 1:
        mux_signal = plain[0]
    return {
        "name": signal.name,
        "start_bit": signal.get_startbit(bit_numbering=1),
        "length": int(signal.size),
        "byte_order": "intel" if signal.is_little_endian else "motorola",
        "signed": bool(signal.is_signed),
        "float": bool(signal.is_float),
        "factor": float(signal.factor),
        "offset": float(signal.offset),
        "minimum": float(signal.min),
        "maximum": float(signal.max),
        "unit": signal.unit,
        "multiplexer": bool(signal.is_multiplexer),
        "multiplexer_value": signal.mux_val,
        "multiplexer_signal": mux_signal,
        "receivers": [r for r in signal.receivers if r != NO_NODE],
    }


def view(path):
    with open(path, "rb") as f:
        data = f.read()
    encoding = encoding_of(data)
    with open(path, "rb") as f:
        db = dbc.load(f, dbcImportEncoding=encoding, dbcImportCommentEncoding=encoding)
    fallback = default_cycle_time(db)
    messages = []
    for frame in db.frames:
        own = "GenMsgCycleTime" in frame.attributes
        messages.append({
            "name": frame.name,
            "id": frame.arbitration_id.id,
            "extended": bool(frame.arbitration_id.extended),
            "length": int(frame.size),
            "cycle_time": frame.cycle_time if own else fallback,
            "transmitters": [t for t in frame.transmitters if t != NO_NODE],
            "signals": [signal_view(frame, s) for s in frame.signals],
        })
    return {"messages": messages, "independent_signals": len(getattr(db, "signals", []) or [])}


def main():
    if len(sys.argv) != 2:
        print("usage: canmatrix_view.py FILE.dbc", file=sys.stderr)
        return 2
    json.dump(view(sys.argv[1]), sys.stdout, ensure_ascii=False, indent=1)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Compares the DBC reader's view of a file (dbc_view) with canmatrix's (canmatrix_view.py).

   compare_with_canmatrix.py DBC_VIEW FILE.dbc

Exit 0 when they agree, 1 with the differences listed, 77 (skipped) without canmatrix.
Messages are matched by identifier and extended flag, signals by name; numbers with a
relative tolerance (canmatrix reads them as decimals, the reader as doubles).
"""
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canmatrix_view  # noqa: E402 (exits 77 without canmatrix)

Relative_Tolerance = 1e-9

# Where canmatrix and the file's text disagree, by file: each difference as it is
# listed, with the reason. They must all occur (a known difference that is gone fails too).
Long_Node_Names = ("canmatrix renames a node to its SystemNodeLongSymbol in its node list only, "
                   "not where the messages and signals name it; the reader renames every use")
Known_Differences = {
    "cantools-long_names.dbc": {
        "message M1234567890123456789012345678901 (0x1), signal SS12345678901234567890123456789012: receivers "
        "['N123456789012345678901234567890123'], canmatrix ['N12345678901234567890123456_0000']": Long_Node_Names,
        "message M12345678901234567890123456789012 (0x2): transmitters ['N12345678901234567890123456789012'], "
        "canmatrix ['N12345678901234567890123456_0001']": Long_Node_Names,
    },
}
Message_Fields = ["name", "length", "cycle_time", "transmitters"]
Signal_Fields = ["start_bit", "length", "byte_order", "signed", "float", "factor", "offset", "minimum", "maximum",
                 "unit", "multiplexer", "multiplexer_value", "multiplexer_signal", "receivers"]


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        if a is None or b is None:
            return a is b
        return math.isclose(float(a), float(b), rel_tol=Relative_Tolerance, abs_tol=1e-12)
    return a == b


def differences(ours, theirs):
    found = []
    by_id = {(m["id"], m["extended"]): m for m in theirs["messages"]}
    if len(ours["messages"]) != len(theirs["messages"]):
        found.append("%d messages, canmatrix %d" % (len(ours["messages"]), len(theirs["messages"])))
    for m in ours["messages"]:
        key = (m["id"], m["extended"])
        other = by_id.get(key)
        where = "message %s (0x%X%s)" % (m["name"], m["id"], ", extended" if m["extended"] else "")
        if other is None:
            found.append("%s: canmatrix has no such message" % where)
            continue
        for field in Message_Fields:
            if not same(m[field], other[field]):
                found.append("%s: %s %r, canmatrix %r" % (where, field, m[field], other[field]))
        signals = {s["name"]: s for s in other["signals"]}
        if len(m["signals"]) != len(other["signals"]):
            found.append("%s: %d signals, canmatrix %d" % (where, len(m["signals"]), len(other["signals"])))
        for s in m["signals"]:
            o = signals.get(s["name"])
            if o is None:
                found.append("%s: canmatrix has no signal %s" % (where, s["name"]))
                continue
            for field in Signal_Fields:
                if not same(s[field], o[field]):
                    found.append("%s, signal %s: %s %r, canmatrix %r" % (where, s["name"], field, s[field], o[field]))
    if ours["independent_signals"] != theirs["independent_signals"]:
        found.append("%d signals of no message, canmatrix %d"
                     % (ours["independent_signals"], theirs["independent_signals"]))
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    tool, path = sys.argv[1], sys.argv[2]
    run = subprocess.run([tool, path], capture_output=True, text=True, encoding="utf-8")
    if run.returncode != 0:
        print("the reader refused %s:\n%s" % (path, run.stderr))
        return 1
    ours = json.loads(run.stdout)
    theirs = canmatrix_view.view(path)
    known = Known_Differences.get(os.path.basename(path), {})
    found = differences(ours, theirs)
    for line in found:
        if line in known:
            print("known difference: %s\n  because %s" % (line, known[line]))
    found = [line for line in found if line not in known] + \
            ["the known difference is gone: " + line for line in known if line not in differences(ours, theirs)]
    signals = sum(len(m["signals"]) for m in ours["messages"])
    if found:
        print("%s: %d differences" % (os.path.basename(path), len(found)))
        for line in found:
            print("  " + line)
        return 1
    print("%s: %d messages and %d signals as canmatrix reads them" % (os.path.basename(path), len(ours["messages"]), signals))
    return 0


if __name__ == "__main__":
    sys.exit(main())

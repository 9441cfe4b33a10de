#!/usr/bin/env python3
"""Checks raduvaviri-cli's tag list and converter database against canmatrix.

   check_exports.py RADUVAVIRI_CLI WORK_DIR DBC_FILE...

Builds a project from the databases (rule tables written in the documents' own form and
re-saved by raduvaviri-cli resave, so that the model's writers wrote them; the databases
copied into its Databases folder): some messages as receive rules, some as transmit rules,
their frame bytes on DeviceNet positions in order, reversed, or with a byte on no position,
and one rule that no database holds. Then:
- the tag list (tags --json) against an independent computation: each signal's frame bits
  found by packing one bit of its raw value at a time with canmatrix, the frame bytes'
  positions taken from the rules this script wrote;
- the converter's database (export-dbc) loaded by canmatrix: the converter's node, one
  message per enabled rule with its identifier, length, sender and cycle time, and the
  signals of the database (or NetOut_/NetIn_ signals per mapped byte).
Exit 0 when everything agrees, 1 with the differences, 77 without canmatrix.
"""
import json
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canmatrix_view  # noqa: E402 (exits 77 without canmatrix)
from canmatrix_view import dbc, encoding_of  # noqa: E402

Converter_Node = "SW43916"
Mappings = ["in order", "reversed", "one byte on none"]
Rules_Per_Table = 24


def load(path):
    with open(path, "rb") as f:
        encoding = encoding_of(f.read())
    with open(path, "rb") as f:
        return dbc.load(f, dbcImportEncoding=encoding, dbcImportCommentEncoding=encoding)


def positions_for(mapping, base, dim):
    if mapping == "in order":
        return [base + k for k in range(dim)]
    if mapping == "reversed":
        return [base + dim - 1 - k for k in range(dim)]
    return [None if k == dim // 2 else base + k for k in range(dim)]


def signal_bits(frame, signal):
    """The frame bits (byte * 8 + bit) of a signal, least significant first, by canmatrix's packing."""
    float_, signed = signal.is_float, signal.is_signed
    signal.is_float, signal.is_signed = False, False
    try:
        bits = []
        for i in range(int(signal.size)):
            packed = frame.signals_to_bytes({signal.name: 1 << i})
            on = [b * 8 + k for b, byte in enumerate(packed) for k in range(8) if byte >> k & 1]
            bits.append(on[0] if len(on) == 1 else None)
        return bits
    finally:
        signal.is_float, signal.is_signed = float_, signed


def expected_pieces(bits, positions):
    pieces = []
    for b in bits:
        byte, bit = b // 8, b % 8
        position = positions[byte] if byte < len(positions) else None
        last = pieces[-1] if pieces else None
        if last and last[3] == byte and last[1] + last[2] == bit:
            last[2] += 1
        else:
            pieces.append([position, bit, 1, byte])
    return pieces


def value_type(signal):
    if signal.is_float:
        return "double" if int(signal.size) == 64 else "float"
    return "signed" if signal.is_signed else "unsigned"


def usable(frame):
    return 1 <= int(frame.size) <= 8 and not frame.is_complex_multiplexed and frame.signals


def build_project(work, dbc_files):
    """The project folder and the rules: (kind, row, frame, positions, db name)."""
    project = os.path.join(work, "project")
    shutil.rmtree(project, ignore_errors=True)
    os.makedirs(os.path.join(project, "Databases"))
    rules = {"receive": [], "transmit": []}
    seen = set()
    count = 0
    # The databases by file name: where two hold one identifier, the first one counts.
    for path in sorted(dbc_files, key=lambda p: os.path.basename(p).encode("utf-8")):
        shutil.copy(path, os.path.join(project, "Databases", os.path.basename(path)))
        for frame in load(path).frames:
            key = (frame.arbitration_id.id, bool(frame.arbitration_id.extended))
            if key in seen or not usable(frame):
                continue
            seen.add(key)
            kind = "receive" if count % 2 == 0 else "transmit"
            if len(rules[kind]) >= Rules_Per_Table:
                continue
            rules[kind].append((frame, Mappings[count % len(Mappings)]))
            count += 1
    tables = {}
    for kind, chosen in rules.items():
        base = 0
        rows = []
        for i, (frame, mapping) in enumerate(chosen):
            dim = int(frame.size)
            rows.append(dict(frame=frame, row=i + 1, dim=dim, id=frame.arbitration_id.id,
                             extended=bool(frame.arbitration_id.extended),
                             positions=positions_for(mapping, base, dim), cycle=100 + i))
            base += dim
        # A rule that no database holds: its bytes become NetOut_/NetIn_ signals.
        rows.append(dict(frame=None, row=len(rows) + 1, dim=3, id=0x7EE - (kind == "transmit"), extended=False,
                         positions=[base, None, base + 1], cycle=0))
        tables[kind] = rows
    write_tables(project, tables)
    return project, tables


def attribute(text):
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")


def write_tables(project, tables):
    for kind, root, name in (("receive", "Receive_Frames", "Receive_Frame.xml"),
                             ("transmit", "Transmit_Frames", "Send_Frame.xml")):
        rows = []
        for r in tables[kind]:
            fields = [("Enable", "Y"), ("COBID", str(r["id"])),
                      ("CAN_Type", "2.0B (29 bits)" if r["extended"] else "2.0A (11 bits)"), ("Dim", str(r["dim"]))]
            if kind == "receive":
                fields += [("Delete", "N"), ("TimeOut", "0")]
            else:
                fields += [("OnChange", "N"), ("OnTimer", "Y" if r["cycle"] else "N"), ("Time", str(r["cycle"]))]
            for k in range(8):
                p = r["positions"][k] if k < r["dim"] else None
                fields.append(("Byte%d" % (k + 1), "None" if p is None else str(p)))
            fields.append(("Mnemonic", "rule %d" % r["row"]))
            rows.append("<row " + " ".join('%s="%s"' % (a, attribute(v)) for a, v in fields) + "/>")
        with open(os.path.join(project, name), "w", encoding="utf-8") as f:
            f.write("<%s>%s</%s><!--SW_VERSION = 2.002-->" % (root, "".join(rows), root))


def close(a, b):
    return a is not None and b is not None and math.isclose(float(a), float(b), rel_tol=1e-9, abs_tol=1e-12)


def check_tags(tags, tables, problems):
    by_key = {(t["area"], t["row"], t["signal"]): t for t in tags}
    expected_count = 0
    for kind, area in (("receive", "Net_Out"), ("transmit", "Net_In")):
        for r in tables[kind]:
            frame = r["frame"]
            if frame is None:
                continue
            for s in frame.signals:
                expected_count += 1
                where = "%s row %d %s.%s" % (area, r["row"], frame.name, s.name)
                t = by_key.get((area, r["row"], s.name))
                if t is None:
                    problems.append(where + ": not in the tag list")
                    continue
                bits = signal_bits(frame, s)
                if None in bits:
                    problems.append(where + ": canmatrix packs a bit into several frame bits")
                    continue
                pieces = expected_pieces(bits, r["positions"][:r["dim"]])
                want_pieces = [{"position": p, "first_bit": f, "bits": n} for p, f, n, _ in pieces]
                whole = all(p[0] is not None and p[0] - p[3] == pieces[0][0] - pieces[0][3] for p in pieces)
                want = {"message": frame.name, "cob_id": r["id"], "extended": r["extended"],
                        "position": pieces[0][0], "bit": pieces[0][1] if pieces[0][0] is not None else None,
                        "length": int(s.size), "byte_order": "intel" if s.is_little_endian else "motorola",
                        "value_type": value_type(s), "unit": s.unit, "multiplexer": s.mux_val,
                        "pieces": want_pieces}
                for field, value in want.items():
                    if t[field] != value:
                        problems.append("%s: %s %r, expected %r" % (where, field, t[field], value))
                for field, value in (("factor", s.factor), ("offset", s.offset), ("minimum", s.min),
                                     ("maximum", s.max)):
                    if not close(t[field], value):
                        problems.append("%s: %s %r, canmatrix %r" % (where, field, t[field], value))
                warned = t["_warned"]
                if warned == whole:
                    problems.append("%s: %s" % (where, "warned of though whole" if whole else "split without warning"))
    if len(tags) != expected_count:
        problems.append("%d tags, expected %d" % (len(tags), expected_count))


def check_export(path, tables, problems):
    db = load(path)
    if Converter_Node not in [e.name for e in db.ecus]:
        problems.append("export: no node " + Converter_Node)
    frames = {(f.arbitration_id.id, bool(f.arbitration_id.extended)): f for f in db.frames}
    rules = tables["receive"] + tables["transmit"]
    if len(frames) != len(rules):
        problems.append("export: %d messages, the project %d rules" % (len(frames), len(rules)))
    for kind in ("receive", "transmit"):
        for r in tables[kind]:
            where = "export: %s row %d (id %d)" % (kind, r["row"], r["id"])
            f = frames.get((r["id"], r["extended"]))
            if f is None:
                problems.append(where + ": missing")
                continue
            if int(f.size) != r["dim"]:
                problems.append("%s: length %d, Dim %d" % (where, f.size, r["dim"]))
            senders = [t for t in f.transmitters if t != "Vector__XXX"]
            if kind == "transmit" and senders != [Converter_Node]:
                problems.append("%s: senders %r" % (where, senders))
            if kind == "transmit" and (f.cycle_time or 0) != r["cycle"]:
                problems.append("%s: cycle time %r, rule %d" % (where, f.cycle_time, r["cycle"]))
            if kind == "receive" and any(s.receivers != [Converter_Node] for s in f.signals):
                problems.append(where + ": a signal the converter does not receive")
            if r["frame"] is None:
                prefix = "NetOut_" if kind == "receive" else "NetIn_"
                want = sorted((prefix + str(p), 8 * k) for k, p in enumerate(r["positions"]) if p is not None)
                got = sorted((s.name, s.get_startbit(bit_numbering=1)) for s in f.signals)
                if got != want:
                    problems.append("%s: signals %r, expected %r" % (where, got, want))
                continue
            source = {s.name: s for s in r["frame"].signals}
            got = {s.name: s for s in f.signals}
            # A name that an earlier message took gets the rule's row after it.
            named = f.name in (r["frame"].name, "%s_Row%d" % (r["frame"].name, r["row"]))
            if not named or sorted(got) != sorted(source):
                problems.append("%s: %s with %r, database %s with %r" %
                                (where, f.name, sorted(got), r["frame"].name, sorted(source)))
                continue
            for name, s in got.items():
                o = source[name]
                for field in ("size", "is_little_endian", "is_signed", "is_float", "unit", "mux_val",
                              "is_multiplexer"):
                    if getattr(s, field) != getattr(o, field):
                        problems.append("%s %s: %s %r, database %r" % (where, name, field, getattr(s, field),
                                                                         getattr(o, field)))
                if s.get_startbit(bit_numbering=1) != o.get_startbit(bit_numbering=1):
                    problems.append("%s %s: start bit differs" % (where, name))
                for field in ("factor", "offset", "min", "max"):
                    if not close(getattr(s, field), getattr(o, field)):
                        problems.append("%s %s: %s differs" % (where, name, field))


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, work, dbc_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    project, tables = build_project(work, dbc_files)
    problems = []
    resave = subprocess.run([cli, "resave", project], capture_output=True, text=True)
    if resave.returncode != 0:
        print("resave failed:", resave.stdout, resave.stderr)
        return 1
    run = subprocess.run([cli, "tags", "--json", project], capture_output=True)
    listing = json.loads(run.stdout.decode("utf-8"))
    warned = set()
    for w in listing["warnings"]:
        for t in listing["tags"]:
            if w.startswith("%s, row %d " % (t["area"], t["row"])) and (" signal %s of " % t["signal"]) in w:
                warned.add((t["area"], t["row"], t["signal"]))
    for t in listing["tags"]:
        t["_warned"] = (t["area"], t["row"], t["signal"]) in warned
    if run.returncode != (1 if listing["warnings"] else 0):
        problems.append("tags: exit status %d with %d warnings" % (run.returncode, len(listing["warnings"])))
    check_tags(listing["tags"], tables, problems)
    csv = subprocess.run([cli, "tags", project], capture_output=True).stdout
    lines = csv.decode("utf-8-sig").split("\r\n")
    if not csv.startswith(b"\xef\xbb\xbf") or lines[0].split(",")[0] != "signal":
        problems.append("tags: the CSV does not start with a byte-order mark and its header")
    out = os.path.join(work, "converter.dbc")
    export = subprocess.run([cli, "export-dbc", project, out], capture_output=True, text=True)
    if export.returncode != 0:
        problems.append("export-dbc failed: " + export.stderr)
    else:
        check_export(out, tables, problems)
    for p in problems:
        print(p)
    print("%d tags, %d warnings, %d problems" % (len(listing["tags"]), len(listing["warnings"]), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Prints canmatrix's load time of a DBC file in ms (the best of five), for bench_dbc_reader's ratio.

   canmatrix_load_time.py FILE.dbc

Exits 77 without canmatrix."""
import contextlib
import io
import logging
import sys
import time

logging.disable(logging.CRITICAL)
try:
    with contextlib.redirect_stdout(io.StringIO()):
        import canmatrix.formats.dbc as dbc
except ImportError:
    sys.exit(77)

best = None
for _ in range(5):
    with open(sys.argv[1], "rb") as f:
        started = time.perf_counter()
        dbc.load(f, dbcImportEncoding="cp1252")
        took = time.perf_counter() - started
    best = took if best is None or took < best else best
print("%.3f" % (best * 1e3))

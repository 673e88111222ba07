"""Times ezdxf.readfile of one DXF file, for bench/dxf.sh (Debian's /usr/bin/python3).

ezdxf_open.py FILE RUNS SECONDS: one line per run, in seconds, as each run
ends; stops after RUNS runs or once the runs so far took SECONDS.
"""
import sys
import time

import ezdxf

path, runs, budget = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
total = 0.0
for _ in range(runs):
    if total >= budget:
        break
    start = time.perf_counter()
    doc = ezdxf.readfile(path)
    seconds = time.perf_counter() - start
    del doc
    total += seconds
    print(f"{seconds:.6f}", flush=True)

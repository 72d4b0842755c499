#!/usr/bin/env python3
"""The table of a figures run: the median of the rounds of each figure, one column per build.

   figures_table.py RESULTS ROWS BUILD_DIR...

RESULTS holds one line "build round figure value" per measurement (build counted from 0). ROWS
is a JSON list of rows, each [title, figure, format], or [title, [numerator, denominator],
format] for the ratio of two figures' medians. A row no build has a figure for is left out.
"""
import json
import statistics
import sys
from collections import defaultdict


def main():
    results, rows, dirs = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3:]
    values = defaultdict(list)
    for line in open(results):
        build, _, figure, value = line.split()
        values[(int(build), figure)].append(float(value))

    def median(build, figure):
        v = values.get((build, figure))
        return statistics.median(v) if v else None

    def cell(build, figure, fmt):
        if isinstance(figure, list):
            num, den = median(build, figure[0]), median(build, figure[1])
            return fmt.format(num / den) if num and den else "-"
        v = values.get((build, figure))
        if not v:
            return "-"
        text = fmt.format(statistics.median(v))
        return text + (f" ({fmt.format(min(v))}-{fmt.format(max(v))})" if len(v) > 1 else "")

    header = ["figure"] + [f"build {i + 1}" for i in range(len(dirs))]
    table = []
    for title, figure, fmt in rows:
        cells = [cell(i, figure, fmt) for i in range(len(dirs))]
        if any(c != "-" for c in cells):
            table.append([title] + cells)
    widths = [max(len(r[c]) for r in table + [header]) for c in range(len(header))]
    for r in [header] + table:
        print("  ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i]) for i, c in enumerate(r)))
    for i, d in enumerate(dirs):
        print(f"build {i + 1}: {d}")


if __name__ == "__main__":
    main()

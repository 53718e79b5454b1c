#!/usr/bin/env python3
"""Every tabulated value of the sample against its published source.

Reads sample_values.tsv (sheet, standard, entries, key, value, source), calculates each
distinct sheet, standard and entries once with `partcalc-calc --json`, and compares the
value the host would receive with the reference. Usage:

    check_sample_values.py PARTCALC_CALC SAMPLE_DIR TABLE
"""

import json
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path


def read_table(path):
    rows = []
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if len(cells) != 6:
            sys.exit(f"{path}:{number}: expected 6 tab-separated cells, found {len(cells)}")
        if not cells[5].strip():
            sys.exit(f"{path}:{number}: every reference value needs its source")
        rows.append((number, *cells))
    return rows


def calculate(calc, sample, profile, sheet, standard, entries):
    command = [calc, "--program", str(sample / "program"), "--profile", str(profile), "--json",
               "--sheet", sheet, "--standard", standard, *shlex.split(entries)]
    run = subprocess.run(command, capture_output=True, text=True, timeout=60)
    document = json.loads(run.stdout)
    calculation = document["calculations"][0]
    if calculation["error"]:
        sys.exit(f"{' '.join(command)}: {calculation['error']}")
    return {value["key"].lower(): value for value in calculation["values"]}


def main():
    calc, sample, table = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    rows = read_table(table)
    failures = []
    with tempfile.TemporaryDirectory() as profile:
        Path(profile, "Tessaron.INI").write_text(
            f"[DataBases]\nVokData={sample / 'data'}\nTemp={profile}\n", encoding="utf-8")
        results = {}
        for number, sheet, standard, entries, key, expected, source in rows:
            case = (sheet, standard, entries)
            if case not in results:
                results[case] = calculate(calc, sample, profile, *case)
            value = results[case].get(key.lower())
            got = None if value is None else (value["unreadable"] and "-" or value["value"])
            if got is None or not same(got, expected):
                failures.append(f"{table}:{number}: {sheet} {standard} {entries}: {key} is "
                                f"{got!r}, {source} gives {expected}")
    for failure in failures:
        print(failure)
    print(f"{len(rows) - len(failures)} of {len(rows)} values agree with their sources")
    return 1 if failures else 0


def same(got, expected):
    try:
        return float(got) == float(expected)
    except ValueError:
        return got == expected


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Scores the memorial reader on a collection of real memorial texts.

Runs `quorvel-cli ler-memorial` on every text of a collection (a folder with
files/ and expected.json, each text's reading typed by hand) and compares what
it prints with that reading:

- legs right: the legs printed that are, in order, the straight legs of the
  reading (azimuth to the second, distance to the millimetre);
- legs printed wrong: a leg printed that is none of them, without a
  "Verificar" line on it;
- non-straight stretches reported: each stretch the reading marks as not a
  straight leg lies under a "Não lido" line;
- unread lines elsewhere: "Não lido" lines at no such stretch, beyond the
  straight legs that were missed (false alarms);
- texts wholly right: every leg right and none more, every non-straight
  stretch reported, the declared area right.

    memorial_corpus.py CLI COLLECTION [--check] [--verbose]

With --check the exit code is 1 unless no leg is printed wrong, at least 95 %
of the straight legs are read and every non-straight stretch is reported; 77
(skipped) when the collection is absent.
"""
import json
import re
import subprocess
import sys
from pathlib import Path

SKIPPED = 77
LEAST_SHARE_OF_LEGS = 0.95


def normalised(text):
    """The text as the command line prints a stretch: a word broken by a
    hyphen at a line end joined, every run of spaces one space."""
    text = re.sub(r"(\w)-[ \t]*\r?\n\s*(\w)", r"\1\2", text)
    return re.sub(r"\s+", " ", text).strip()


def seconds_of(azimuth_text):
    """ddd.mmss as whole seconds of a turn."""
    degrees, _, rest = azimuth_text.partition(".")
    rest = (rest + "0000")[:4]
    total = int(degrees) * 3600 + int(rest[:2]) * 60 + int(rest[2:])
    return total % (360 * 3600)


def read_output(output):
    legs, unread, verified, area = [], [], set(), None
    lines = output.splitlines()
    for line in lines[1:]:
        cells = line.split("\t")
        if not line.strip("\t"):
            break
        legs.append((seconds_of(cells[2]), float(cells[1])))
    for line in lines:
        if line.startswith("Não lido: "):
            unread.append(stretch_of(line[len("Não lido: "):]))
        elif line.startswith("Verificar: "):
            found = re.match(r"Verificar: lado (\d+): ", line)
            if found:
                verified.add(int(found.group(1)) - 1)
        elif line.startswith("Área declarada: "):
            number = line[len("Área declarada: "):].split(" ")[0]
            area = float(number.replace(".", "").replace(",", "."))
    return legs, unread, verified, area


REASONS_WITH_COLON = ("trecho curvo ou por acidente natural: não é um lado reto",
                      "coordenadas incompletas: falta N ou E",
                      "deflexão depois de um trecho não lido: falta o azimute do lado anterior",
                      "deflexão no primeiro lado: girada a partir do azimute 0°")


def stretch_of(rest):
    for reason in REASONS_WITH_COLON:
        if rest.startswith(reason + ": "):
            return rest[len(reason) + 2:]
    return rest.split(": ", 1)[1] if ": " in rest else rest


def matching_legs(read, expected):
    """The longest run of read legs that are, in order, expected legs: the
    indices of the read legs in it."""
    def same(a, b):
        return a[0] == b[0] and abs(a[1] - b[1]) <= 0.0005 + 1e-9

    n, m = len(read), len(expected)
    best = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n - 1, -1, -1):
        for j in range(m - 1, -1, -1):
            best[i][j] = max(best[i + 1][j], best[i][j + 1],
                             best[i + 1][j + 1] + 1 if same(read[i], expected[j]) else 0)
    matched, i, j = set(), 0, 0
    while i < n and j < m:
        if same(read[i], expected[j]) and best[i][j] == best[i + 1][j + 1] + 1:
            matched.add(i)
            i, j = i + 1, j + 1
        elif best[i + 1][j] >= best[i][j + 1]:
            i += 1
        else:
            j += 1
    return matched


def spans_in(text, pieces):
    """Where each piece is in the text, searched in order; None when absent."""
    spans, cursor = [], 0
    for piece in pieces:
        at = text.find(piece, cursor)
        if at < 0:
            at = text.find(piece)
        if at < 0:
            spans.append(None)
            continue
        spans.append((at, at + len(piece)))
        cursor = at + 1
    return spans


def overlaps(a, b):
    return a is not None and b is not None and a[0] < b[1] and b[0] < a[1]


def score(cli, folder, verbose):
    expected_all = json.loads((folder / "expected.json").read_text(encoding="utf-8"))
    totals = dict(texts=0, whole=0, legs=0, right=0, wrong=0, stretches=0, reported=0, false_unread=0,
                  verify=0, areas=0, areas_right=0)
    for name, expected in sorted(expected_all.items()):
        path = folder / "files" / name
        run = subprocess.run([cli, "ler-memorial", str(path)], capture_output=True, text=True)
        legs, unread, verified, area = read_output(run.stdout)
        verify_lines = run.stdout.count("\nVerificar: ") + run.stdout.startswith("Verificar: ")
        text = normalised(path.read_text(encoding="utf-8"))
        straight = [(seconds_of(a), float(d)) for a, d, *_ in expected["legs"] if a != "UNREAD"]
        pieces = [normalised(leg[2]) for leg in expected["legs"] if leg[0] == "UNREAD"]
        matched = matching_legs(legs, straight)
        wrong = [i for i in range(len(legs)) if i not in matched and i not in verified]
        piece_spans = spans_in(text, pieces)
        unread_spans = spans_in(text, unread)
        reported = [p for p in piece_spans if any(overlaps(p, u) for u in unread_spans)]
        elsewhere = [u for u in unread_spans if not any(overlaps(p, u) for p in piece_spans)]
        missed = len(straight) - len(matched)
        false_unread = max(0, len(elsewhere) - missed)
        declared = expected.get("declared_area")
        area_right = (declared is None and area is None) or (
            declared is not None and area is not None and abs(declared - area) <= 0.005)
        whole = (len(matched) == len(straight) == len(legs) and len(reported) == len(pieces) and area_right)
        totals["texts"] += 1
        totals["whole"] += whole
        totals["legs"] += len(straight)
        totals["right"] += len(matched)
        totals["wrong"] += len(wrong)
        totals["stretches"] += len(pieces)
        totals["reported"] += len(reported)
        totals["false_unread"] += false_unread
        totals["verify"] += verify_lines
        totals["areas"] += declared is not None
        totals["areas_right"] += declared is not None and area_right
        if verbose or not whole:
            print(f"{'ok ' if whole else '-- '}{name}: legs {len(matched)}/{len(straight)} "
                  f"(printed {len(legs)}, wrong {len(wrong)}), stretches {len(reported)}/{len(pieces)}, "
                  f"unread elsewhere {false_unread}, verify {verify_lines}, "
                  f"area {'right' if area_right else f'{area} for {declared}'}")
            if verbose and wrong:
                for i in wrong:
                    print(f"     wrong leg {i + 1}: {legs[i]}")
    return totals


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    check, verbose = "--check" in sys.argv, "--verbose" in sys.argv
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    cli, folder = arguments[0], Path(arguments[1])
    if not (folder / "expected.json").is_file():
        print(f"no collection at {folder}: skipped")
        return SKIPPED
    t = score(cli, folder, verbose)
    share = t["right"] / t["legs"] if t["legs"] else 1.0
    print(f"texts wholly right {t['whole']}/{t['texts']}; straight legs right {t['right']}/{t['legs']} "
          f"({share:.1%}); legs printed wrong without Verificar {t['wrong']}; non-straight stretches "
          f"reported {t['reported']}/{t['stretches']}; unread lines elsewhere {t['false_unread']}; "
          f"Verificar lines {t['verify']}; declared areas right {t['areas_right']}/{t['areas']}")
    if check and (t["wrong"] > 0 or share < LEAST_SHARE_OF_LEGS or t["reported"] < t["stretches"]):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

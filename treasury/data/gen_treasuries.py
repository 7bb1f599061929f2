#!/usr/bin/env python3
"""Generates treasury/treasuries.cpp: the treasury table with each
treasury's county, and the county of every locality whose name only one
county holds, from the project's copies of the public tables:

  treasury/data/treasuries.csv                the treasuries (code, town)
  reference/data/postal_codes_localities.csv  the localities and their counties
  tests/data/reference/counties.csv           the counties' names and codes

A treasury's county is the county of its town. A town that several
counties hold (Urziceni, Costesti ...) is placed by the treasury codes,
which run in one block per county: of its counties, the one whose other
treasuries stand next to it in code order. Two towns the table spells
otherwise (SPELLINGS) also carry the localities' spelling, as a key. A treasury named after a county
(Ilfov) is that county's; Bucharest and its sectors are county "B". Every
treasury must come out with one county and every county's treasuries must
form one block of codes, or the script stops.

Locality names are compared as the program compares them (treasury/places.cpp,
`place_key`): capitals without the Romanian diacritics, blanks, hyphens and
dots left out, the abbreviations Tg. Rm. Sf. Dr.Tr. written out and a
word's article "-ul" taken as "-u".

Run from the repository root:
  treasury/data/gen_treasuries.py > treasury/treasuries.cpp
"""
import csv
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
TREASURIES = ROOT / "treasury" / "data" / "treasuries.csv"
LOCALITIES = ROOT / "reference" / "data" / "postal_codes_localities.csv"
COUNTIES = ROOT / "tests" / "data" / "reference" / "counties.csv"

# Towns the treasury table spells otherwise than the localities' table:
# the localities' spelling, which must be a seat of the treasury's county.
SPELLINGS = {"Chisinau Cris": "Chișineu-Criș", "Gaiesti": "Găești"}

ROMANIAN = str.maketrans("ăâîșşțţĂÂÎȘŞȚŢ", "AAISSTTAAISSTT")
ABBREVIATIONS = {"TG": "TARGU", "RM": "RAMNICU", "SF": "SFANTU", "DR": "DROBETA"}


def place_key(name):
    """The comparison key of a place name; any other non-ASCII letter is '?',
    as in the program."""
    text = "".join(c if c.isascii() else "?" for c in name.translate(ROMANIAN)).upper()
    words = []
    for w in re.split(r"[ .\-]+", text):
        if not w:
            continue
        if w == "TR" and words and words[-1] == "DROBETA":
            w = "TURNU"
        w = ABBREVIATIONS.get(w, w)
        if len(w) > 2 and w.endswith("UL"):
            w = w[:-1]
        words.append(w)
    return "".join(words)


def rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def fail(message):
    sys.exit("gen_treasuries.py: " + message)


def treasury_counties(treasuries, localities, counties):
    # A town is looked up among the localities that are the seat of their
    # own administration first (a town, not a village of the same name).
    seats, anywhere = {}, {}
    for p in localities:
        k = place_key(p["locality"])
        anywhere.setdefault(k, set()).add(p["county_iso"])
        if k == place_key(p["municipality"]):
            seats.setdefault(k, set()).add(p["county_iso"])
    county_by_name = {place_key(c["name"]): c["iso_code"] for c in counties}
    # Only a town that one county's seats hold places itself; a village
    # of the name elsewhere (Gaiesti) is a candidate that its block must bear.
    candidates, county = [], []
    for t in treasuries:
        k = place_key(t["town"])
        if k == "BUCURESTI" or re.fullmatch(r"SECTOR[1-6]", k):
            c, sure = {"B"}, True
        elif k in county_by_name and k not in seats:
            c, sure = {county_by_name[k]}, True
        else:
            c = set(seats.get(k) or anywhere.get(k) or ())
            sure = k in seats and len(c) == 1
        candidates.append(c)
        county.append(next(iter(c)) if sure else None)

    def block_allows(i, c):
        # No treasury of another county stands between i and any of c's.
        for j, cj in enumerate(county):
            if cj != c:
                continue
            lo, hi = min(i, j), max(i, j)
            if any(county[k] not in (None, c) for k in range(lo + 1, hi)):
                return False
        return True

    changed = True
    while changed:
        changed = False
        for i, c in enumerate(county):
            if c:
                continue
            fits = [x for x in sorted(candidates[i]) if block_allows(i, x)]
            if not fits:  # a town the localities spell otherwise: its neighbours'
                before = next((county[j] for j in range(i - 1, -1, -1) if county[j]), None)
                after = next((county[j] for j in range(i + 1, len(county)) if county[j]), None)
                fits = [before] if before and before == after else []
            if len(fits) == 1:
                county[i] = fits[0]
                changed = True
    for t, c in zip(treasuries, county):
        if not c:
            fail("no county for treasury %s %s" % (t["code"], t["town"]))
    for c in set(county):
        at = [i for i, x in enumerate(county) if x == c]
        if at != list(range(at[0], at[-1] + 1)):
            fail("the treasuries of county %s are not one block of codes" % c)
    return county


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    treasuries = rows(TREASURIES)
    localities = rows(LOCALITIES)
    counties = rows(COUNTIES)
    county = treasury_counties(treasuries, localities, counties)

    by_key = {}
    for p in localities:
        by_key.setdefault(place_key(p["locality"]), set()).add(p["county_iso"])
    single = sorted((k, next(iter(c))) for k, c in by_key.items() if len(c) == 1 and k)

    out = sys.stdout
    out.write("// Generated by treasury/data/gen_treasuries.py from treasury/data/treasuries.csv,\n"
              "// reference/data/postal_codes_localities.csv and tests/data/reference/counties.csv:\n"
              "// do not edit.\n")
    out.write('#include "treasury/places.h"\n#include "treasury/tables.h"\n\nnamespace treasury {\n\n')
    seats = {(place_key(p["locality"]), p["county_iso"]) for p in localities
             if place_key(p["locality"]) == place_key(p["municipality"])}
    out.write("// {code, town_ascii, county} of every row of treasuries.csv, in file order,\n"
              "// and the localities' spelling of a town the table spells otherwise.\n")
    out.write("const Treasury treasuries[] = {\n")
    for t, c in zip(treasuries, county):
        also = SPELLINGS.get(t["town_ascii"])
        if also is None:
            out.write("    {%d, %s, %s},\n" % (int(t["code"]), c_string(t["town_ascii"]), c_string(c)))
            continue
        if (place_key(also), c) not in seats:
            fail("%s is no town of county %s" % (also, c))
        out.write("    {%d, %s, %s, %s},\n" % (int(t["code"]), c_string(t["town_ascii"]), c_string(c),
                                              c_string(place_key(also))))
    out.write("};\nconst size_t kTreasuries = sizeof treasuries / sizeof treasuries[0];\n\n")
    out.write("// The localities whose name only one county holds: {place_key, county}, by key.\n")
    out.write("const LocalityCounty kLocalityCounties[] = {\n")
    for k, c in single:
        out.write("    {%s, %s},\n" % (c_string(k), c_string(c)))
    out.write("};\nconst size_t kLocalityCountyCount = sizeof kLocalityCounties / sizeof kLocalityCounties[0];\n\n")
    out.write("}  // namespace treasury\n")


if __name__ == "__main__":
    main()

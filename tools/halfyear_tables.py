#!/usr/bin/env python3
"""Generates statements/interim/halfyear_table_data.cpp: the half-year
statements' form row tables (`TEXTE`) and account mapping tables (`cnt`)
of the two editions, fssh2025 (form S1027) and fsmh2025 (form S1050), from
the markdown description of the interim statements.

    tools/halfyear_tables.py <interim statements, markdown> > statements/interim/halfyear_table_data.cpp

Row tables: every row of F10, F20, F30 with its internal row, form code,
five column kinds and caption, stored as written (a leading blank kept).
fsmh2025's F10 is fssh2025's, row for row.

Mapping tables: the F10, F20, F30 mappings of fssh2025; fsmh2025's own F20
and F30 mappings (its F10 mapping is fssh2025's less the accounts its balance
sheet does not take, dropped in halfyear_tables.cpp). Legend: +D 1, +C 2, +S 3, -D -1, -C -2, +TD 4; in F20 + 1 and - -1.

Two corrections, so that each row holds what its caption names:
  - fssh2025 F20 rows 14 and 15: the fund-of-negative-goodwill row takes
    7815 and the investment-subsidy row 7584 (the description gives them
    the other way round);
  - fssh2025 F20 rows 5 and 23 (709, 609): the turnover is stored as it is
    and subtracted by the totals only (rows 1 and 54), so it is deducted
    once;
  - fsmh2025 F30 row 165 (operating subsidies of the turnover, 7411) does
    not take 711, which rows 166/167 hold: 451 entries, as the edition
    counts them;
  - fssh2025 F30 row 141 (other debts to persons, "din ct.462+din ct.472+
    din ct.473") takes 462 too, which the description gives only to row
    139, the sum of rows 140 to 144: so the sundry creditors reach the
    debts, once;
  - fsmh2025 F20 row 2 (other revenues) does not take 711's turnover, which
    holds the closings 711/121 and the stock decreases: the import adds the
    netted closing notes (the stock variation) instead.
"""
import re
import sys

KINDS = {'+D': 1, '+C': 2, '+S': 3, '−D': -1, '−C': -2, '-D': -1, '-C': -2, '+TD': 4, '+': 1, '−': -1, '-': -1}


def cells(line):
    # One blank pads each side of a cell; a caption's own leading blanks stay.
    parts = line.rstrip('\n').split('|')[1:-1]
    out = []
    for p in parts:
        if p.startswith(' '):
            p = p[1:]
        if p.endswith(' '):
            p = p[:-1]
        out.append(p)
    return out


def table_after(lines, marker):
    i = next(k for k, l in enumerate(lines) if l.startswith(marker))
    while not lines[i].startswith('|'):
        i += 1
    i += 2
    rows = []
    while i < len(lines) and lines[i].startswith('|'):
        rows.append(cells(lines[i]))
        i += 1
    return rows


def row_table(lines, marker):
    out = []
    for form, row, code, kinds, caption in table_after(lines, marker):
        assert re.fullmatch(r'[012]{5}', kinds), kinds
        out.append((int(form), int(row), int(code), kinds, caption))
    return out


def mapping(lines, marker, form):
    """[(digits, kind, form, row)] in table order."""
    out = []
    for r in table_after(lines, marker):
        row = int(r[0])
        for group in r[-1].split(';'):
            group = group.strip()
            m = re.match(r'(\+TD|\+D|\+C|\+S|−D|−C|-D|-C|\+|−|-)\s+(.*)', group)
            assert m, group
            kind = KINDS[m.group(1)]
            for acc in m.group(2).split(','):
                acc = acc.strip()
                assert acc.isdigit(), acc
                out.append((acc, kind, form, row))
    return out


def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def emit_rows(name, rows, width):
    print(f'const HalfYearRowLine {name}[{len(rows)}] = {{')
    for form, row, code, kinds, caption in rows:
        assert len(caption) < width, caption
        assert all(ord(ch) < 128 for ch in caption), caption
        assert kinds[4] == '0', (form, row)  # four columns at most
        k = ', '.join(kinds[:4])
        print(f'    {{{form}, {row}, {code}, {{{k}}}, {c_string(caption)}}},')
    print('};')


def emit_cnt(name, entries):
    print(f'const HalfYearCntLine {name}[{len(entries)}] = {{')
    for digits, kind, form, row in entries:
        print(f'    {{{digits}, {kind}, {form}, {row}}},')
    print('};')


def main():
    lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
    small = row_table(lines, 'Table of `fssh2025`')
    micro_rest = row_table(lines, 'Table of `fsmh2025`')

    f10 = mapping(lines, 'Mapping of form F10 (`fssh2025`', 10)
    f20 = mapping(lines, 'Mapping of form F20 (the turnover list', 20)
    f30 = mapping(lines, 'Mapping of form F30 (balances at the end', 30)
    fixed20 = []
    for digits, kind, form, row in f20:
        if row == 14 and digits == '7584':
            digits = '7815'
        elif row == 15 and digits == '7815':
            digits = '7584'
        if row in (5, 23):
            kind = 1
        fixed20.append((digits, kind, form, row))
    fixed30 = []
    for e in f30:
        fixed30.append(e)
        if e[3] == 141 and e[0] == '473':
            fixed30.append(('462', e[1], e[2], e[3]))
    small_cnt = f10 + fixed20 + fixed30

    # fsmh2025's F10 mapping is fssh2025's less the entries halfyear_tables.cpp
    # drops; only its F20 and F30 mappings are written here.
    micro_f30 = [e for e in mapping(lines, 'Mapping of form F30 (legend of', 30) if (e[3], e[0]) != (165, '711')]
    micro_f20 = [e for e in mapping(lines, 'Mapping of form F20 (signs as in', 20) if (e[3], e[0]) != (2, '711')]
    micro_cnt = micro_f20 + micro_f30
    assert len(small) == 317 and len(micro_rest) == 237
    assert len(small_cnt) == 472 and len(micro_cnt) == 450 - (len(f10) - 6)

    print('// Generated by tools/halfyear_tables.py; do not edit.')
    print('// The half-year statements\' form rows (TEXTE) and account mappings (cnt):')
    print('// fssh2025 whole; fsmh2025 its F20 and F30 rows after the same F10.')
    print('#include "statements/interim/halfyear_table_data.h"')
    print()
    print('namespace interim {')
    print()
    emit_rows('kFsshRows', small, 248)
    print()
    emit_rows('kFsmhOwnRows', micro_rest, 152)
    print()
    emit_cnt('kFsshCnt', small_cnt)
    print()
    emit_cnt('kFsmhOwnCnt', micro_cnt)
    print()
    print('}  // namespace interim')


main()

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

Corrections, so that each row holds what its caption names (all in
CORRECTIONS below):
  - fssh2025 F20 rows 14 and 15: the fund-of-negative-goodwill row takes
    7815 and the investment-subsidy row 7584 (the description gives them
    the other way round);
  - fssh2025 F20 rows 5 and 23 (709, 609): the turnover is stored as it is
    and subtracted by the totals only (rows 1 and 54), so it is deducted
    once;
  - fsmh2025 F30 row 165 (operating subsidies of the turnover, 7411) does
    not take 711, which rows 166/167 hold: 451 entries, as the edition
    counts them;
  - fssh2025 F30 row 57 (trade receivables, "ct.4092+411+413+418") does
    not take the advances for stocks (4091), which its caption leaves out
    and every other edition's row leaves out;
  - fssh2025 F30 row 141 (other debts to persons, "din ct.462+din ct.472+
    din ct.473") takes 462 too, which the description gives only to row
    139, the sum of rows 140 to 144: so the sundry creditors reach the
    debts, once;
  - fsmh2025 F20 row 2 (other revenues) does not take 711's turnover, which
    holds the closings 711/121 and the stock decreases: the import adds the
    netted closing notes (the stock variation) instead; nor 712's, which
    the closing notes 712/121 bring the same way.

And, so that every account reaches the row whose caption names it, once,
the changes of CORRECTIONS below: long-term debts (16x) over a year (F10
row 18) until the user splits them; 478 as a deferred income, by its
signed credit balance (-S, kind -3); domestic bank loans (5191, 1621,
1622, 1627) out of the external-credit rows, whose captions name
5193-5195 and 1623-1625, and the interest 1682 with the loan it accrues
on (16823-16825 external, 16826 the treasury's, 1682 itself a bank
loan's); the loans no row names (bonds 161 and 1681, domestic bank loans
1621, 1622, 1627, 5191, 5192, 5197 and their interest 1682, 5198, less the
premiums 169) among the other loans and their interest, so that the
informative data's debts are the balance sheet's; cash by its debit
balance, a bank account in credit (an overdraft) among the debts within
a year and the other loans; and the treasury's
short-term credits (5196) with its long-term ones; fsmh2025's other loans
taking 166 as fssh2025's do, and its rows of other borrowings (167), social
insurance debts (437), fiscal debts (4428's credit, 44282's taken back)
and settlements of participations (467) what fssh2025's take; the persons' receivables (461, 471, 473) in their row with
4662, as the row's caption names them; the letters of credit (5411,
5414) and the interest receivable (5187, in fsmh2025) by their debit
balance, the side they hold; the deferred income (472) among the other debts
to persons, as the annual forms have it, not in the row of subsidies of
which it is only in part; 4661 among the other debts to persons; 4428 among the fiscal
debts by its credit balance, but 44282, which the balance sheet takes
off the receivables; in F10, 4428 (44281 with it) among the receivables
by its debit balance and among the debts within a year by its credit
balance (44282's taken back), 266 among the financial assets (26),
the investment subsidies (475) and negative goodwill (2075) by their
credit balance, the other equity items 1033 and 1038 (103) by their
signed credit balance, own shares (109) by their debit balance; the deferred profit tax
692 with the profit tax, the specific tax 695 with the other taxes (its
own row in fsmh2025's detail), 794 deducted from fsmh2025's taxes; fsmh2025's 741 once (7411 in the turnover,
7412-7419 in the other revenues), and its detailed profit and loss taking
what its F20 takes (7812, 7813, 7814, 7815, 7818, 786, 616-618, 6584,
6818, 692, 694, 697).
"""
import re
import sys

KINDS = {'+D': 1, '+C': 2, '+S': 3, '-S': -3, '−D': -1, '−C': -2, '-D': -1, '-C': -2, '+TD': 4, '+': 1, '−': -1, '-': -1}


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
            m = re.match(r'(\+TD|\+D|\+C|\+S|-S|−D|−C|-D|-C|\+|−|-)\s+(.*)', group)
            assert m, group
            kind = KINDS[m.group(1)]
            for acc in m.group(2).split(','):
                acc = acc.strip()
                assert acc.isdigit(), acc
                out.append((acc, kind, form, row))
    return out


# (edition, form, row): (accounts dropped, [(kind, accounts added)]).
CORRECTIONS = {
    ('small', 20, 5): ({'709'}, [(1, '709')]),
    ('small', 20, 14): ({'7584'}, [(1, '7815')]),
    ('small', 20, 15): ({'7815'}, [(1, '7584')]),
    ('small', 20, 23): ({'609'}, [(1, '609')]),
    ('small', 10, 3): (set(), [(1, '266')]),
    ('small', 10, 22): (set(), [(2, '475')]),
    ('small', 10, 30): (set(), [(2, '2075')]),
    ('small', 10, 36): (set(), [(-3, '1033 1038')]),
    ('small', 10, 40): (set(), [(1, '109')]),
    ('small', 10, 6): ({'44281'}, [(1, '4428')]),
    ('small', 10, 10): ({'512', '531'}, [(1, '512 531')]),
    ('small', 10, 15): ({'161', '162', '166', '167', '168', '169'}, [(2, '4428'), (-2, '44282 44283'), (2, '512')]),
    ('small', 10, 18): (set(), [(2, '161 162 166 167 168'), (-1, '169')]),
    ('small', 10, 28): ({'478'}, [(-3, '478')]),
    ('small', 20, 78): (set(), [(1, '692')]),
    ('small', 20, 82): (set(), [(1, '695')]),
    ('small', 30, 68): ({'4091'}, []),
    ('small', 30, 85): (set(), [(1, '461 471 473')]),
    ('small', 30, 106): ({'5411', '5414'}, [(1, '5411 5414')]),
    ('small', 30, 107): ({'5411'}, [(1, '5411')]),
    ('small', 30, 108): ({'5414'}, [(1, '5414')]),
    ('small', 30, 110): ({'519'}, [(2, '5193 5194 5195')]),
    ('small', 30, 111): ({'519'}, [(2, '5193 5194 5195')]),
    ('small', 30, 113): ({'1621', '1622'}, [(2, '16823 16824 16825')]),
    ('small', 30, 114): ({'1621', '1622'}, [(2, '16823 16824 16825')]),
    ('small', 30, 116): ({'1682'}, [(2, '16826 5196')]),
    ('small', 30, 118): (set(), [(2, '161 1621 1622 1627 1681 1682 5191 5192 5197 5198 512'), (-2, '16823 16824 16825 16826'), (-1, '169')]),
    ('small', 30, 127): ({'4428'}, [(2, '4428'), (-2, '44282')]),
    ('small', 30, 129): ({'4428'}, [(2, '4428'), (-2, '44282')]),
    ('small', 30, 141): (set(), [(2, '462 4661 472')]),
    ('small', 30, 142): ({'472'}, []),
    ('small', 30, 144): ({'478'}, [(-3, '478')]),
    ('micro', 20, 1): ({'741'}, [(1, '7411')]),
    ('micro', 20, 2): ({'711', '712', '741'}, [(1, '7412 7413 7414 7415 7416 7417 7418 7419')]),
    ('micro', 20, 5): (set(), [(-1, '7818')]),
    ('micro', 20, 6): (set(), [(1, '616 617 618')]),
    ('micro', 20, 7): (set(), [(1, '692 694 695 697'), (-1, '794')]),
    ('micro', 30, 76): (set(), [(1, '5187')]),
    ('micro', 30, 95): ({'5411'}, [(1, '5411')]),
    ('micro', 30, 96): ({'5414'}, [(1, '5414')]),
    ('micro', 30, 103): (set(), [(2, '16823 16824 16825')]),
    ('micro', 30, 104): ({'1682'}, [(2, '16826 5196')]),
    ('micro', 30, 106): (set(), [(2, '166')] + [(2, '161 1621 1622 1627 1681 1682 5191 5192 5197 5198 512'), (-2, '16823 16824 16825 16826'), (-1, '169')]),
    ('micro', 30, 108): (set(), [(2, '167')]),
    ('micro', 30, 114): (set(), [(2, '437')]),
    ('micro', 30, 115): (set(), [(2, '4428'), (-2, '44282')]),
    ('micro', 30, 123): (set(), [(2, '467')]),
    ('micro', 30, 124): ({'4661'}, [(2, '4661 472')]),
    ('micro', 30, 125): ({'472'}, []),
    ('micro', 30, 127): ({'478'}, [(-3, '478')]),
    ('micro', 30, 165): ({'711'}, []),
    ('micro', 30, 172): (set(), [(4, '7815')]),
    ('micro', 30, 173): (set(), [(4, '7815')]),
    ('micro', 30, 174): (set(), [(4, '7584')]),
    ('micro', 30, 185): (set(), [(4, '6818')]),
    ('micro', 30, 186): (set(), [(4, '7813 7818')]),
    ('micro', 30, 189): (set(), [(4, '7814')]),
    ('micro', 30, 191): (set(), [(4, '616 617 618')]),
    ('micro', 30, 196): (set(), [(4, '6584')]),
    ('micro', 30, 199): (set(), [(4, '7812')]),
    ('micro', 30, 213): (set(), [(4, '786')]),
    ('micro', 30, 224): (set(), [(4, '692 694 697'), (-4, '794')]),
    ('micro', 30, 225): (set(), [(4, '695')]),
}


def corrected(edition, entries):
    """The entries with CORRECTIONS applied: a row's dropped accounts left
    out, its added ones after the row's last entry; a row without entries
    takes its added ones in row order within its form."""
    out = []
    done = set()
    for i, (digits, kind, form, row) in enumerate(entries):
        fix = CORRECTIONS.get((edition, form, row))
        if not (fix and digits in fix[0]):
            out.append((digits, kind, form, row))
        last_of_row = i + 1 == len(entries) or entries[i + 1][2:] != (form, row)
        if fix and last_of_row:
            done.add((form, row))
            out.extend((a, k, form, row) for k, accounts in fix[1] for a in accounts.split())
    for (e, form, row), (dropped, added) in sorted(CORRECTIONS.items()):
        if e != edition or (form, row) in done:
            continue
        at = next((i for i, x in enumerate(out) if x[2] == form and x[3] > row), None)
        if at is None:
            at = max(i for i, x in enumerate(out) if x[2] == form) + 1
        out[at:at] = [(a, k, form, row) for k, accounts in added for a in accounts.split()]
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
    small_cnt = corrected('small', f10 + f20 + f30)

    # fsmh2025's F10 mapping is fssh2025's less the entries halfyear_tables.cpp
    # drops; only its F20 and F30 mappings are written here.
    micro_f30 = mapping(lines, 'Mapping of form F30 (legend of', 30)
    micro_f20 = mapping(lines, 'Mapping of form F20 (signs as in', 20)
    micro_cnt = corrected('micro', micro_f20 + micro_f30)
    assert len(small) == 317 and len(micro_rest) == 237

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

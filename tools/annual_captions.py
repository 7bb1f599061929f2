#!/usr/bin/env python3
"""Generates statements/annual/form_captions.cpp: the captions of the annual
statements' form rows, taken from the interim statements' row tables (the
quarterly and half-year programs print the same rows of the same forms).

    tools/annual_captions.py <interim row tables, markdown> > statements/annual/form_captions.cpp

A caption is matched by form and printed row number:
  F10 of the short balance sheet (small and micro): the half-year small
      table (the same 51 rows, 301 and 302 included);
  F20 of the medium/large and small forms: the half-year small table, then
      the quarterly small table for the rows it lacks (318 of 2024);
  F20 of the micro form: the quarterly micro table (rows 1-9, 301-305);
  F30: the half-year tables (small, micro), only where the caption names
      its accounts, since the interim informative data numbers some rows
      differently.
A caption that names accounts is taken only when every account it names
feeds that row in the annual formula table (statements/annual/formulas.cpp),
or through the stock variation the import adds (711 in the micro form's
other revenues).
The rows of the 2024 forms (318, 305) have the quarterly tables' captions.
The first F20 row of the medium/large and small forms has the caption the
annual forms give it. Every other row has none here: the program shows it
as "rd. NN". The F10 rows of the medium/large balance sheet and every F40
row have no caption in the interim tables.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def table_after(lines, marker, header_start):
    """Rows (lists of cells) of the first markdown table after the line that
    starts with marker."""
    i = next(k for k, l in enumerate(lines) if l.startswith(marker))
    while not lines[i].startswith(header_start):
        i += 1
    i += 2
    rows = []
    while i < len(lines) and lines[i].startswith('|'):
        rows.append([c.strip() for c in lines[i].strip().strip('|').split('|')])
        i += 1
    return rows


def halfyear(lines, marker):
    """{(form, code): caption} of a half-year table."""
    out = {}
    for form, _row, code, _kinds, caption in table_after(lines, marker, '| form |'):
        out.setdefault((int(form), int(code)), caption)
    return out


def quarterly(lines, marker, form):
    out = {}
    for _slot, code, kind, label in table_after(lines, marker, '| Slot |'):
        if kind != 'heading' and code != '-':
            out.setdefault((form, int(code)), label)
    return out


def block(text, name):
    start = text.index(name)
    return text[start:text.index('};', start)]


def form_rows(name):
    """slot -> printed row of a form layout in form_rows.cpp."""
    text = open(os.path.join(ROOT, 'statements/annual/form_rows.cpp')).read()
    b = block(text, 'const FormLayout ' + name)
    slots = int(re.search(r'\{\s*(\d+),', b).group(1))
    runs = [tuple(map(int, m)) for m in re.findall(r'\{(\d+), (\d+), (\d+)\}', b)]
    rows = {}
    for s in range(1, slots + 1):
        r = s
        for first, last, row in runs:
            if first <= s <= last:
                r = row + s - first
        rows[s] = r
    return rows


# Accounts that feed a row without an entry of the table: the import adds
# the closing notes 711/121 (the stock variation) to the micro form's other
# revenues.
THROUGH_CLOSING_NOTES = {'kMicroF20': {3: {'711'}}}


def table_accounts(name):
    """slot -> set of account numbers of a formula table in formulas.cpp."""
    text = open(os.path.join(ROOT, 'statements/annual/formulas.cpp')).read()
    b = block(text, 'const SlotFormula ' + name)
    out = {}
    for slot, entries in re.findall(r'\{\s*(\d+), "([^"]*)"\}', b):
        out.setdefault(int(slot), set()).update(re.findall(r'\d{3,}', entries))
    for slot, accounts in THROUGH_CLOSING_NOTES.get(name, {}).items():
        out.setdefault(slot, set()).update(accounts)
    return out


def named_accounts(caption):
    """The account numbers a caption names (row references "rd." left out)."""
    text = re.sub(r'rd\.[0-9+\-. la]*', '', caption)
    return set(re.findall(r'\d{3,}', text))


def checked(captions, form, layout, formulas, need_accounts):
    """The captions of a form whose named accounts all feed the row here;
    with need_accounts, a caption that names none is left out too."""
    rows = form_rows(layout)
    accounts = table_accounts(formulas)
    out = {}
    for slot, row in rows.items():
        caption = captions.get((form, row))
        if not caption:
            continue
        named = named_accounts(caption)
        if (named and named <= accounts.get(slot, set())) or (not named and not need_accounts):
            out[(form, row)] = caption
    return out


def cpp_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
    small_h = halfyear(lines, 'Table of `fssh2025`')
    micro_h = halfyear(lines, 'Table of `fsmh2025`')
    small_q = quarterly(lines, 'F20 rows of `fssq2025`', 20)
    micro_q = quarterly(lines, 'F20 rows of `fsmq2025`', 20)

    short_f10 = {k: v for k, v in small_h.items() if k[0] == 10}
    full_f20 = {k: v for k, v in small_q.items()}
    full_f20.update({k: v for k, v in small_h.items() if k[0] == 20})
    full_f20 = checked(full_f20, 20, 'kF20Full', 'kFullF20', False)
    full_f20[(20, 318)] = small_q[(20, 318)]
    full_f20[(20, 1)] = '1.Cifra de afaceri neta(rd.2+3-4+6)'
    micro_f20 = checked(micro_q, 20, 'kF20Micro', 'kMicroF20', False)
    micro_f20[(20, 305)] = micro_q[(20, 305)]
    full_f30 = checked(small_h, 30, 'kF30Full', 'kFullF30', True)
    micro_f30 = checked(micro_h, 30, 'kF30Micro', 'kMicroF30', True)

    tables = {
        'ShortF10': short_f10,
        'Full': {**full_f20, **full_f30},
        'Micro': {**micro_f20, **micro_f30},
    }

    print('// Generated by tools/annual_captions.py from the interim statements\' row')
    print('// tables; do not edit. Rows not listed show their printed row number.')
    print('#include "statements/annual/form_captions.h"')
    print()
    print('#include <cstddef>')
    print()
    print('#include "statements/annual/form_rows.h"')
    print()
    print('namespace annual {')
    print()
    print('namespace {')
    print()
    print('struct Caption {')
    print('  uint8_t form;')
    print('  uint16_t row;')
    print('  const char* text;')
    print('};')
    for name, caps in tables.items():
        print()
        print(f'const Caption k{name}[] = {{')
        for (form, row), text in sorted(caps.items()):
            print(f'    {{{form}, {row}, {cpp_string(text)}}},')
        print('};')
    print()
    print('template <size_t N>')
    print('const char* find(const Caption (&t)[N], int form, uint16_t row) {')
    print('  for (const Caption& c : t)')
    print('    if (c.form == form && c.row == row) return c.text;')
    print('  return nullptr;')
    print('}')
    print()
    print('}  // namespace')
    print()
    print('const char* caption(EntityClass entity, int form_number, uint16_t row) {')
    print('  if (form_number == 10) return entity == EntityClass::large ? nullptr : find(kShortF10, form_number, row);')
    print('  return entity == EntityClass::micro ? find(kMicro, form_number, row) : find(kFull, form_number, row);')
    print('}')
    print()
    print('}  // namespace annual')


if __name__ == '__main__':
    main()

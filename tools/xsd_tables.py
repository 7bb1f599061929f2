#!/usr/bin/env python3
"""Writes the tables of the D406 schema's validating reader.

Reads Ro_SAFT_Schema_v249_2025.xsd and writes d406_schema_tables.inc: the
element names, the element declarations (a complex type's children are one
set of declarations, keyed by their name, shared by every element of that
type), a minimal deterministic automaton of each complex type's content
model and the facets of each simple type.

    python3 tools/xsd_tables.py [schema.xsd] [out.inc]
"""
import os
import sys
import xml.etree.ElementTree as ET

XS = '{http://www.w3.org/2001/XMLSchema}'
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
UNBOUNDED = -1

# Kinds of simple type, as in the reader.
KINDS = ['string', 'decimal', 'date', 'time', 'non_negative_integer', 'integer', 'any_uri']
BUILTIN = {'string': 'string', 'decimal': 'decimal', 'date': 'date', 'time': 'time',
           'nonNegativeInteger': 'non_negative_integer', 'integer': 'integer', 'anyURI': 'any_uri'}


def fail(msg):
    sys.exit('xsd_tables: ' + msg)


def local(qname):
    return qname.split(':', 1)[1] if ':' in qname else qname


def is_xs(qname):
    return qname.startswith('xs:')


class Schema:
    def __init__(self, path):
        self.root = ET.parse(path).getroot()
        self.complex = {}  # named complex types
        self.simple = {}   # named simple types
        self.elements = {}
        for c in self.root:
            if c.tag == XS + 'complexType':
                self.complex[c.get('name')] = c
            elif c.tag == XS + 'simpleType':
                self.simple[c.get('name')] = c
            elif c.tag == XS + 'element':
                self.elements[c.get('name')] = c
        for c in self.root.iter():
            if c.tag in (XS + 'any', XS + 'group', XS + 'attribute', XS + 'attributeGroup', XS + 'all',
                         XS + 'simpleContent', XS + 'pattern', XS + 'anyAttribute', XS + 'key', XS + 'keyref',
                         XS + 'unique', XS + 'list', XS + 'union', XS + 'include', XS + 'import',
                         XS + 'redefine'):
                fail('unsupported construct ' + c.tag)
            if c.tag == XS + 'element' and (c.get('ref') or c.get('default') or c.get('fixed') or
                                            c.get('nillable') or c.get('abstract') or
                                            c.get('substitutionGroup')):
                fail('unsupported element attribute on ' + str(c.get('name')))
            if c.tag == XS + 'complexType' and c.get('mixed') == 'true':
                fail('mixed content')

    # ---- simple types: (kind, min_len, max_len, total, fraction, enums) ----
    def simple_facets(self, node):
        """`node`: an xs:simpleType element."""
        r = node.find(XS + 'restriction')
        if r is None:
            fail('simple type without restriction')
        base = r.get('base')
        if is_xs(base):
            if local(base) not in BUILTIN:
                fail('built-in type ' + base)
            f = {'kind': BUILTIN[local(base)], 'min_len': None, 'max_len': None, 'total': None,
                 'fraction': None, 'enums': None}
        else:
            f = dict(self.simple_facets(self.simple[local(base)]))
        enums = []
        for c in r:
            v = c.get('value')
            if c.tag == XS + 'annotation':
                continue
            if c.tag == XS + 'maxLength':
                f['max_len'] = int(v)
            elif c.tag == XS + 'minLength':
                f['min_len'] = int(v)
            elif c.tag == XS + 'length':
                f['min_len'] = f['max_len'] = int(v)
            elif c.tag == XS + 'totalDigits':
                f['total'] = int(v)
            elif c.tag == XS + 'fractionDigits':
                f['fraction'] = int(v)
            elif c.tag == XS + 'enumeration':
                enums.append(v)
            else:
                fail('facet ' + c.tag)
        if enums:
            f['enums'] = tuple(enums)
        if f['kind'] == 'any_uri' and (f['min_len'] is not None or f['max_len'] is not None):
            fail('length of an anyURI')  # counted differently by validators
        return tuple(sorted(f.items()))

    def element_simple(self, el):
        """The facets of a simple-typed element, or None for a complex one."""
        t = el.get('type')
        if t:
            if is_xs(t):
                if local(t) not in BUILTIN:
                    fail('built-in type ' + t)
                return tuple(sorted({'kind': BUILTIN[local(t)], 'min_len': None, 'max_len': None,
                                     'total': None, 'fraction': None, 'enums': None}.items()))
            if local(t) in self.simple:
                return self.simple_facets(self.simple[local(t)])
            return None
        st = el.find(XS + 'simpleType')
        if st is not None:
            return self.simple_facets(st)
        if el.find(XS + 'complexType') is None:
            fail('element of no type: ' + el.get('name'))
        return None


def occurs(node):
    lo = int(node.get('minOccurs', '1'))
    hi = node.get('maxOccurs', '1')
    return lo, (UNBOUNDED if hi == 'unbounded' else int(hi))


class Builder:
    def __init__(self, schema):
        self.s = schema
        self.names = []        # local names, Name 1..
        self.name_ids = {}
        self.types = []        # complex types: (key, xs:complexType node)
        self.type_ids = {}
        self.decls = []        # (name, owner type index, node)
        self.decl_ids = {}     # (owner, name) -> decl
        self.decl_type = []    # per decl: ('complex', type index) or ('simple', facets)
        self.models = {}       # type index -> model tree
        # Names in the schema's order of appearance.
        for el in schema.root.iter(XS + 'element'):
            self.name(el.get('name'))

    def name(self, n):
        if n not in self.name_ids:
            self.names.append(n)
            self.name_ids[n] = len(self.names)
        return self.name_ids[n]

    def complex_type(self, key, node):
        if key not in self.type_ids:
            self.types.append((key, node))
            self.type_ids[key] = len(self.types) - 1
        return self.type_ids[key]

    def decl(self, owner, el):
        n = el.get('name')
        k = (owner, n)
        simple = self.s.element_simple(el)
        if simple is not None:
            what = ('simple', simple)
        else:
            t = el.get('type')
            if t:
                what = ('complex', self.complex_type(('named', local(t)), self.s.complex[local(t)]))
            else:
                what = ('complex', self.complex_type(('anon', id(el)), el.find(XS + 'complexType')))
        if k in self.decl_ids:
            d = self.decl_ids[k]
            if self.decl_type[d - 1] != what:
                fail('two declarations of %s in one content model with different types' % n)
            return d
        self.decls.append((self.name_ids[n], owner))
        self.decl_type.append(what)
        self.decl_ids[k] = len(self.decls)
        return len(self.decls)

    # ---- content models: ('el', decl) / ('seq'|'choice', [..]) in ('rep', lo, hi, m) ----
    def particle(self, owner, node):
        lo, hi = occurs(node)
        if node.tag == XS + 'element':
            m = ('el', self.decl(owner, node))
        elif node.tag in (XS + 'sequence', XS + 'choice'):
            kids = [self.particle(owner, c) for c in node if c.tag != XS + 'annotation']
            m = ('seq' if node.tag == XS + 'sequence' else 'choice', kids)
        else:
            fail('particle ' + node.tag)
        return m if (lo, hi) == (1, 1) else ('rep', lo, hi, m)

    def content(self, owner, ct):
        """The model of xs:complexType `ct`, its declarations owned by `owner`."""
        parts = [c for c in ct if c.tag != XS + 'annotation']
        if not parts:
            return ('seq', [])
        if len(parts) != 1:
            fail('complex type of several parts')
        p = parts[0]
        if p.tag == XS + 'complexContent':
            d = [c for c in p if c.tag != XS + 'annotation'][0]
            body = [c for c in d if c.tag != XS + 'annotation']
            own = self.particle(owner, body[0]) if body else ('seq', [])
            if d.tag == XS + 'restriction':
                return own
            if d.tag == XS + 'extension':
                base = self.s.complex[local(d.get('base'))]
                return ('seq', [self.content(owner, base), own])
            fail('complexContent ' + d.tag)
        return self.particle(owner, p)

    def build(self):
        top = self.s.elements['AuditFile']
        self.decls.append((self.name_ids['AuditFile'], None))
        self.decl_ids[(None, 'AuditFile')] = 1
        self.decl_type.append(('complex', self.complex_type(('anon', id(top)), top.find(XS + 'complexType'))))
        i = 0
        while i < len(self.types):  # types found while building are appended
            key, node = self.types[i]
            self.models[i] = self.content(i, node)
            i += 1


# ---- automata: Glushkov positions, subset construction, minimisation ----
def automaton(model, decl_name):
    pos = []  # position -> decl

    def expand(m):
        """Returns (nullable, first, last) and fills `follow`."""
        kind = m[0]
        if kind == 'el':
            pos.append(m[1])
            p = len(pos) - 1
            follow[p] = set()
            return False, {p}, {p}
        if kind == 'seq':
            nullable, first, last = True, set(), set()
            for k in m[1]:
                n2, f2, l2 = expand(k)
                for p in last:
                    follow[p] |= f2
                if nullable:
                    first |= f2
                last = (last | l2) if n2 else l2
                nullable = nullable and n2
            return nullable, first, last
        if kind == 'choice':
            nullable, first, last = False, set(), set()
            for k in m[1]:
                n2, f2, l2 = expand(k)
                nullable, first, last = nullable or n2, first | f2, last | l2
            return nullable, first, last
        if kind == 'rep':
            lo, hi, inner = m[1], m[2], m[3]
            parts = [inner] * lo
            if hi == UNBOUNDED:
                parts.append(('star', inner))
            else:
                parts += [('opt', inner)] * (hi - lo)
            return expand(('seq', parts))
        if kind == 'opt':
            n2, f2, l2 = expand(m[1])
            return True, f2, l2
        if kind == 'star':
            n2, f2, l2 = expand(m[1])
            for p in l2:
                follow[p] |= f2
            return True, f2, l2
        fail('model ' + kind)

    follow = {}
    nullable, first, last = expand(model)
    START = -1
    nexts = lambda p: first if p == START else follow[p]

    # Subset construction.
    start = frozenset([START])
    states, order, trans = {start: 0}, [start], []
    i = 0
    while i < len(order):
        st = order[i]
        by_name = {}
        for p in st:
            for q in sorted(nexts(p)):
                by_name.setdefault(pos[q], set()).add(q)
        row = {}
        for d, qs in by_name.items():
            t = frozenset(qs)
            if t not in states:
                states[t] = len(order)
                order.append(t)
            row[d] = states[t]
        trans.append(row)
        i += 1
    accepting = [any((p == START and nullable) or (p in last) for p in st) for st in order]

    # Moore minimisation.
    cls = [int(a) for a in accepting]
    while True:
        sig = [(cls[s], tuple(sorted((d, cls[t]) for d, t in trans[s].items()))) for s in range(len(order))]
        ids = {}
        new = [ids.setdefault(x, len(ids)) for x in sig]
        if len(ids) == len(set(cls)):
            cls = new
            break
        cls = new
    # Renumber from the start state, breadth first, transitions in declaration order.
    number, queue = {cls[0]: 0}, [0]
    rep = {}
    for s in range(len(order)):
        rep.setdefault(cls[s], s)
    out = []
    i = 0
    while i < len(queue):
        s = queue[i]
        row = []
        for d in sorted(trans[s]):
            c = cls[trans[s][d]]
            if c not in number:
                number[c] = len(queue)
                queue.append(rep[c])
            row.append((d, number[c]))
        out.append((accepting[s], row))
        i += 1
    for a, row in out:
        names = [decl_name(d) for d, _ in row]
        if len(names) != len(set(names)):
            fail('content model not deterministic')
    return out


def cstr(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def generate(xsd):
    s = Schema(xsd)
    b = Builder(s)
    b.build()
    decl_name = lambda d: b.decls[d - 1][0]
    simples = []  # distinct facets rows
    simple_ids = {}
    enums = []
    autos = []  # per type: (first state, states)
    states = [(False, [])]  # state 0: none
    for i in range(len(b.types)):
        a = automaton(b.models[i], decl_name)
        first = len(states)
        for acc, row in a:
            states.append((acc, [(d, first + n) for d, n in row]))
        autos.append((first, len(states)))
    rows = []
    for d, (what, x) in enumerate(b.decl_type, start=1):
        if what == 'simple':
            if x not in simple_ids:
                simple_ids[x] = len(simples)
                simples.append(dict(x))
            rows.append((decl_name(d), 0, simple_ids[x]))
        else:
            rows.append((decl_name(d), x + 1, 0))

    o = []
    w = o.append
    w('// The tables of the D406 schema\'s validating reader, generated by')
    w('// tools/xsd_tables.py from %s; do not edit.' % os.path.basename(xsd))
    w('// clang-format off')
    w('namespace readback::scan::tables {')
    w('')
    w('inline constexpr size_t kNameCount = %d;' % len(b.names))
    w('inline constexpr std::string_view kNameText[] = {""' + ''.join(',\n    ' + cstr(n) for n in b.names) + '};')
    w('')
    w('enum Kind : uint8_t { %s };' % ', '.join('k' + ''.join(p.title() for p in k.split('_')) for k in KINDS))
    w('inline constexpr uint32_t kNoLimit = 0xFFFFFFFF;')
    w('struct SimpleRow {')
    w('  Kind kind;')
    w('  uint32_t min_len, max_len;  // in characters; kNoLimit: none')
    w('  uint8_t total, fraction;    // digits; 0: no limit')
    w('  uint16_t enum_first, enum_end;')
    w('};')
    srows = []
    for f in simples:
        e0 = len(enums)
        enums += list(f['enums'] or [])
        srows.append('    {k%s, %s, %s, %d, %d, %d, %d},  // %d' % (
            ''.join(p.title() for p in f['kind'].split('_')),
            f['min_len'] if f['min_len'] is not None else 'kNoLimit',
            f['max_len'] if f['max_len'] is not None else 'kNoLimit',
            f['total'] or 0, f['fraction'] if f['fraction'] is not None else 0xFF,
            e0, len(enums), len(srows)))
    w('inline constexpr uint8_t kAnyFraction = 0xFF;')
    w('inline constexpr SimpleRow kSimple[] = {\n' + '\n'.join(srows) + '\n};')
    w('inline constexpr std::string_view kEnum[] = {' + ', '.join(cstr(e) for e in enums) + '};')
    w('')
    w('// A declaration: its name and its complex type (1-based, 0: a simple')
    w('// type, kSimple[simple]).')
    w('struct DeclRow {')
    w('  Name name;')
    w('  uint16_t complex;')
    w('  uint16_t simple;')
    w('};')
    w('inline constexpr size_t kDeclCount = %d;' % len(rows))
    w('inline constexpr DeclRow kDecl[] = {\n    {0, 0, 0},' + ''.join(
        '\n    {%d, %d, %d},  // %d %s' % (n, c, si, i, b.names[n - 1]) for i, (n, c, si) in enumerate(rows, start=1)) + '\n};')
    w('')
    w('// A complex type\'s automaton: states first .. end-1, the start first.')
    w('struct TypeRow {')
    w('  uint16_t first, end;')
    w('};')
    w('inline constexpr TypeRow kType[] = {\n    {0, 0},' + ''.join(
        '\n    {%d, %d},  // %d' % (f, e, i) for i, (f, e) in enumerate(autos, start=1)) + '\n};')
    w('')
    w('// A state: its transitions kTrans[first .. end-1], whether the content')
    w('// may end there.')
    w('struct StateRow {')
    w('  uint16_t first, end;')
    w('  bool accepting;')
    w('};')
    w('struct TransRow {')
    w('  Decl decl;')
    w('  uint16_t next;')
    w('  Name name;  // the declaration\'s')
    w('};')
    trows, srows2 = [], []
    for acc, row in states:
        t0 = len(trows)
        trows += row
        srows2.append('    {%d, %d, %s},' % (t0, len(trows), 'true' if acc else 'false'))
    w('inline constexpr StateRow kState[] = {\n' + '\n'.join(srows2) + '\n};')
    w('inline constexpr TransRow kTrans[] = {' + ''.join(
        '\n    {%d, %d, %d},  // %s' % (d, n, decl_name(d), b.names[decl_name(d) - 1]) for d, n in trows) + '\n};')
    w('')
    w('}  // namespace readback::scan::tables')
    w('// clang-format on')
    return '\n'.join(o) + '\n'


def main():
    xsd = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'tests/data/anaf/Ro_SAFT_Schema_v249_2025.xsd')
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, 'auditfile/readback/d406_schema_tables.inc')
    text = generate(xsd)
    with open(out, 'w', newline='\n') as f:
        f.write(text)


if __name__ == '__main__':
    main()

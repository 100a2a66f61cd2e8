#!/usr/bin/env python3
"""Expands the command tables (../commands/*.table, format in ../commands/README.md) into the
public header, the command definitions and table-driven export bodies, the linker's .def file, the
export checker's list, the test registry, the expected results of the table-driven sweep and the
test fakes of every export (same signatures, logging every call).

Usage: generate.py OUTDIR TABLE...
"""
import os
import re
import sys

REPORT = 65

SHAPES = {
    'byte': 'u8@3',
    'two': 'u8@3,u8@4',
    'hdr': 'u8@3,u8@4',
    'ihdr': 'u8@3,u8@4?3=3',
    'roi': 'u8@3,u8@4,u8@5,u8@6',
    'roim': 'u8@3,u8@4?3=2,u8@5?3=2,u8@6?3=2',
    'face': 'u8@3,u8@4,u8@5',
    'smile': 'u8@3,u8@5',
    'smile4': 'u8@3,u8@4,u8@5,u8@6',
    'four': 'u8@3,u8@4,u8@5,u8@6',
    'flip2': 'u8@4,u8@3',
    'w16': 'u16@3',
    'u32': 'u32@3',
}

# Parameter names of the shapes, for the header.
SHAPE_NAMES = {
    'byte': ['value'], 'w16': ['value'], 'u32': ['value'],
    'two': ['first', 'second'], 'hdr': ['mode', 'value'], 'ihdr': ['mode', 'value'],
    'roi': ['mode', 'x', 'y', 'windowSize'], 'roim': ['mode', 'x', 'y', 'windowSize'],
    'face': ['enable', 'embedData', 'overlayRectangle'], 'smile': ['enable', 'embedData'],
    'smile4': ['enable', 'second', 'embedData', 'fourth'], 'flip2': ['onOff', 'flipType'],
    'four': ['first', 'second', 'third', 'fourth'],
}

WIRE_BYTES = {'u8': 1, 'u16': 2, 'u16le': 2, 'u32': 4, 'gpio': 1, 'gpioin': 1, 'k': 1}
DEFAULT_OUT = {'u8': 'u8', 'u16': 'u16', 'u16le': 'u16', 'u32': 'u32'}
OUT_CTYPE = {'u8': 'unsigned char*', 'u16': 'unsigned short*', 'u32': 'unsigned int*', 'i32': 'int*'}
OUT_SENTINEL = {'u8': 0xA5, 'u16': 0xA5A5, 'u32': 0xA5A5A5A5, 'i32': 0xA5A5A5A5}
GPIO_OUT = {0: 0x14, 3: 0x18, 4: 0x14, 7: 0x15, 8: 0x01, 9: 0x02}
GPIO_IN = {1: 0x13, 2: 0x21, 5: 0x13, 6: 0x16, 10: 0x01, 11: 0x02}

KEYS = {'group', 'ex', 'status', 'ret', 'need', 'check', 'text', 'failtext', 'cancel', 'hook',
        'body', 'alias'}
EXCHANGES = {'locked': 'Locked', 'inline': 'Inline', 'write': 'WriteOnly', 'frame': 'Frame',
             'none': 'None'}
TEXTS = {'none': 'None', 'c1': 'Colon', 'c2': 'DoubleColon', 'bare': 'Bare'}
CHECKS = {'qfactor': 'QFactor', 'stereoexp': 'StereoExposure'}


class TableError(Exception):
    pass


class Field:
    FIELD_RE = re.compile(
        r'^(?:(?P<type>u8|u16le|u16|u32|gpioin|gpio)|k(?P<const>[0-9A-Fa-f]{2}))'
        r'(?:\|(?P<mask>[0-9A-Fa-f]+))?@(?P<off>\d+)(?::(?P<ctype>u16|u32|i32))?'
        r'(?:\?(?P<cidx>\d+)=(?P<cvals>[0-9A-Fa-f|]+))?$')

    def __init__(self, text):
        m = self.FIELD_RE.match(text)
        if not m:
            raise TableError(f'bad field {text!r}')
        self.text = text
        self.const = int(m.group('const'), 16) if m.group('const') else None
        self.type = 'k' if self.const is not None else m.group('type')
        self.mask = int(m.group('mask'), 16) if m.group('mask') else 0
        self.offset = int(m.group('off'))
        self.ctype = m.group('ctype')
        self.cond_index = int(m.group('cidx')) if m.group('cidx') else 0
        self.cond_values = [int(v, 16) for v in m.group('cvals').split('|')] if m.group('cvals') else []
        self.pname = None
        if len(self.cond_values) > 3:
            raise TableError(f'{text}: at most three condition values')
        if self.offset < 1 or self.offset + WIRE_BYTES[self.type] > REPORT:
            raise TableError(f'{text}: field outside the report')

    @property
    def takes_argument(self):
        return self.type != 'k'

    def out_type(self):
        return self.ctype or DEFAULT_OUT[self.type]


def parse_fields(text, outputs):
    if text == '-':
        return []
    fields = []
    for item in text.split(','):
        if item in SHAPES:
            for part, pname in zip(SHAPES[item].split(','), SHAPE_NAMES[item]):
                fields.append(Field(part))
                fields[-1].pname = pname
        else:
            fields.append(Field(item))
    for f in fields:
        if outputs and (f.type in ('k', 'gpio', 'gpioin') or f.mask):
            raise TableError(f'{f.text}: not a reply field')
        if not outputs and f.ctype:
            raise TableError(f'{f.text}: a request field has no out type')
    return fields


class Command:
    def __init__(self, family, name, sub, fin, fout, opts, sig, where):
        self.family = family
        self.name = name
        self.where = where
        self.sub = None if sub == '-' else int(sub, 16)
        self.fin = parse_fields(fin, False)
        self.fout = parse_fields(fout, True)
        self.sig = sig
        self.group = int(opts.get('group', '0'), 16)
        self.exchange = opts.get('ex', 'locked')
        if self.exchange not in EXCHANGES:
            raise TableError(f'{where}: exchange {self.exchange!r}')
        status = opts.get('status', '7')
        self.result, self.result_index = 'Status', 0
        if status == 'one':
            self.result = 'One'
        elif status.startswith('nz:'):
            self.result, self.result_index = 'NonZero', int(status[3:])
        else:
            self.result_index = int(status)
        self.ret = opts.get('ret', 'int')
        if self.ret not in ('int', 'u8'):
            raise TableError(f'{where}: ret {self.ret!r}')
        need = opts.get('need')
        self.need = tuple(int(x, 16) for x in need.split(':')) if need else (0, 0)
        self.check = opts.get('check', 'none')
        if self.check != 'none' and self.check not in CHECKS:
            raise TableError(f'{where}: check {self.check!r}')
        self.text = opts.get('text', 'none')
        if self.text not in TEXTS:
            raise TableError(f'{where}: text {self.text!r}')
        self.failtext = opts.get('failtext', 'no') == 'yes'
        self.cancel = int(opts.get('cancel', '0'))
        self.hook = opts.get('hook')
        self.hand = opts.get('body', 'gen') == 'hand'
        self.alias = opts.get('alias')
        if self.hand and not sig and (self.fin or self.fout):
            pass
        if self.hand and sig is None:
            raise TableError(f'{where}: a hand-written export needs sig:')
        if not self.hand and sig is not None:
            raise TableError(f'{where}: sig: only for hand-written exports')
        if not self.hand and self.exchange == 'none':
            raise TableError(f'{where}: a generated export needs an exchange')

    @property
    def has_def(self):
        return self.exchange != 'none'

    def in_args(self):
        return [f for f in self.fin if f.takes_argument]

    def params(self):
        if self.sig is not None:
            return self.sig
        names = self.param_names()
        ps = []
        for f, n in zip(self.in_args(), names):
            ps.append(('unsigned int' if f.type == 'u32' else 'int') + f' {n}')
        for f, n in zip(self.fout, names[len(self.in_args()):]):
            ps.append(f'{OUT_CTYPE[f.out_type()]} {n}')
        return ', '.join(ps) if ps else 'void'

    def param_names(self):
        """Parameter names: the shape's where it has them, unique within the export."""
        fields = self.in_args() + self.fout
        names = [f.pname or ('value' if i < len(self.in_args()) else 'out') for i, f in enumerate(fields)]
        out = []
        for i, n in enumerate(names):
            out.append(f'{n}{i + 1}' if names.count(n) > 1 else n)
        return out

    def ret_ctype(self):
        return 'unsigned char' if self.ret == 'u8' else 'int'


def read_tables(paths):
    commands = []
    for path in paths:
        defaults = {}
        family = None
        for lineno, raw in enumerate(open(path, encoding='utf-8'), 1):
            where = f'{os.path.basename(path)}:{lineno}'
            line = raw.split('#', 1)[0].rstrip()
            sig = None
            if ' sig:' in line:
                line, sig = line.split(' sig:', 1)
                sig = sig.strip()
            words = line.split()
            if not words:
                continue
            if words[0] == '@family':
                family = words[1]
                defaults = dict(w.split('=', 1) for w in words[2:])
                bad = set(defaults) - KEYS
                if bad:
                    raise TableError(f'{where}: unknown keys {sorted(bad)}')
                continue
            if family is None:
                raise TableError(f'{where}: row before any @family line')
            if len(words) < 4:
                raise TableError(f'{where}: a row needs NAME SUB IN OUT')
            opts = dict(defaults)
            for w in words[4:]:
                if '=' not in w:
                    raise TableError(f'{where}: expected key=value, got {w!r}')
                k, v = w.split('=', 1)
                if k not in KEYS:
                    raise TableError(f'{where}: unknown key {k!r}')
                opts[k] = v
            try:
                commands.append(Command(family, words[0], words[1], words[2], words[3], opts, sig, where))
            except TableError as e:
                raise TableError(f'{where}: {e}')
    names = [c.name for c in commands] + [c.alias for c in commands if c.alias]
    dup = sorted({n for n in names if names.count(n) > 1})
    if dup:
        raise TableError(f'exported twice: {dup}')
    return commands


# --- The command semantics, written a second time here so that the sweep compares the C++
# engine and the generated wrappers with an independent reading of the table. -------------

def cond_ok(field, report):
    return field.cond_index == 0 or report[field.cond_index] in field.cond_values


def build_request(cmd, values):
    """The request bytes for the argument values, or None when the value check refuses them."""
    args = [v & 0xFFFFFFFF for v in values]
    if cmd.check == 'qfactor' and not (10 <= (args[0] & 0xFF) <= 96):
        return None
    if cmd.check == 'stereoexp' and not (args[0] == 1 or 10 <= args[0] <= 1000000):
        return None
    req = [0] * REPORT
    req[1] = cmd.group
    req[2] = cmd.sub or 0
    ai = 0
    for f in cmd.fin:
        if f.takes_argument:
            v = args[ai] | f.mask
            ai += 1
        else:
            v = f.const
        if not cond_ok(f, req):
            continue
        o = f.offset
        if f.type in ('u8', 'k'):
            req[o] = v & 0xFF
        elif f.type == 'gpio':
            req[o] = GPIO_OUT.get(v & 0xFF, 0)
        elif f.type == 'gpioin':
            req[o] = GPIO_IN.get(v & 0xFF, 0)
        elif f.type == 'u16':
            req[o], req[o + 1] = (v >> 8) & 0xFF, v & 0xFF
        elif f.type == 'u16le':
            req[o], req[o + 1] = v & 0xFF, (v >> 8) & 0xFF
        elif f.type == 'u32':
            req[o:o + 4] = [(v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF]
    return req


def decode_reply(cmd, reply):
    """(result, [out values or None for untouched]) for a completed exchange."""
    if cmd.exchange == 'write':
        return 1, []
    if cmd.need[0] and reply[cmd.need[0]] != cmd.need[1]:
        return 0, [None] * len(cmd.fout)
    outs = []
    for f in cmd.fout:
        if not cond_ok(f, reply):
            outs.append(None)
            continue
        o = f.offset
        if f.type == 'u8':
            v = reply[o]
        elif f.type == 'u16':
            v = reply[o] << 8 | reply[o + 1]
        elif f.type == 'u16le':
            v = reply[o + 1] << 8 | reply[o]
        else:
            v = reply[o] << 24 | reply[o + 1] << 16 | reply[o + 2] << 8 | reply[o + 3]
        outs.append(v)
    if cmd.result == 'One':
        result = 1
    elif cmd.result == 'NonZero':
        result = 1 if reply[cmd.result_index] else 0
    else:
        result = reply[cmd.result_index]
    return result, outs


SWEEP_VALUES = [
    [0x0A0B0C30 + 0x01010101 * i for i in range(6)],
    [2] * 6,
    [3] * 6,
    [1] * 6,
    [1000000] * 6,
]


def sweep_replies():
    base = [0] + [(0x40 + 3 * k) & 0xFF for k in range(1, REPORT)]
    r1 = list(base); r1[3] = 2
    r2 = list(base); r2[2] = 3; r2[3] = 3
    r3 = list(base); r3[2] = 3; r3[3] = 1
    for k in (2, 4, 5, 6, 7, 8, 11, 43):
        if k != 2:
            r3[k] = 0
    return [base, r1, r2, r3]


# --- Writers ------------------------------------------------------------------------------

def cstr(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def write_file(path, text):
    # Always written: the build runs the generator only when a table or this script changed.
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)


def header(commands):
    out = ['// hidctl.h: the exports of hidctl.dll, camera control over the cameras\' HID interface.',
           '// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           '//',
           '// Every command sends one 65-byte request and (most) read one 65-byte reply within 5000 ms.',
           '// The result is the camera\'s status byte (or 1 where a read reports only that a reply came);',
           '// 0 when the exchange failed (GetLastError: 0x20000010 no camera bound, 0x20000005 write',
           '// failed, or the system\'s code) or a value was refused. Out-parameters are written only',
           '// after a completed exchange. Value arguments are sent as the bytes of their field (one-byte',
           '// fields take the low 8 bits); out-parameters have exactly the width declared here.',
           '#pragma once', '', '#include <stddef.h>', '',
           '#ifdef _WIN32', '#define HIDCTL_CALL __cdecl', '#else', '#define HIDCTL_CALL', '#endif', '',
           '#ifdef __cplusplus', 'extern "C" {', '#endif', '']
    family = None
    for c in commands:
        if c.family != family:
            family = c.family
            out.append(f'/* {family} */')
        notes = []
        names = c.param_names()[len(c.in_args()):]
        for f, n in zip(c.fout, names):
            if f.ctype and f.ctype != DEFAULT_OUT[f.type]:
                width = {'i32': 'a 32-bit int', 'u32': 'a 32-bit value', 'u16': 'a 16-bit value'}[f.ctype]
                notes.append(f'{n} receives {width}: pass a variable of that width')
        note = f'  /* {"; ".join(notes)} */' if notes else ''
        out.append(f'{c.ret_ctype()} HIDCTL_CALL {c.name}({c.params()});{note}')
        if c.alias:
            out.append(f'{c.ret_ctype()} HIDCTL_CALL {c.alias}({c.params()});  /* the same function as {c.name} */')
    out += ['', '#ifdef __cplusplus', '}  /* extern "C" */', '#endif', '']
    return '\n'.join(out)


def field_init(f):
    ftype = {'u8': 'U8', 'u16': 'U16', 'u16le': 'U16Le', 'u32': 'U32', 'gpio': 'GpioOut',
             'gpioin': 'GpioIn', 'k': 'Const'}[f.type]
    otype = {'u8': 'U8', 'u16': 'U16', 'u32': 'U32', 'i32': 'I32'}[f.out_type()] if f.type in DEFAULT_OUT else 'U8'
    vals = (f.cond_values + [0, 0, 0])[:3]
    extra = f.const if f.type == 'k' else f.mask
    return (f'{{FieldType::{ftype}, {f.offset}, OutType::{otype}, {f.cond_index}, {len(f.cond_values)}, '
            f'{{{vals[0]}, {vals[1]}, {vals[2]}}}, 0x{extra:X}u}}')


def def_name(c):
    return f'kDef_{c.name}'


def commands_source(commands):
    out = ['// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           '#include "hidctl.h"', '', '#include <cstdint>', '',
           '#include "core/engine.h"', '#include "core/hooks.h"', '#include "command_defs_gen.h"', '',
           'namespace hidctl {', '']
    for c in commands:
        if not c.has_def:
            continue
        for kind, fields in (('In', c.fin), ('Out', c.fout)):
            if fields:
                out.append(f'static const FieldDef k{kind}_{c.name}[] = {{')
                out += [f'    {field_init(f)},' for f in fields]
                out.append('};')
        fin = f'kIn_{c.name}' if c.fin else 'nullptr'
        fout = f'kOut_{c.name}' if c.fout else 'nullptr'
        hook = f'&hooks::{c.hook}' if c.hook else 'nullptr'
        check = CHECKS.get(c.check, 'None')
        out.append(
            f'const CommandDef {def_name(c)} = {{L{cstr(c.name)}, 0x{c.group:02X}, 0x{(c.sub or 0):02X}, '
            f'Exchange::{EXCHANGES[c.exchange]}, ResultKind::{c.result}, {c.result_index}, '
            f'{"true" if c.ret == "u8" else "false"}, {c.need[0]}, 0x{c.need[1]:02X}, ValueCheck::{check}, '
            f'PassText::{TEXTS[c.text]}, {"true" if c.failtext else "false"}, {c.cancel}, '
            f'{len(c.fin)}, {fin}, {len(c.fout)}, {fout}, {hook}}};')
    out += ['', '}  // namespace hidctl', '', 'using namespace hidctl;', '']
    for c in commands:
        if c.hand:
            continue
        args = c.in_args()
        names = c.param_names()
        out.append(f'extern "C" {c.ret_ctype()} HIDCTL_CALL {c.name}({c.params()}) {{')
        ins = 'nullptr'
        outs = 'nullptr'
        if args:
            out.append('    const uint32_t argsIn[] = {' +
                       ', '.join(f'static_cast<uint32_t>({n})' for n in names[:len(args)]) + '};')
            ins = 'argsIn'
        if c.fout:
            out.append('    void* const argsOut[] = {' + ', '.join(names[len(args):]) + '};')
            outs = 'argsOut'
        call = f'RunCommand({def_name(c)}, {ins}, {outs})'
        if c.ret == 'u8':
            call = f'static_cast<unsigned char>({call})'
        out.append(f'    return {call};')
        out.append('}')
        if c.alias:
            out.append(f'extern "C" {c.ret_ctype()} HIDCTL_CALL {c.alias}({c.params()}) __attribute__((alias("{c.name}")));')
        out.append('')
    return '\n'.join(out)


def def_decls(commands):
    out = ['// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           '// The CommandDef of every command, for the hand-written exports and the tests.',
           '#pragma once', '', '#include "core/command_def.h"', '', 'namespace hidctl {']
    out += [f'extern const CommandDef {def_name(c)};' for c in commands if c.has_def]
    out += ['}  // namespace hidctl', '']
    return '\n'.join(out)


def def_file(commands):
    out = ['; Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           'LIBRARY hidctl', 'EXPORTS']
    for c in commands:
        out.append(f'    {c.name}')
        if c.alias:
            out.append(f'    {c.alias} = {c.name}')
    return '\n'.join(out) + '\n'


def export_list(commands):
    names = sorted([c.name for c in commands] + [c.alias for c in commands if c.alias])
    return '# Exports of hidctl.dll, generated from hidctl/commands/*.table\n' + '\n'.join(names) + '\n'


def registry_source(commands):
    out = ['// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           '// Every export once: its name, its definition and (table-driven exports) a caller that takes',
           '// the arguments as arrays.',
           '#include "support/registry.h"', '', '#include "hidctl.h"', '#include "command_defs_gen.h"', '',
           'namespace hidctl_test {', 'namespace {', '']
    for c in commands:
        if c.hand:
            continue
        args = []
        for i, f in enumerate(c.in_args()):
            args.append(f'static_cast<{"unsigned int" if f.type == "u32" else "int"}>(in[{i}])')
        for i, f in enumerate(c.fout):
            args.append(f'static_cast<{OUT_CTYPE[f.out_type()]}>(out[{i}])')
        unused = []
        if not c.in_args():
            unused.append('(void)in;')
        if not c.fout:
            unused.append('(void)out;')
        for name in [c.name] + ([c.alias] if c.alias else []):
            out.append(f'int Call_{name}(const uint32_t* in, void* const* out) {{ {" ".join(unused)} '
                       f'return static_cast<int>({name}({", ".join(args)})); }}')
    out += ['', '}  // namespace', '', 'const RegistryEntry kRegistry[] = {']
    for c in commands:
        def_ref = f'&hidctl::{def_name(c)}' if c.has_def else 'nullptr'
        call = 'nullptr' if c.hand else f'&Call_{c.name}'
        ins = len(c.in_args())
        outs = ','.join(f'"{f.out_type()}"' for f in c.fout)
        out.append(f'    {{{cstr(c.name)}, {def_ref}, {call}, {ins}, {len(c.fout)}}},')
        if c.alias:
            alias_call = 'nullptr' if c.hand else f'&Call_{c.alias}'
            out.append(f'    {{{cstr(c.alias)}, {def_ref}, {alias_call}, {ins}, {len(c.fout)}}},')
    out += ['};', f'const size_t kRegistrySize = sizeof(kRegistry) / sizeof(kRegistry[0]);', '',
            '}  // namespace hidctl_test', '']
    return '\n'.join(out)


def sparse(report):
    return ' '.join(f'{i:02X}{b:02X}' for i, b in enumerate(report) if b)


def sweep_source(commands):
    replies = sweep_replies()
    out = ['// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           '// Expected requests and outputs of every table-driven export, computed by the generator\'s',
           '// own reading of the table. Reports are listed as "IIVV" pairs of nonzero bytes.',
           'static const uint32_t kSweepValues[][6] = {']
    out += ['    {' + ', '.join(f'0x{v:X}u' for v in vs) + '},' for vs in SWEEP_VALUES]
    out += ['};', 'static const char* const kSweepReplies[] = {']
    out += [f'    "{sparse(r)}",' for r in replies]
    out += ['};', 'static const SweepCase kSweepCases[] = {']
    for c in commands:
        if c.hand:
            continue
        n_in = len(c.in_args())
        reqs = []
        first_ok = -1
        for vi, vs in enumerate(SWEEP_VALUES):
            req = build_request(c, vs[:n_in])
            if req is None:
                reqs.append('nullptr')
            else:
                reqs.append(cstr(sparse(req)))
                if first_ok < 0:
                    first_ok = vi
        if first_ok < 0:
            raise TableError(f'{c.name}: every sweep value set is refused')
        results = []
        for r in replies:
            res, outs = decode_reply(c, r)
            outs_text = [f'0x{(OUT_SENTINEL[f.out_type()] if v is None else v):X}u' for f, v in zip(c.fout, outs)]
            outs_text += ['0u'] * (6 - len(outs_text))
            results.append(f'{{{res}, {{{", ".join(outs_text)}}}}}')
        # A second export name is swept as an export of its own: it must behave the same.
        for name in [c.name] + ([c.alias] if c.alias else []):
            out.append(f'    {{{cstr(name)}, {{{", ".join(reqs)}}}, {first_ok}, {{{", ".join(results)}}}}},')
    out += ['};', '']
    return '\n'.join(out)


# --- Test fakes: the same signatures as hidctl.h, for tests that link them in place of the DLL. -

FAKE_SCALARS = {'int': 'int', 'unsigned int': 'unsigned int', 'unsigned char': 'unsigned char',
                'unsigned short': 'unsigned short'}


def split_params(params):
    """[(ctype, name)] of a C parameter list ('void' gives none)."""
    if params.strip() == 'void':
        return []
    out = []
    for p in params.split(','):
        m = re.match(r'^\s*(.*?)\s*(\w+)\s*$', p)
        out.append((m.group(1).replace(' *', '*'), m.group(2)))
    return out


def fake_param_code(params):
    """Statements that log the inputs and serve the outputs of one fake."""
    code = []
    for i, (ctype, name) in enumerate(params):
        base = ctype.replace('const ', '').rstrip('*').strip()
        pointer = ctype.endswith('*')
        # A byte array follows the length that precedes it ("addressLength, addressBytes").
        length = None
        if pointer and base == 'unsigned char' and i > 0 and re.search(r'(Length|count)$', params[i - 1][1]):
            length = params[i - 1][1]
        if not pointer:
            code.append(f'    c.Value(static_cast<long long>({name}));')
        elif ctype.startswith('const ') and length:
            code.append(f'    c.Bytes({name}, {length});')
        elif length:
            code.append(f'    c.ServeArray({name}, {length});')
        elif base == 'wchar_t' and ctype.count('*') == 1:
            code.append(f'    c.Text({name});')
            code.append(f'    c.ServeText({name});')
        elif ctype.count('*') == 1 and base in FAKE_SCALARS and not ctype.startswith('const '):
            code.append(f'    c.Serve({name});')
        else:
            code.append(f'    (void){name};  // left untouched')
    return code


def fakes_header():
    return '\n'.join([
        '// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
        '// Test fakes of every hidctl export (link hidctl_fakes in place of hidctl): each logs its call',
        '// and answers what the test served (testing/fake_exports: by default 0, outputs untouched).',
        '#pragma once', '', '#include "ostrel_fakes/fake_exports.h"', '',
        'namespace hidctl_fakes = ostrel_fakes;', ''])


def fakes_source(commands):
    out = ['// Generated from hidctl/commands/*.table by hidctl/gen/generate.py: edit the tables.',
           '#include "hidctl.h"', '#include "hidctl_fakes.h"', '', 'using ostrel_fakes::FakeCall;', '']
    for c in commands:
        params = c.params()
        body = fake_param_code(split_params(params))
        for name in [c.name] + ([c.alias] if c.alias else []):
            out.append(f'extern "C" {c.ret_ctype()} HIDCTL_CALL {name}({params}) {{')
            out.append(f'    FakeCall c("{name}");')
            out += body
            out.append(f'    return static_cast<{c.ret_ctype()}>(c.Finish());')
            out.append('}')
    out.append('')
    return '\n'.join(out)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    outdir = sys.argv[1]
    tables = sorted(sys.argv[2:], key=os.path.basename)
    try:
        commands = read_tables(tables)
    except TableError as e:
        print(f'generate.py: {e}', file=sys.stderr)
        return 1
    os.makedirs(os.path.join(outdir, 'include'), exist_ok=True)
    write_file(os.path.join(outdir, 'include', 'hidctl.h'), header(commands))
    write_file(os.path.join(outdir, 'commands_gen.cpp'), commands_source(commands))
    write_file(os.path.join(outdir, 'command_defs_gen.h'), def_decls(commands))
    write_file(os.path.join(outdir, 'hidctl.def'), def_file(commands))
    write_file(os.path.join(outdir, 'hidctl.exports'), export_list(commands))
    write_file(os.path.join(outdir, 'registry_gen.cpp'), registry_source(commands))
    write_file(os.path.join(outdir, 'sweep_gen.inc'), sweep_source(commands))
    write_file(os.path.join(outdir, 'include', 'hidctl_fakes.h'), fakes_header())
    write_file(os.path.join(outdir, 'hidctl_fakes.cpp'), fakes_source(commands))
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Compares a PE file's export table (names and ordinals) and imports with a list kept in the repo.

The list, one entry a line ('#' starts a comment):
  Name            the module exports Name (any ordinal)
  Name @N         the module exports Name at ordinal N
  @N NONAME       the module exports ordinal N without a name
  import DLL Name     the module imports Name from DLL (DLL compared without regard to case)
  import DLL @N       the module imports ordinal N from DLL
  noimport DLL Name   the module must not import Name from DLL (DLL alone: nothing from it)
The exported names must match the list exactly: a missing or an extra export fails.
"""
import argparse
import re
import subprocess
import sys


def parse_objdump(text):
    exports = {}          # name -> ordinal
    ordinals = set()      # every ordinal in the export address table
    imports = {}          # dll (lower) -> set of names and '@N'
    base = 1
    section = None
    dll = None
    for line in text.splitlines():
        if line.startswith('The Export Tables'):
            section = 'exports'
            continue
        if line.startswith('The Import Tables'):
            section = 'imports'
            continue
        if line.startswith('The ') and 'Tables' not in line and section != 'imports':
            section = None
        if section == 'exports':
            m = re.match(r'Ordinal Base\s+(\d+)', line)
            if m:
                base = int(m.group(1))
            m = re.match(r'\s+\[\s*(\d+)\]\s+\+base\[\s*(\d+)\]', line)
            if m:
                ordinals.add(int(m.group(2)))
                continue
            m = re.match(r'\s+\[\s*(\d+)\]\s+(\S+)\s*$', line)
            if m:
                exports[m.group(2)] = base + int(m.group(1))
        elif section == 'imports':
            m = re.match(r'\s+DLL Name:\s+(\S+)', line)
            if m:
                dll = m.group(1).lower()
                imports.setdefault(dll, set())
                continue
            if dll is None:
                continue
            m = re.match(r'\s+[0-9a-fA-F]+\s+(\d+)\s+(\S+)', line)
            if m:
                name = m.group(2)
                # objdump prints ordinals zero-padded ("000000001"): compared as numbers.
                imports[dll].add('@' + str(int(m.group(1))) if name == '<none>' else name)
                continue
            m = re.match(r'\s+[0-9a-fA-F]+\s+(\d+)\s*$', line)
            if m:
                imports[dll].add('@' + str(int(m.group(1))))
    return exports, ordinals, imports


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--objdump', default='objdump')
    ap.add_argument('--arch', default='')
    ap.add_argument('--expected', required=True)
    ap.add_argument('pe')
    args = ap.parse_args()

    out = subprocess.run([args.objdump, '-p', args.pe], check=True, capture_output=True, text=True).stdout
    exports, ordinals, imports = parse_objdump(out)

    want_names = {}
    want_noname = set()
    want_imports = []
    forbid_imports = []
    for raw in open(args.expected, encoding='utf-8'):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] == 'import' and len(words) == 3:
            want_imports.append((words[1].lower(), words[2]))
        elif words[0] == 'noimport' and len(words) in (2, 3):
            forbid_imports.append((words[1].lower(), words[2] if len(words) == 3 else None))
        elif words[0].startswith('@') and words[1:] == ['NONAME']:
            want_noname.add(int(words[0][1:]))
        elif len(words) == 1:
            want_names[words[0]] = None
        elif len(words) == 2 and words[1].startswith('@'):
            want_names[words[0]] = int(words[1][1:])
        else:
            print(f'{args.expected}: cannot read line: {raw.rstrip()}')
            return 2

    problems = []
    for name in sorted(set(want_names) - set(exports)):
        problems.append(f'missing export {name}')
    for name in sorted(set(exports) - set(want_names)):
        problems.append(f'unexpected export {name} @{exports[name]}')
    for name, ordinal in sorted(want_names.items()):
        if ordinal is not None and name in exports and exports[name] != ordinal:
            problems.append(f'export {name} is @{exports[name]}, expected @{ordinal}')
    named_ordinals = set(exports.values())
    for ordinal in sorted(want_noname):
        if ordinal not in ordinals or ordinal in named_ordinals:
            problems.append(f'missing unnamed export @{ordinal}')
    for dll, name in want_imports:
        if name not in imports.get(dll, set()):
            problems.append(f'missing import {dll} {name}')
    for dll, name in forbid_imports:
        got = imports.get(dll, set())
        if (name is None and dll in imports) or (name is not None and name in got):
            problems.append(f'forbidden import {dll} {name or "(any)"}')

    label = f'{args.pe} ({args.arch})' if args.arch else args.pe
    if problems:
        print(f'{label}: {len(problems)} problem(s)')
        for p in problems:
            print('  ' + p)
        return 1
    print(f'{label}: {len(exports)} named exports match {args.expected}')
    return 0


if __name__ == '__main__':
    sys.exit(main())

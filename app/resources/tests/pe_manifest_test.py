#!/usr/bin/env python3
"""Reads the manifest resource back out of a built program file and checks what it asks for.

usage: pe_manifest_test.py PROGRAM.exe i686|x86_64

The program's tool tips are added with the full tool record of the common controls version 6,
which only a manifest naming that assembly gets; and the program must start without elevation.
So the file must hold exactly one manifest, resource 1, that depends on
Microsoft.Windows.Common-Controls 6.0.0.0 and requests the invoker's execution level.
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
MACHINES = {'i686': 0x14C, 'x86_64': 0x8664}
ASM_V1 = '{urn:schemas-microsoft-com:asm.v1}'
ASM_V3 = '{urn:schemas-microsoft-com:asm.v3}'


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b'MZ':
            raise ValueError('no MZ header')
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        if data[pe:pe + 4] != b'PE\0\0':
            raise ValueError('no PE signature')
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from('<HHIIIHH', data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from('<H', data, optional)[0]
        directories = optional + {0x10B: 96, 0x20B: 112}[magic]
        self.resource_rva, self.resource_size = struct.unpack_from('<II', data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, vsize, rva, raw_size, raw = struct.unpack_from('<8sIIII', data, table + 40 * i)
            self.sections.append((rva, max(vsize, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f'RVA {rva:#x} lies in no section')

    def resources(self):
        """[(type, name, language, bytes)] of the resource tree (IDs as ints, names as str)."""
        if not self.resource_rva:
            return []
        base = self.offset(self.resource_rva)
        out = []

        def key(value):
            if value & 0x80000000:
                at = base + (value & 0x7FFFFFFF)
                length = struct.unpack_from('<H', self.data, at)[0]
                return self.data[at + 2:at + 2 + 2 * length].decode('utf-16-le')
            return value

        def walk(at, path):
            named, ids = struct.unpack_from('<HH', self.data, at + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from('<II', self.data, at + 16 + 8 * i)
                if target & 0x80000000:
                    walk(base + (target & 0x7FFFFFFF), path + [key(name)])
                else:
                    rva, size = struct.unpack_from('<II', self.data, base + target)
                    start = self.offset(rva)
                    out.append(tuple(path + [key(name)]) + (self.data[start:start + size],))
        walk(base, [])
        return out


def check(path, arch):
    with open(path, 'rb') as f:
        pe = Pe(f.read())
    problems = []
    if pe.machine != MACHINES[arch]:
        problems.append(f'machine {pe.machine:#x}, not {arch}')
    manifests = [r for r in pe.resources() if r[0] == RT_MANIFEST]
    if len(manifests) != 1:
        return problems + [f'{len(manifests)} manifest resources, not one']
    _, name, _, text = manifests[0]
    if name != 1:
        problems.append(f'the manifest is resource {name!r}, not 1 (the one a program starts with)')
    root = ET.fromstring(text)
    dependencies = [a.attrib for a in root.iter(ASM_V1 + 'assemblyIdentity')
                    if a.attrib.get('name') == 'Microsoft.Windows.Common-Controls']
    want = {'type': 'win32', 'version': '6.0.0.0', 'publicKeyToken': '6595b64144ccf1df'}
    if len(dependencies) != 1 or any(dependencies[0].get(k) != v for k, v in want.items()):
        problems.append(f'common-controls dependency {dependencies}, not version 6.0.0.0')
    levels = [e.attrib.get('level') for e in root.iter(ASM_V3 + 'requestedExecutionLevel')]
    if levels != ['asInvoker']:
        problems.append(f'requested execution levels {levels}, not asInvoker')
    return problems


def main():
    path, arch = sys.argv[1], sys.argv[2]
    problems = check(path, arch)
    for p in problems:
        print(f'{path}: {p}')
    if problems:
        return 1
    print(f'{path}: {arch}, manifest resource 1: common controls 6.0.0.0, asInvoker')
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Writes a test fake of every export that xuctl.h declares, with the header's own signature.
Callers include xuctl.h for dllimport, so each fake also provides the import pointer the caller's
code reads (__imp_Name), and tests link xuctl_fakes in place of xuctl.dll.

Usage: gen_xuctl_fakes.py XUCTL_H OUT_CPP
"""
import re
import sys

DECL = re.compile(r'^XUCTL_API\s+(\w+)\s+__cdecl\s+(\w+)\((.*)\);')
SCALARS = {'int', 'UINT', 'WORD', 'DWORD', 'BYTE'}


def param_code(params):
    if params.strip() == 'void':
        return []
    code = []
    for p in params.split(','):
        m = re.match(r'^\s*(const\s+)?(\w+)\s*(\*?)\s*(\w+)\s*(\[(\d*)\])?\s*$', p)
        if not m:
            raise SystemExit(f'gen_xuctl_fakes.py: cannot read parameter {p!r}')
        const, base, star, name, array, size = m.groups()
        if array is not None and star:  # a list of buffers
            code.append(f'    (void){name};')
        elif array is not None and size:
            code.append(f'    c.ServeArray({name}, {size});')
        elif not star and array is None:
            code.append(f'    c.Value(static_cast<long long>({name}));')
        elif base == 'wchar_t':
            code.append(f'    c.Text({name});')
            if not const:
                code.append(f'    c.ServeText({name});')
        elif base in SCALARS:
            code.append(f'    c.Serve({name});')
        else:
            raise SystemExit(f'gen_xuctl_fakes.py: no fake for parameter {p!r}')
    return code


def main():
    header, out_path = sys.argv[1], sys.argv[2]
    out = ['// Generated from xuctl/xuctl.h by testing/fake_exports/gen_xuctl_fakes.py.',
           '#include "xuctl.h"', '', '#include "ostrel_fakes/fake_exports.h"', '',
           '// The import pointer of an export, as dllimport code names it.',
           '#if defined(__i386__)', '#define XUCTL_FAKE_IMPORT(name) _imp__##name', '#else',
           '#define XUCTL_FAKE_IMPORT(name) __imp_##name', '#endif', '',
           'using ostrel_fakes::FakeCall;', '']
    count = 0
    for line in open(header, encoding='utf-8'):
        m = DECL.match(line.strip())
        if not m:
            continue
        ret, name, params = m.groups()
        out.append(f'extern "C" {ret} __cdecl {name}({params}) {{')
        out.append(f'    FakeCall c("{name}");')
        out += param_code(params)
        out.append(f'    return static_cast<{ret}>(c.Finish());')
        out.append('}')
        out.append(f'extern "C" {{ void* XUCTL_FAKE_IMPORT({name}) = reinterpret_cast<void*>(&{name}); }}')
        count += 1
    if count == 0:
        raise SystemExit('gen_xuctl_fakes.py: no export found')
    with open(out_path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Which sources of one test program must stay out of its combined (unity) sources.

Compiled one after another in a single unit, sources see each other's file-level names: a helper,
a type, a constant or a macro of one source could collide with, or silently take over a call in,
the next. This reads each source's file-level declarations (outside any function or class body),
its macros and its using-directives, and every identifier it uses, and puts a source out of the
combined units wherever two sources share such a name or bring in different namespaces. What is
left can be combined without any name meaning something else than in its own source.

Usage: unity_conflicts.py SOURCE...        prints the sources to keep apart, separated by ';'
       unity_conflicts.py --list FILE       FILE has a line "target|source|source..." for each
                                            program; prints "target|apart|apart..." for each
"""
import re
import sys

TOKEN = re.compile(r'[A-Za-z_]\w*|::|.', re.S)
KEYWORDS = {'struct', 'class', 'union', 'enum', 'typedef', 'using', 'namespace', 'template', 'static',
            'const', 'constexpr', 'inline', 'extern', 'volatile', 'unsigned', 'signed', 'typename',
            'operator', 'return', 'sizeof', 'decltype', 'noexcept', 'override', 'final', 'auto',
            'void', 'int', 'char', 'bool', 'long', 'short', 'float', 'double', 'true', 'false',
            'nullptr', 'thread_local', 'static_assert', 'alignas', 'friend', 'virtual', 'explicit'}


def strip(text):
    """The source without comments, string and character literals, and preprocessor lines."""
    out, i, n = [], 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c == '#' and line_start:
            while True:  # a directive, with its continuation lines
                j = text.find('\n', i)
                if j < 0:
                    i = n
                    break
                cont = text[i:j].rstrip().endswith('\\')
                i = j
                if not cont:
                    break
            continue
        if c == '\n':
            line_start = True
        elif c not in ' \t':
            line_start = False
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
            out.append(' ')
        elif text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == '_')):
            j = text.find('(', i)
            delim = ')' + text[i + 2:j] + '"'
            k = text.find(delim, j)
            i = n if k < 0 else k + len(delim)
            out.append('""')
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            out.append('""')
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    macros = set(re.findall(r'^\s*#\s*define\s+(\w+)', text, re.M))
    tokens = [t for t in TOKEN.findall(strip(text)) if not t.isspace()]
    used = {t for t in tokens if t[0].isalpha() or t[0] == '_'}
    declared, directives = set(macros), set()
    scopes = []          # 'ns' for namespace bodies, 'enum' for unscoped enum bodies, 'block' otherwise
    statement = []
    for tok in tokens:
        at_file_level = all(s == 'ns' for s in scopes)
        if tok == '{':
            kind = 'block'
            if statement[:1] == ['namespace'] or statement[:2] == ['inline', 'namespace']:
                kind = 'ns'
            elif at_file_level:
                declared.update(names(statement))
                if 'enum' in statement and 'class' not in statement and 'struct' not in statement:
                    kind = 'enum'
            scopes.append(kind)
            statement = []
        elif tok == '}':
            if scopes:
                scopes.pop()
            statement = []
        elif tok == ';':
            if at_file_level:
                if statement[:2] == ['using', 'namespace']:
                    directives.add(''.join(statement[2:]))
                else:
                    declared.update(names(statement))
            statement = []
        elif scopes and scopes[-1] == 'enum':
            if tok[0].isalpha() or tok[0] == '_':
                declared.add(tok)  # an unscoped enumerator is a file-level name
        else:
            statement.append(tok)
    return declared, used, directives


def names(statement):
    """The names a file-level statement declares (empty for anything it cannot read as one)."""
    s = statement
    while s[:1] == ['template']:  # drop the parameter list
        depth, k = 0, 1
        while k < len(s):
            depth += {'<': 1, '>': -1}.get(s[k], 0)
            k += 1
            if depth == 0:
                break
        s = s[k:]
    if not s or s[0] in ('using',) and s[1:2] == ['namespace']:
        return set()
    if s[0] == 'using' and len(s) > 2 and s[2] == '=':
        return {s[1]}
    for k, tok in enumerate(s):
        if tok in ('struct', 'class', 'union', 'enum'):
            rest = [t for t in s[k + 1:] if t not in ('class', 'struct')]
            if rest and (rest[0][0].isalpha() or rest[0][0] == '_') and rest[0] not in KEYWORDS:
                return {rest[0]}
    found = set()
    depth = 0
    for k, tok in enumerate(s):
        if tok in '([<':
            if tok == '(' and depth == 0 and k > 0:
                name, before = s[k - 1], s[k - 2] if k > 1 else None
                # a declaration has a type before its name; a macro call such as TEST(...) does not
                if (name[0].isalpha() or name[0] == '_') and name not in KEYWORDS and before is not None \
                        and before != '::' and (before[0].isalnum() or before[0] == '_' or before in '*&>'):
                    found.add(name)
                return found
            depth += 1
        elif tok in ')]>':
            depth -= 1
        elif depth == 0 and tok in ('=', '[', ',') and k > 0:
            if (s[k - 1][0].isalpha() or s[k - 1][0] == '_') and s[k - 1] not in KEYWORDS:
                found.add(s[k - 1])
    if depth == 0 and len(s) > 1 and (s[-1][0].isalpha() or s[-1][0] == '_') and s[-1] not in KEYWORDS \
            and s[-2] != '::':
        found.add(s[-1])
    return found


def apart(paths):
    info = {p: read(p) for p in paths}
    edges = {p: set() for p in paths}
    for i, a in enumerate(paths):
        for b in paths[i + 1:]:
            da, ua, na = info[a]
            db, ub, nb = info[b]
            if na != nb or da & ub or db & ua:
                edges[a].add(b)
                edges[b].add(a)
    result = []
    while any(edges.values()):
        worst = max(paths, key=lambda p: (len(edges[p]), p))
        result.append(worst)
        for other in edges.pop(worst):
            edges[other].discard(worst)
        paths = [p for p in paths if p != worst]
    return result


def main(args):
    if args[:1] == ['--list']:
        with open(args[1], encoding='utf-8') as f:
            for line in f.read().splitlines():
                if line:
                    target, *paths = line.split('|')
                    print('|'.join([target] + apart(paths)))
    else:
        print(';'.join(apart(args)), end='')


if __name__ == '__main__':
    main(sys.argv[1:])

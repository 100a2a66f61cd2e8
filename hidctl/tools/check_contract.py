#!/usr/bin/env python3
"""Compares the export list generated from the command tables with the names promised to
callers (contract_names.txt), less the names still to be added (pending_names.txt)."""
import argparse
import sys


def read(path):
    out = set()
    for raw in open(path, encoding='utf-8'):
        line = raw.split('#', 1)[0].strip()
        if line:
            out.add(line.split()[0])
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--generated', required=True)
    ap.add_argument('--contract', required=True)
    ap.add_argument('--pending', required=True)
    a = ap.parse_args()
    generated, contract, pending = read(a.generated), read(a.contract), read(a.pending)
    problems = [f'exported but promised nowhere: {n}' for n in sorted(generated - contract)]
    problems += [f'promised but not exported: {n}' for n in sorted(contract - pending - generated)]
    problems += [f'exported and still listed as pending: {n}' for n in sorted(generated & pending)]
    problems += [f'pending but promised nowhere: {n}' for n in sorted(pending - contract)]
    if problems:
        print('\n'.join(problems))
        return 1
    print(f'{len(generated)} exports match the {len(contract)} promised names ({len(pending)} still pending)')
    return 0


if __name__ == '__main__':
    sys.exit(main())

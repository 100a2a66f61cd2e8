#!/usr/bin/env python3
"""Generates the Extension Unit dialog resources from the reviewed data files in dialogs/.

Outputs (all into --out):
  resource.h          IDD_/IDC_ symbols of every dialog and control
  xudialogs.rc        the dialog templates (our own flow layout, framed as dialogs/frames.json
                      says) and the string table of tips
  tip_lists.inc       per camera type: the string IDs and control IDs of its tool tips
  dialog_catalog.inc  per dialog: resource ID, procedure name and its controls (for tests)
  dialog_procedures.inc  the dialog procedure of each camera type and how each one is made
  model_features.inc  the feature rows of each model dialog (generate_features.py documents the
                      "features" schema), checked against the templates and the camera headers

Each dialog file holds the template's head (resource, symbol, caption, styles) and its control
table; tips name either a string ID of the program or a text that gets a string ID here.
"""
import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_features  # noqa: E402

FIRST_TIP_STRING = 20001      # IDs for tip texts that have no fixed string ID
MAX_TIP_CHARS = 259           # the tip buffer holds 260 characters with the terminator

# Flow layout in dialog units: blocks go down a column in table order and wrap to the next; a
# group box frames the controls dialogs/frames.json gives it (see frame_tree).
COL_WIDTH = 118
COL_GAP = 6
MARGIN = 7
COL_HEIGHT = 320
HEIGHTS = {'group': 11, 'radio': 10, 'check': 10, 'button': 14, 'defbutton': 14, 'label': 9,
           'edit': 12, 'combo': 12, 'trackbar': 15, 'icon': 20}
ICON_WIDTH = 20
# A heading label is as wide as its text (in the bold heading font), so the separator line that
# its dialog draws can run from its right edge to the dialog's.
HEADING_CHAR_WIDTH = 5
HEADING_PADDING = 6
GAP = 2
GROUP_TOP = 11      # caption line of a group box
GROUP_BOTTOM = 4
GROUP_INDENT = 6

KIND_CLASS = {
    'group': ('Button', 'BS_GROUPBOX'),
    'radio': ('Button', 'BS_AUTORADIOBUTTON | WS_TABSTOP'),
    'check': ('Button', 'BS_AUTOCHECKBOX | WS_TABSTOP'),
    'button': ('Button', 'BS_PUSHBUTTON | WS_TABSTOP'),
    'defbutton': ('Button', 'BS_DEFPUSHBUTTON | WS_TABSTOP'),
    'label': ('Static', 'SS_LEFT'),
    'edit': ('Edit', 'ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP'),
    'combo': ('ComboBox', 'CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP'),
    'trackbar': ('msctls_trackbar32', 'TBS_BOTH | TBS_NOTICKS | WS_TABSTOP'),
    'icon': ('Static', 'SS_ICON'),   # "icon": the icon resource's number
}


def fail(msg):
    sys.stderr.write('generate_resources: ' + msg + '\n')
    sys.exit(1)


def rc_string(text):
    """A quoted RC string: quotes doubled, backslashes kept as escapes (the tips use \\n)."""
    return '"' + text.replace('"', '""') + '"'


def load(data_dir):
    dialogs = []
    for name in sorted(os.listdir(data_dir)):
        if not name.endswith('.json') or name in ('shared_tips.json', 'tip_lists.json', 'frames.json'):
            continue
        with open(os.path.join(data_dir, name), encoding='utf-8') as f:
            text = f.read()
        d = json.loads(text)
        d['name'] = name[:-5]
        d['text'] = text
        dialogs.append(d)
    dialogs.sort(key=lambda d: d['resource'])
    shared, lists = [], {}
    if os.path.exists(os.path.join(data_dir, 'shared_tips.json')):
        with open(os.path.join(data_dir, 'shared_tips.json'), encoding='utf-8') as f:
            shared = json.load(f)
    if os.path.exists(os.path.join(data_dir, 'tip_lists.json')):
        with open(os.path.join(data_dir, 'tip_lists.json'), encoding='utf-8') as f:
            lists = {k: v for k, v in json.load(f).items() if not k.startswith('_')}
    frames = {}
    if os.path.exists(os.path.join(data_dir, 'frames.json')):
        with open(os.path.join(data_dir, 'frames.json'), encoding='utf-8') as f:
            frames = {k: v for k, v in json.load(f).items() if not k.startswith('_')}
    return dialogs, shared, lists, frames


def check(dialogs):
    symbols = {}
    resources = set()
    for d in dialogs:
        if d['resource'] in resources:
            fail(f"dialog resource {d['resource']} twice")
        resources.add(d['resource'])
        seen = set()
        for c in d['controls']:
            if c['kind'] not in KIND_CLASS:
                fail(f"{d['name']}: control {c['id']} has unknown kind {c['kind']}")
            if c['id'] != -1:
                if c['id'] in seen:
                    fail(f"{d['name']}: control ID {c['id']} twice")
                seen.add(c['id'])
            if c['kind'] == 'icon' and not isinstance(c.get('icon'), int):
                fail(f"{d['name']}: icon control {c['id']} names no icon resource number")
            if c['kind'] == 'trackbar' and 'range' in c and c['range'][0] > c['range'][1]:
                fail(f"{d['name']}: control {c['id']} has an empty range")
        pairs = [(d['symbol'], d['resource'])] + [(c['symbol'], c['id']) for c in d['controls']]
        for sym, value in pairs:
            if not sym or sym in ('IDC_STATIC', 'IDOK', 'IDCANCEL'):
                continue
            if symbols.setdefault(sym, value) != value:
                fail(f'symbol {sym} stands for {symbols[sym]} and {value}')
    return symbols


def control_line(d, cid):
    """file:line of a control's row in its data file, for errors."""
    for i, line in enumerate(d['text'].splitlines(), 1):
        if re.search(r'"id"\s*:\s*%d\b' % cid, line):
            return f"{d['name']}.json:{i}"
    return f"{d['name']}.json"


def radio_settings(d):
    """{radio: setting} of a dialog: the radios of each feature (per model, for files that several
    models share) and, for dialogs written by hand, the "radio_settings" the file names."""
    owner = {}
    radios = {c['id'] for c in d['controls'] if c['kind'] == 'radio'}

    def own(radio, setting):
        # A radio in two features is the features check's error (per model, with the feature's line).
        if radio in radios:
            owner.setdefault(radio, setting)

    def values(v):
        return list(v.values()) if isinstance(v, dict) else [v]

    for i, feature in enumerate(d.get('features', [])):
        for controls in values(feature.get('controls', [])):
            for cid in controls:
                own(cid, f'feature {i + 1}')
        for choices in values(feature.get('choices', [])):
            for ch in choices:
                if isinstance(ch, list) and isinstance(ch[0], int):
                    own(ch[0], f'feature {i + 1}')
    for name, ids in d.get('radio_settings', {}).items():
        for cid in ids:
            if cid not in radios:
                fail(f"{d['name']}.json: radio_settings '{name}' names {cid}, which is no radio of the dialog")
            if cid in owner and not owner[cid].startswith('feature '):
                fail(f"{d['name']}.json: radio_settings '{name}' names {cid}, which {owner[cid]} owns")
            # Inside a feature, a named setting splits its radios (a mode and its sub-choice).
            owner[cid] = f"{owner[cid]}: {name}" if cid in owner else name
    return owner


def radio_groups(d):
    """The radios of each group of the template, as the system walks a group: from a control with
    the group style up to the next one; the controls before the first group start belong to the
    last group (the walk wraps around the end of the template)."""
    groups, leading = [], []
    for c in d['controls']:
        if c.get('group_start'):
            groups.append([])
        if c['kind'] == 'radio':
            (groups[-1] if groups else leading).append(c['id'])
    if groups:
        groups[-1] += leading
    else:
        groups = [leading]
    return [g for g in groups if g]


def check_radio_groups(d):
    """Auto radio buttons clear the other radios of their group (radio_groups). So each group must hold the radios of one setting, and each
    setting's radios one group: otherwise a click clears another setting's choice, or leaves two
    choices of one setting checked. Groups listed in "radio_groups_as_marked" are kept as the
    dialog's design marks them (their handlers set the check marks themselves)."""
    radios = [c for c in d['controls'] if c['kind'] == 'radio']
    if not radios:
        return
    owner = radio_settings(d)
    for c in radios:
        if c['id'] not in owner:
            fail(f"{control_line(d, c['id'])}: radio {c['id']} belongs to no setting (a feature or radio_settings)")
    groups = radio_groups(d)
    group_of = {r: i for i, g in enumerate(groups) for r in g}
    marked = [list(g) for g in d.get('radio_groups_as_marked', [])]
    for g in marked:
        if g not in groups:
            fail(f"{d['name']}.json: radio_groups_as_marked {g} is no radio group of the template {groups}")
    for g in groups:
        if g in marked:
            continue
        settings = {owner[r] for r in g}
        if len(settings) > 1:
            fail(f"{control_line(d, g[0])}: radio group {g} spans the settings {sorted(settings)}: "
                 f"a click on one clears the other")
    spans = {}
    for r, setting in owner.items():
        spans.setdefault(setting, set()).add(group_of[r])
    for setting, gs in sorted(spans.items()):
        unmarked = [groups[i] for i in sorted(gs) if groups[i] not in marked]
        if len(gs) > 1 and unmarked:
            fail(f"{control_line(d, unmarked[0][0])}: the radios of {setting} lie in the groups "
                 f"{[groups[i] for i in sorted(gs)]}: clicking one leaves another checked")


def assign_strings(dialogs, shared):
    """Gives every tip a string ID: fixed IDs stay, each distinct free text gets the next one."""
    strings = {}
    for s in shared:
        strings[s['string']] = s['text']
    by_text = {t: i for i, t in strings.items()}
    next_id = FIRST_TIP_STRING
    for d in dialogs:
        for entries in d.get('tips', {}).values():
            for e in entries:
                if 'string' in e:
                    if 'text' in e and strings.setdefault(e['string'], e['text']) != e['text']:
                        fail(f"string {e['string']} has two texts")
                    if e['string'] not in strings:
                        fail(f"{d['name']}: string {e['string']} has no text")
                    continue
    for d in dialogs:
        for entries in d.get('tips', {}).values():
            for e in entries:
                if 'string' in e:
                    continue
                text = e['text']
                if text not in by_text:
                    while next_id in strings:
                        next_id += 1
                    strings[next_id] = text
                    by_text[text] = next_id
                e['string'] = by_text[text]
    for sid, text in strings.items():
        if len(text.replace('\\n', '\n')) > MAX_TIP_CHARS:
            fail(f'string {sid} is longer than the tip buffer')
    return strings


def tip_lists(dialogs, lists):
    """Per camera type the (string, control) entries, padded to the list's length."""
    tips_by_type = {}
    for d in dialogs:
        for ctype, entries in d.get('tips', {}).items():
            tips_by_type[int(ctype)] = (d, entries)
    result = {}
    for ctype_s, spec in lists.items():
        ctype = int(ctype_s)
        if 'same_as' in spec:
            continue
        if ctype not in tips_by_type:
            fail(f'camera type {ctype} has a tip list length but no tips')
        d, entries = tips_by_type[ctype]
        ids = {c['id'] for c in d['controls']}
        rows = [(e['string'], e['control']) for e in entries]
        for _, control in rows:
            if control not in ids:
                fail(f"{d['name']}: tip for control {control} that the dialog lacks")
        if 'stop_control' in spec:
            if spec['stop_control'] in ids:
                fail(f'camera type {ctype}: the stop control is in the dialog')
            rows.append((0, spec['stop_control']))
        if len(rows) > spec['entries']:
            fail(f'camera type {ctype}: {len(rows)} tips for a list of {spec["entries"]}')
        rows += [(0, 0)] * (spec['entries'] - len(rows))
        result[ctype] = rows
    for ctype in tips_by_type:
        if str(ctype) not in lists:
            fail(f'camera type {ctype} has tips but no list length')
    aliases = {int(k): int(v['same_as']) for k, v in lists.items() if 'same_as' in v}
    return result, aliases


def resolve(d, ref, where):
    """The control a frames entry names: its symbol when that is unique in the dialog, else its
    text (ignoring outer blanks) when that is unique."""
    by_symbol = [c for c in d['controls'] if c.get('symbol') == ref]
    if len(by_symbol) == 1:
        return by_symbol[0]
    by_text = [c for c in d['controls'] if c.get('text', '').strip() == ref.strip()]
    if len(by_text) == 1:
        return by_text[0]
    fail(f"{where}: {d['name']}: '{ref}' names {len(by_symbol) or len(by_text)} controls, not one")


def frame_tree(d, frames):
    """The blocks of a dialog in table order. A block is (group or None, items); an item is a
    control or a nested block. With a frames entry, each group frames exactly the controls it
    lists (groups may hold groups); the rest stand alone. Without one, a group frames the
    controls that follow it in the table up to the next group. A frames entry also gives the
    order the controls are placed in inside each group."""
    entry = frames.get(d['name'])
    if entry is None:
        blocks = []
        for c in d['controls']:
            if c['kind'] == 'group' or not blocks:
                blocks.append((c if c['kind'] == 'group' else None, [] if c['kind'] == 'group' else [c]))
            else:
                blocks[-1][1].append(c)
        return blocks
    where = 'dialogs/frames.json'
    members, parent = {}, {}
    for group_ref, refs in entry.items():
        group = resolve(d, group_ref, where)
        if group['kind'] != 'group':
            fail(f"{where}: {d['name']}: '{group_ref}' is not a group box")
        members[id(group)] = []
        for ref in refs:
            c = resolve(d, ref, where)
            if id(c) in parent:
                fail(f"{where}: {d['name']}: '{ref}' is framed twice")
            parent[id(c)] = group
            members[id(group)].append(c)

    def block(group):
        return (group, [block(c) if c['kind'] == 'group' else c for c in members.get(id(group), [])])

    blocks, loose = [], None
    for c in d['controls']:
        if id(c) in parent:
            continue
        if c['kind'] == 'group':
            blocks.append(block(c))
            loose = None
        else:
            if loose is None:
                loose = (None, [])
                blocks.append(loose)
            loose[1].append(c)
    return blocks


def block_height(block):
    group, items = block
    inner = sum(block_height(i) if isinstance(i, tuple) else HEIGHTS[i['kind']] + GAP for i in items)
    return inner + (GROUP_TOP + GROUP_BOTTOM if group else 0)


def item_width(c, w):
    """A control's width in a column w wide: icons their own size, headings their text's."""
    if c['kind'] == 'icon':
        return ICON_WIDTH
    if c['kind'] == 'label' and 'heading' in c.get('style', []):
        return min(w, HEADING_CHAR_WIDTH * len(c.get('text', '')) + HEADING_PADDING)
    return w


def place_block(block, x, y, w, placed):
    group, items = block
    if group:
        placed.append((group, x, y, w, block_height(block) - GAP))
        x, y, w = x + GROUP_INDENT, y + GROUP_TOP, w - 2 * GROUP_INDENT
    for i in items:
        if isinstance(i, tuple):
            place_block(i, x, y, w, placed)
            y += block_height(i)
        else:
            placed.append((i, x, y, item_width(i, w), HEIGHTS[i['kind']]))
            y += HEIGHTS[i['kind']] + GAP


def layout(d, frames=None):
    """Our own layout: blocks in table order, one column after another, each group box around
    the controls it frames (frame_tree). The placements come back in table order, which is
    the template's order, so tab order and radio groups stay as the table has them."""
    placed = []
    col, y, bottom = 0, MARGIN, 0
    for block in frame_tree(d, frames or {}):
        height = block_height(block)
        if y + height > COL_HEIGHT and y > MARGIN:
            col += 1
            y = MARGIN
        x = MARGIN + col * (COL_WIDTH + COL_GAP)
        place_block(block, x, y, COL_WIDTH, placed)
        y += height
        bottom = max(bottom, y)
    order = {id(c): i for i, c in enumerate(d['controls'])}
    placed.sort(key=lambda p: order[id(p[0])])
    width = MARGIN * 2 + (col + 1) * COL_WIDTH + col * COL_GAP
    return placed, width, bottom + MARGIN


def dialog_style(d):
    style = ['DS_SETFONT', 'DS_MODALFRAME', 'WS_POPUP', 'WS_CAPTION']
    if d.get('sysmenu', True):
        style.append('WS_SYSMENU')
    if d.get('center'):
        style.append('DS_CENTER')
    if d.get('sysmodal'):
        style += ['DS_SYSMODAL', 'DS_3DLOOK']
    return ' | '.join(style)


def control_style(d, c):
    cls, style = KIND_CLASS[c['kind']]
    extra = c.get('style', [])
    if c['kind'] == 'label' and 'center' in extra:
        style = 'SS_CENTER'
    if c['kind'] == 'edit':
        if 'number' in extra:
            style += ' | ES_NUMBER'
        if 'readonly' in extra:
            style += ' | ES_READONLY'
    if c['kind'] == 'combo':
        if 'editable' in extra:
            style = style.replace('CBS_DROPDOWNLIST', 'CBS_DROPDOWN')
        if 'unsorted' not in extra:
            style += ' | CBS_SORT'
    if c.get('group_start'):
        style += ' | WS_GROUP'
    return cls, style + ' | WS_CHILD | WS_VISIBLE'


def write_rc(path, dialogs, strings, frames):
    out = ['// Generated by generate_resources.py from app/resources/dialogs: do not edit.',
           '#pragma code_page(65001)', '#include <windows.h>', '#include <commctrl.h>',
           '#include "resource.h"', '']
    for d in dialogs:
        placed, w, h = layout(d, frames)
        out.append(f"{d['resource']} DIALOGEX 0, 0, {w}, {h}")
        out.append('STYLE ' + dialog_style(d))
        out.append('CAPTION ' + rc_string(d['caption']))
        out.append('FONT 8, "MS Shell Dlg"')
        out.append('BEGIN')
        for c, x, y, cw, ch in placed:
            cls, style = control_style(d, c)
            if c['kind'] == 'combo':
                ch = 120          # the drop-down part
            if c['kind'] == 'icon':
                out.append(f'  ICON {c["icon"]}, {c["id"]}, {x}, {y}, {cw}, {ch}')
                continue
            text = c.get('text', '')
            out.append(f'  CONTROL {rc_string(text)}, {c["id"]}, "{cls}", {style}, {x}, {y}, {cw}, {ch}')
        out.append('END')
        out.append('')
    texts = [(sid, strings[sid]) for sid in sorted(strings) if strings[sid]]
    if texts:   # a tip without text has no string: its tip stays empty
        out.append('STRINGTABLE')
        out.append('BEGIN')
        out += [f'  {sid}, {rc_string(text)}' for sid, text in texts]
        out.append('END')
    write(path, '\n'.join(out) + '\n')


def write_header(path, symbols):
    out = ['// Generated by generate_resources.py from app/resources/dialogs: do not edit.',
           '#pragma once', '', '#ifndef IDC_STATIC', '#define IDC_STATIC (-1)', '#endif', '']
    for sym, value in sorted(symbols.items(), key=lambda kv: (kv[1], kv[0])):
        out.append(f'#define {sym} {value}')
    write(path, '\n'.join(out) + '\n')


def write_tips(path, lists, aliases):
    out = ['// Generated by generate_resources.py from app/resources/dialogs: do not edit.',
           '// Included by the tool-tip module: one string-ID and one control-ID array per camera type.', '']
    # Types of one dialog design share their control-ID array (their strings may differ).
    controls_of = {}
    first_with = {}
    for ctype in sorted(lists):
        rows = lists[ctype]
        out.append(f'static const int kTipStrings{ctype}[] = {{' + ', '.join(str(s) for s, _ in rows) + '};')
        key = tuple(c for _, c in rows)
        if key not in first_with:
            first_with[key] = ctype
            out.append(f'static const int kTipControls{ctype}[] = {{' + ', '.join(str(c) for c in key) + '};')
        controls_of[ctype] = first_with[key]
    out.append('')
    out.append('static const TipList kTipLists[] = {')
    for ctype in sorted(list(lists) + list(aliases)):
        src = aliases.get(ctype, ctype)
        out.append(f'    {{{ctype}, kTipStrings{src}, kTipControls{controls_of[src]}, {len(lists[src])}}},')
    out.append('};')
    write(path, '\n'.join(out) + '\n')


def write_catalog(path, dialogs):
    kinds = {'group': 'Group', 'radio': 'Radio', 'check': 'Check', 'button': 'Button',
             'defbutton': 'Button', 'label': 'Label', 'edit': 'Edit', 'combo': 'Combo',
             'trackbar': 'Trackbar', 'icon': 'Label'}
    out = ['// Generated by generate_resources.py from app/resources/dialogs: do not edit.',
           '// Included by tests: every dialog template with the controls of its table.', '']
    for d in dialogs:
        ctrls = [c for c in d['controls'] if c['id'] != -1]
        out.append(f"static const CatalogControl kControls{d['resource']}[] = {{")
        for c in ctrls:
            out.append(f"    {{{c['id']}, ControlKind::{kinds[c['kind']]}}},")
        out.append('};')
    out.append('')
    # The radios of each dialog with their setting (numbered per dialog) and whether their group is
    # kept as the design marks it (a group that mixes settings, or one setting over several groups).
    radio_rows = []
    for d in dialogs:
        radios = [c['id'] for c in d['controls'] if c['kind'] == 'radio']
        if not radios:
            continue
        owner = radio_settings(d)
        number = {s: i for i, s in enumerate(dict.fromkeys(owner[r] for r in radios))}
        marked = {r for g in d.get('radio_groups_as_marked', []) for r in g}
        marked |= {r for r in radios if any(owner[x] == owner[r] for x in marked)}
        out.append(f"static const CatalogRadio kRadios{d['resource']}[] = {{" +
                   ', '.join(f"{{{r}, {number[owner[r]]}, {'true' if r in marked else 'false'}}}" for r in radios) + '};')
        radio_rows.append(f"    {{{d['resource']}, kRadios{d['resource']}, {len(radios)}}},")
    out.append('static const CatalogRadios kRadioCatalog[] = {')
    out += radio_rows
    out.append('    {0, nullptr, 0},  // ends the table')
    out.append('};')
    out.append('')
    out.append('static const CatalogDialog kDialogCatalog[] = {')
    for d in dialogs:
        ctrls = [c for c in d['controls'] if c['id'] != -1]
        first_type = d['camera_types'][0] if d['camera_types'] else -1   # -1: no camera type opens it
        out.append(f"    {{{d['resource']}, L\"{d['name']}\", {first_type}, kControls{d['resource']}, {len(ctrls)}}},")
    out.append('};')
    write(path, '\n'.join(out) + '\n')


def procedure_rows(dialogs):
    """(procedure, resource, camera types, close control, handwritten) per dialog procedure.
    A dialog names one procedure for all its camera types, or one procedure per camera type."""
    rows = []
    for d in dialogs:
        procs = d.get('procedure')
        if not procs:
            continue
        types = d['camera_types']
        if isinstance(procs, str):
            pairs = [(procs, types)]
        elif len(procs) == len(types):
            pairs = [(p, [t]) for p, t in zip(procs, types)]
        else:
            fail(f"{d['name']}: {len(procs)} procedures for {len(types)} camera types")
        closes = [c['id'] for c in d['controls']
                  if c['kind'] in ('button', 'defbutton') and c.get('action', '').startswith('EndDialog')]
        if len(closes) > 1:
            fail(f"{d['name']}: more than one control ends the dialog")
        for proc, ptypes in pairs:
            if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', proc):
                fail(f"{d['name']}: procedure name {proc!r}")
            rows.append((proc, d['resource'], ptypes, closes[0] if closes else 0, bool(d.get('handwritten'))))
    seen_types = {}
    for proc, _, ptypes, _, _ in rows:
        for t in ptypes:
            if t in seen_types:
                fail(f'camera type {t} has two procedures ({seen_types[t]}, {proc})')
            seen_types[t] = proc
    return rows


def write_procedures(path, dialogs):
    out = ['// Generated by generate_resources.py from app/resources/dialogs: do not edit.',
           '// The dialog procedure of every camera type. Define the row macros you need, then include:',
           '//   OSTREL_ENGINE_DIALOG(procedure, resource, model, camera type, close control or 0): a procedure',
           '//     that runs the dialog engine on the model\'s feature table (tool tips of that camera type)',
           '//   OSTREL_HANDWRITTEN_DIALOG(procedure, resource): a procedure written by hand',
           '//   OSTREL_DIALOG_FOR_TYPE(camera type, procedure, resource): one row per camera type',
           '#ifndef OSTREL_ENGINE_DIALOG',
           '#define OSTREL_ENGINE_DIALOG(procedure, resource, model, type, close)',
           '#endif',
           '#ifndef OSTREL_HANDWRITTEN_DIALOG',
           '#define OSTREL_HANDWRITTEN_DIALOG(procedure, resource)',
           '#endif',
           '#ifndef OSTREL_DIALOG_FOR_TYPE',
           '#define OSTREL_DIALOG_FOR_TYPE(type, procedure, resource)',
           '#endif',
           '']
    rows = procedure_rows(dialogs)
    for proc, resource, ptypes, close, handwritten in rows:
        if handwritten:
            out.append(f'OSTREL_HANDWRITTEN_DIALOG({proc}, {resource})')
        else:
            model = proc[len('ExtensionUnitProc'):] if proc.startswith('ExtensionUnitProc') else proc
            out.append(f'OSTREL_ENGINE_DIALOG({proc}, {resource}, {model}, {ptypes[0]}, {close})')
    out.append('')
    for t, proc, resource in sorted((t, p, r) for p, r, ts, _, _ in rows for t in ts):
        out.append(f'OSTREL_DIALOG_FOR_TYPE({t}, {proc}, {resource})')
    out += ['', '#undef OSTREL_ENGINE_DIALOG', '#undef OSTREL_HANDWRITTEN_DIALOG', '#undef OSTREL_DIALOG_FOR_TYPE']
    write(path, '\n'.join(out) + '\n')


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--data', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--exports', action='append', default=[], help='a camera header (hidctl.h, xuctl.h)')
    ap.add_argument('--engine', help="the dialog engine's header (engine.h)")
    args = ap.parse_args()
    dialogs, shared, lists_spec, frames = load(args.data)
    for name in frames:
        if name not in {d['name'] for d in dialogs}:
            fail(f"dialogs/frames.json: no dialog '{name}'")
    symbols = check(dialogs)
    strings = assign_strings(dialogs, shared)
    lists, aliases = tip_lists(dialogs, lists_spec)
    os.makedirs(args.out, exist_ok=True)
    if args.engine:
        try:
            generate_features.write_features(os.path.join(args.out, 'model_features.inc'), args.data, dialogs,
                                             args.exports, args.engine)
        except generate_features.FeatureError as e:
            fail(str(e))
    for d in dialogs:   # after the features check, whose errors name the feature's line
        check_radio_groups(d)
    write_header(os.path.join(args.out, 'resource.h'), symbols)
    write_rc(os.path.join(args.out, 'xudialogs.rc'), dialogs, strings, frames)
    write_tips(os.path.join(args.out, 'tip_lists.inc'), lists, aliases)
    write_catalog(os.path.join(args.out, 'dialog_catalog.inc'), dialogs)
    write_procedures(os.path.join(args.out, 'dialog_procedures.inc'), dialogs)

if __name__ == '__main__':
    main()

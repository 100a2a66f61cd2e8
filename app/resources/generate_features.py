"""The feature tables of the model dialogs, from the "features" list of each dialog data file.

generate_resources.py calls write_features(); it writes model_features.inc, which
app/xudialogs/src/model_features.cpp includes: the rows FeaturesOf(model) returns.

Schema (every feature on one line of its file, so errors can name file:line)
------------------------------------------------------------------------------
Dialog level, next to "controls":
  "features":          [feature, ...]  in reader order (the reader reads them in this order)
  "status_label":      control ID of the status label (a centred static), or absent
  "disabled_at_start": [control IDs] disabled at WM_INITDIALOG before the reader runs
  "init_sets_focus":   false when WM_INITDIALOG returns FALSE (no focus set by the system); default true
  "status_colour":     false when the status label keeps the default text colour; default true
  "export_model":      {model: name} the name "{model}" stands for in export names, where a model's
                       exports carry another name than its procedure (absent: the model's name)

A feature is an object:
  "pattern":  a name of `enum class Pattern` in app/xudialogs/include/xudialogs/engine.h
  "set", "get": export names declared in hidctl.h or xuctl.h (absent or null: none). "{model}"
              stands for the model's name (the procedure's name after "ExtensionUnitProc").
  "controls": control IDs in the order the pattern's comment in engine.h gives (at most 5; 0 for
              an optional control the dialog lacks). Each must be in this file's "controls", of the
              kind the pattern expects (PATTERN_KINDS below).
  "choices":  radios as [control, code]; list entries as [text, code]; or number entries as "text"
              alone (its code is the number). AntiFlickerGroup: Off, Auto, first, second frequency.
  "range":    [minimum, maximum]; a ValueTrackbar takes its trackbar's "range" when absent
  "selection": [minimum, maximum] the selection range a ValueTrackbar shows, when not its range
  "flags":    names of `FeatureFlags` without the k ("KeepStatus", "ResetOnRestore", ...)
  "flip":     [none, horizontal, vertical, both] codes of a FlipPair
  "zero_reads_as", "initial": numbers (FeatureSpec::zeroReadsAs, initialValue)
  "notice":   the text of the feature's notice or confirmation box
  "disable_on_mode3": [control IDs] a RoiGroup's reported mode 3 also disables
  "enables":  [control IDs] an EnablingRadios' first radio enables and its others disable (kept
              where disable_on_mode3 is: the controls stay owned by their own features)
  "firmware": name of a `void Name(HWND dialog)` in namespace xudialogs (FirmwareButton)
  "reader":   name of an `int Name(uint32_t* out)` in namespace xudialogs, defined in the dialog's
              own file, that reads in place of the "get" export (which it calls): for a Get whose
              result carries more than success or failure
  "behaviour": name of a `const FeatureBehaviour Name` in namespace xudialogs, defined in the
              dialog's own file (src/dialogs/<model>.cpp): one-off hooks on top of the pattern, or
              everything for pattern "Custom". Patterns declared after Custom in engine.h have a
              file of their own (src/patterns/<pattern>.cpp) and get `kPattern<Name>` by default.
  "models":   [model names] the feature belongs to only these models of a shared file

Any value may instead be an object keyed by model name ({"Kyanite": ..., "Tourmaline": ...}), with
"*" for the models not named: dialogs that share one template differ that way.

Checks (errors name file:line of the feature): unknown keys, patterns, flags; control IDs that the
template lacks or of the wrong kind; a control in two features; export names that neither header
declares; non-numeric number entries; empty ranges.
"""
import json
import os
import re

MAX_CONTROLS = 5

# Kinds per position of "controls"; '?' marks a position that may be 0. None: any controls.
BUTTON = ('button', 'defbutton')
PATTERN_KINDS = {
    'RadioChoice': [],
    'CheckBox': [('check',)],
    'FlipPair': [('check',), ('check',)],
    'NumberCombo': [('combo',), ('label', '?')],
    'NamedCombo': [('combo',), ('label', '?')],
    'ValueTrackbar': [('trackbar',), ('label', 'edit')],
    'CheckedEdit': [('edit',), BUTTON],
    'RoiGroup': [('radio',), ('radio',), ('label', '?'), ('combo',)],
    'DetectionGroup': [('radio',), ('radio',), ('check',), ('check', '?')],
    'HdrGroup': [('radio',), ('radio',), ('radio',), ('label', '?'), ('combo',)],
    'AntiFlickerGroup': [('radio',), ('radio',), ('radio',), ('label', '?'), ('combo',)],
    'FocusModeGroup': [('radio',), ('radio',), BUTTON],
    'StreamModeGroup': [],
    'FirmwareButton': [BUTTON],
    'RestoreButton': [BUTTON],
    'CloseButton': [BUTTON],
}
RADIO_PATTERNS = ('RadioChoice', 'StreamModeGroup')
NUMBER_LIST_PATTERNS = ('NumberCombo', 'RoiGroup', 'HdrGroup')

KEYS = {'pattern', 'set', 'get', 'controls', 'choices', 'range', 'flags', 'flip', 'zero_reads_as',
        'initial', 'notice', 'disable_on_mode3', 'firmware', 'behaviour', 'models', 'reader', 'enables',
        'selection'}
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


class FeatureError(Exception):
    pass


def read_exports(paths):
    """Names of the functions the camera headers declare."""
    names = set()
    decl = re.compile(r'\b(?:HIDCTL_CALL|__cdecl)\s+([A-Za-z_]\w*)\s*\(')
    for path in paths:
        with open(path, encoding='utf-8') as f:
            names.update(decl.findall(f.read()))
    return names


def read_engine(path):
    """(patterns in order, index of Custom, flag names) from engine.h."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    body = re.search(r'enum class Pattern\s*\{(.*?)\};', text, re.S).group(1)
    body = re.sub(r'//[^\n]*', '', body)
    patterns = [p.strip() for p in body.split(',') if p.strip()]
    flags = set(re.findall(r'\bk(\w+)\s*=\s*1u\s*<<', text))
    return patterns, patterns.index('Custom'), flags


def feature_lines(text):
    """The line of each element of the "features" list, in order."""
    m = re.search(r'"features"\s*:\s*\[', text)
    if not m:
        return []
    decoder = json.JSONDecoder()
    lines, i = [], m.end()
    while True:
        while text[i] in ' \t\r\n,':
            i += 1
        if text[i] == ']':
            return lines
        lines.append(text.count('\n', 0, i) + 1)
        _, i = decoder.raw_decode(text, i)


def key_line(text, key):
    m = re.search(r'"%s"\s*:' % re.escape(key), text)
    return text.count('\n', 0, m.start()) + 1 if m else 1


def wide(text):
    out = []
    for ch in text:
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\r':
            out.append('\\r')
        elif ch == '\t':
            out.append('\\t')
        elif ord(ch) < 0x20 or ord(ch) > 0x7E:
            out.append('\\x%04X""' % ord(ch))   # the empty pair ends the escape
        else:
            out.append(ch)
    return 'L"' + ''.join(out) + '"'


def model_of(procedure):
    return procedure[len('ExtensionUnitProc'):] if procedure.startswith('ExtensionUnitProc') else procedure


class Context:
    def __init__(self, where, model, dialog, exports, patterns, custom_index, flags):
        self.where, self.model, self.dialog = where, model, dialog
        self.exports, self.patterns, self.custom_index, self.flags = exports, patterns, custom_index, flags
        self.kinds = {c['id']: c for c in dialog['controls'] if c['id'] != -1}
        self.export_model = dialog.get('export_model', {}).get(model, model)

    def fail(self, msg):
        raise FeatureError(f'{self.where}: {self.model}: {msg}')

    def pick(self, value):
        """A per-model value: the model's own, else "*", else the value itself."""
        if isinstance(value, dict):
            if self.model in value:
                return value[self.model]
            if '*' in value:
                return value['*']
            self.fail(f'no value for this model in {sorted(value)}')
        return value

    def control(self, cid, kinds=None, what='control'):
        if not isinstance(cid, int) or cid not in self.kinds:
            self.fail(f'{what} {cid} is not in the template')
        if kinds and self.kinds[cid]['kind'] not in kinds:
            self.fail(f'{what} {cid} is a {self.kinds[cid]["kind"]}, not a {" or ".join(kinds)}')
        return cid

    def export(self, name):
        if name is None:
            return None
        name = name.replace('{model}', self.export_model)
        if not IDENT.fullmatch(name) or name not in self.exports:
            self.fail(f'export {name} is declared in neither hidctl.h nor xuctl.h')
        return name


def build_row(ctx, raw):
    """One feature as the C++ fields of a FeatureSpec (plus the arrays it needs)."""
    unknown = set(raw) - KEYS
    if unknown:
        ctx.fail(f'unknown keys {sorted(unknown)}')
    f = {k: ctx.pick(v) for k, v in raw.items()}
    pattern = f.get('pattern')
    if pattern not in ctx.patterns:
        ctx.fail(f'unknown pattern {pattern!r}')
    own_file = ctx.patterns.index(pattern) > ctx.custom_index

    controls = f.get('controls', [])
    if len(controls) > MAX_CONTROLS:
        ctx.fail(f'{len(controls)} controls, at most {MAX_CONTROLS}')
    kinds = PATTERN_KINDS.get(pattern)
    if kinds is not None and len(controls) > len(kinds):
        ctx.fail(f'{pattern} takes at most {len(kinds)} controls')
    for i, cid in enumerate(controls):
        want = kinds[i] if kinds is not None else ()
        if cid == 0 and '?' in want:
            continue
        ctx.control(cid, tuple(k for k in want if k != '?') or None)
    if kinds is not None:
        for i, want in enumerate(kinds):
            if i >= len(controls) and '?' not in want:
                ctx.fail(f'{pattern} needs {len([k for k in kinds if "?" not in k])} controls')

    choices = []
    for ch in f.get('choices', []):
        if isinstance(ch, str):
            if not ch.isdigit():
                ctx.fail(f'number entry {ch!r} is not a number')
            choices.append((0, int(ch), ch))
        elif isinstance(ch, list) and len(ch) == 2 and isinstance(ch[0], int):
            choices.append((ctx.control(ch[0], ('radio', 'check', 'button', 'defbutton'), 'choice'), ch[1], None))
        elif isinstance(ch, list) and len(ch) == 2 and isinstance(ch[0], str):
            choices.append((0, ch[1], ch[0]))
        else:
            ctx.fail(f'choice {ch!r} is neither [control, code], [text, code] nor "number"')
        if not isinstance(choices[-1][1], int) or choices[-1][1] < 0:
            ctx.fail(f'choice {ch!r} has no code')
    if pattern in RADIO_PATTERNS and (not choices or any(c[0] == 0 for c in choices)):
        ctx.fail(f'{pattern} needs its radios as [control, code] choices')
    if pattern in NUMBER_LIST_PATTERNS and any(c[2] is None or not c[2].isdigit() for c in choices):
        ctx.fail(f'{pattern} needs number entries')
    if pattern == 'AntiFlickerGroup' and len(choices) != 4:
        ctx.fail('AntiFlickerGroup needs the Off, Auto, first and second frequency codes')

    rng = f.get('range')
    if rng is None and pattern == 'ValueTrackbar' and controls:
        rng = ctx.kinds[controls[0]].get('range')
    if pattern in ('ValueTrackbar', 'CheckedEdit') and rng is None:
        ctx.fail(f'{pattern} needs a range')
    rng = rng or [0, 0]
    if len(rng) != 2 or rng[0] > rng[1]:
        ctx.fail(f'range {rng} is empty')

    selection = f.get('selection', [0, 0])
    if 'selection' in f and (pattern != 'ValueTrackbar' or len(selection) != 2 or not 0 <= selection[0] <= selection[1]
                             or selection[1] == 0):
        ctx.fail(f'selection {selection} is not the range of a ValueTrackbar')

    flags = f.get('flags', [])
    for name in flags:
        if name not in ctx.flags:
            ctx.fail(f'unknown flag {name!r}')
    flip = f.get('flip', [0, 0, 0, 0])
    if pattern == 'FlipPair' and 'flip' not in f:
        ctx.fail('FlipPair needs its four flip codes')
    if len(flip) != 4:
        ctx.fail('flip takes four codes: none, horizontal, vertical, both')

    mode3 = [ctx.control(c, None, 'disable_on_mode3 control') for c in f.get('disable_on_mode3', [])]
    mode3 += [ctx.control(c, None, 'enables control') for c in f.get('enables', [])]
    behaviour = f.get('behaviour') or (f'kPattern{pattern}' if own_file else None)
    if pattern == 'Custom' and not behaviour:
        ctx.fail('Custom needs a behaviour')
    if f.get('reader') and not f.get('get'):
        ctx.fail('reader needs the get export it reads')
    for name in (behaviour, f.get('firmware'), f.get('reader')):
        if name is not None and not IDENT.fullmatch(name):
            ctx.fail(f'{name!r} is not a C++ name')
    owned = [c for c in controls if c] + [c[0] for c in choices if c[0]]
    return {
        'pattern': pattern, 'set': ctx.export(f.get('set')), 'get': ctx.export(f.get('get')),
        'controls': controls, 'choices': choices, 'range': rng, 'flags': flags, 'flip': flip,
        'zero': int(f.get('zero_reads_as', 0)), 'initial': int(f.get('initial', 0)),
        'notice': f.get('notice'), 'mode3': mode3, 'firmware': f.get('firmware'), 'behaviour': behaviour,
        'owned': owned, 'reader': f.get('reader'), 'selection': selection,
    }


def model_tables(path, dialog, exports, engine):
    """{model: (rows, status label, disabled at start)} of one dialog file."""
    patterns, custom_index, flags = engine
    with open(path, encoding='utf-8') as f:
        text = f.read()
    name = os.path.basename(path)
    procs = dialog.get('procedure')
    if not dialog.get('features') or not procs or dialog.get('handwritten'):
        return {}
    procs = [procs] if isinstance(procs, str) else procs
    lines = feature_lines(text)
    result = {}
    for proc in procs:
        model = model_of(proc)
        ctx = Context(f'{name}:{key_line(text, "status_label")}', model, dialog, exports, patterns, custom_index, flags)
        status = ctx.pick(dialog.get('status_label', 0))
        if status:
            ctx.control(status, ('label',), 'status label')
        ctx.where = f'{name}:{key_line(text, "disabled_at_start")}'
        disabled = [ctx.control(c) for c in ctx.pick(dialog.get('disabled_at_start', []))]
        options = {}
        for key in ('init_sets_focus', 'status_colour'):
            ctx.where = f'{name}:{key_line(text, key)}'
            options[key] = ctx.pick(dialog.get(key, True))
            if not isinstance(options[key], bool):
                ctx.fail(f'{key} is true or false')
        rows, owner = [], {}
        for raw, line in zip(dialog['features'], lines):
            ctx.where = f'{name}:{line}'
            models = raw.get('models')
            if models is not None and model not in models:
                continue
            row = build_row(ctx, raw)
            for cid in row['owned']:
                if cid in owner:
                    ctx.fail(f'control {cid} belongs to the features of lines {owner[cid]} and {line}')
                owner[cid] = line
            rows.append(row)
        result[model] = (rows, status, disabled, options)
    return result


def cpp_row(model, index, row):
    fn = lambda n: f'AdaptSet<{n}>' if n else 'nullptr'
    gn = lambda n: row['reader'] or (f'AdaptGet<{n}>' if n else 'nullptr')
    name = lambda n: wide(n) if n else 'nullptr'
    controls = ', '.join(str(c) for c in row['controls']) or '0'
    choices = f'kChoices{model}{index}' if row['choices'] else 'nullptr'
    flags = ' | '.join(f'k{x}' for x in row['flags']) or '0'
    mode3 = f'kMode3{model}{index}' if row['mode3'] else 'nullptr'
    return (f'    {{Pattern::{row["pattern"]}, {name(row["set"])}, {name(row["get"])}, {fn(row["set"])}, '
            f'{gn(row["get"])}, {{{controls}}}, {choices}, {len(row["choices"])}, {row["range"][0]}u, '
            f'{row["range"][1]}u, {flags}, {{{", ".join(str(x) for x in row["flip"])}}}, {row["zero"]}u, '
            f'{row["initial"]}u, {name(row["notice"])}, {mode3}, {len(row["mode3"])}, '
            f'{row["firmware"] or "nullptr"}, {"&" + row["behaviour"] if row["behaviour"] else "nullptr"}, '
            f'{row["selection"][0]}u, {row["selection"][1]}u}},')


def render(tables):
    out = ['// Generated by generate_resources.py from app/resources/dialogs: do not edit.',
           '// Included by model_features.cpp inside namespace xudialogs, after hidctl.h, xuctl.h and',
           '// adapters.h: the feature rows of every model dialog that has a "features" list.', '']
    behaviours = sorted({r['behaviour'] for rows, *_ in tables.values() for r in rows if r['behaviour']})
    firmware = sorted({r['firmware'] for rows, *_ in tables.values() for r in rows if r['firmware']})
    readers = sorted({r['reader'] for rows, *_ in tables.values() for r in rows if r['reader']})
    out += [f'extern const FeatureBehaviour {b};' for b in behaviours]
    out += [f'void {f}(HWND dialog);' for f in firmware]
    out += [f'int {r}(uint32_t* out);' for r in readers]
    out.append('')
    for model in sorted(tables):
        rows, status, disabled, _ = tables[model]
        for i, row in enumerate(rows):
            if row['choices']:
                items = ', '.join(f'{{{c}, {code}u, {wide(t) if t is not None else "nullptr"}}}'
                                  for c, code, t in row['choices'])
                out.append(f'const Choice kChoices{model}{i}[] = {{{items}}};')
            if row['mode3']:
                out.append(f'const int kMode3{model}{i}[] = {{{", ".join(map(str, row["mode3"]))}}};')
        if disabled:
            out.append(f'const int kDisabledAtStart{model}[] = {{{", ".join(map(str, disabled))}}};')
        out.append(f'const FeatureSpec kFeatures{model}[] = {{')
        out += [cpp_row(model, i, r) for i, r in enumerate(rows)]
        out.append('};')
        out.append('')
    out.append('// ModelFeatures: rows, count, status label, controls disabled at start and their count,')
    out.append('// whether WM_INITDIALOG lets the system set the focus, whether the status label is coloured.')
    out.append('const ModelFeatureTable kModelFeatureTables[] = {')
    for model in sorted(tables):
        rows, status, disabled, options = tables[model]
        dis = f'kDisabledAtStart{model}' if disabled else 'nullptr'
        focus = 'true' if options['init_sets_focus'] else 'false'
        colour = 'true' if options['status_colour'] else 'false'
        out.append(f'    {{ModelDialog::{model}, {{kFeatures{model}, {len(rows)}, {status}, {dis}, {len(disabled)}, '
                   f'{focus}, {colour}}}}},')
    out.append('    {ModelDialog::Count, {}},  // ends the table')
    out.append('};')
    return '\n'.join(out) + '\n'


def write_features(path, data_dir, dialogs, export_headers, engine_header):
    """Checks every dialog's features and writes model_features.inc; FeatureError on a bad one."""
    exports = read_exports(export_headers)
    engine = read_engine(engine_header)
    tables = {}
    for d in dialogs:
        tables.update(model_tables(os.path.join(data_dir, d['name'] + '.json'), d, exports, engine))
    text = render(tables)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)

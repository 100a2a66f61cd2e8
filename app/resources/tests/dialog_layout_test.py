#!/usr/bin/env python3
"""The dialog layout: each group box is drawn around the controls the frames file gives it
(groups inside groups too), the template keeps the table's control order, and a frames entry
that names no control, or one control twice, stops the generator; and the radio-group rule."""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import generate_resources as gr  # noqa: E402

DATA = os.path.join(HERE, '..', 'dialogs')
GENERATOR = os.path.join(HERE, '..', 'generate_resources.py')


def rect(p):
    _, x, y, w, h = p
    return x, y, x + w, y + h


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class FramedLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dialogs, _, _, cls.frames = gr.load(DATA)

    def test_framed_controls_lie_inside_their_group_and_apart(self):
        checked = 0
        for d in self.dialogs:
            if d['name'] not in self.frames:
                continue
            placed, width, height = gr.layout(d, self.frames)
            where = {id(p[0]): rect(p) for p in placed}
            for group_ref, refs in self.frames[d['name']].items():
                group = gr.resolve(d, group_ref, 'test')
                members = [gr.resolve(d, r, 'test') for r in refs]
                for c in members:
                    self.assertTrue(inside(where[id(c)], where[id(group)]),
                                    f"{d['name']}: {c.get('symbol')} outside {group_ref}")
                    checked += 1
                for i, a in enumerate(members):
                    for b in members[i + 1:]:
                        self.assertFalse(overlap(where[id(a)], where[id(b)]),
                                         f"{d['name']}: {a.get('symbol')} overlaps {b.get('symbol')}")
            for p in placed:
                r = rect(p)
                self.assertTrue(r[2] <= width and r[3] <= height, f"{d['name']}: {p[0].get('symbol')} off the dialog")
        self.assertGreater(checked, 500)

    def test_template_keeps_the_table_order(self):
        for d in self.dialogs:
            placed, _, _ = gr.layout(d, self.frames)
            self.assertEqual([id(p[0]) for p in placed], [id(c) for c in d['controls']], d['name'])


class FramesErrorsTest(unittest.TestCase):
    CONTROLS = [
        {"id": 10, "symbol": "IDC_G", "kind": "group", "text": "Mode"},
        {"id": 11, "symbol": "IDC_A", "kind": "radio", "text": "On", "group_start": True},
        {"id": 12, "symbol": "IDC_B", "kind": "radio", "text": "Off"},
        {"id": 13, "symbol": "IDC_H", "kind": "group", "text": "Other"},
    ]

    def run_generator(self, frames):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, 'data')
            os.makedirs(data)
            dialog = {"resource": 500, "symbol": "IDD_TEST", "caption": "Extension Unit", "camera_types": [99],
                      "procedure": "ExtensionUnitProcTest", "controls": self.CONTROLS,
                      "radio_settings": {"mode": [11, 12]}}
            with open(os.path.join(data, 'test.json'), 'w') as f:
                json.dump(dialog, f)
            with open(os.path.join(data, 'frames.json'), 'w') as f:
                json.dump({"test": frames}, f)
            proc = subprocess.run([sys.executable, GENERATOR, '--data', data, '--out', os.path.join(tmp, 'out')],
                                  capture_output=True, text=True)
            rc = ''
            if proc.returncode == 0:
                with open(os.path.join(tmp, 'out', 'xudialogs.rc')) as f:
                    rc = f.read()
            return proc, rc

    def test_a_good_entry_frames_by_symbol_and_by_text(self):
        proc, rc = self.run_generator({"Other": ["IDC_A", "Off"]})
        self.assertEqual(proc.returncode, 0, proc.stderr)
        ids = [int(m) for m in re.findall(r'CONTROL "[^"]*", (\d+),', rc)]
        self.assertEqual(ids, [10, 11, 12, 13])

    def test_bad_entries_stop_the_generator(self):
        for frames, message in [({"IDC_G": ["IDC_Z"]}, "'IDC_Z' names 0 controls"),
                                ({"IDC_A": ["IDC_B"]}, "'IDC_A' is not a group box"),
                                ({"IDC_G": ["IDC_A"], "IDC_H": ["IDC_A"]}, "'IDC_A' is framed twice")]:
            proc, _ = self.run_generator(frames)
            self.assertNotEqual(proc.returncode, 0)
            self.assertIn('dialogs/frames.json', proc.stderr)
            self.assertIn(message, proc.stderr)


class RadioGroupsTest(unittest.TestCase):
    """An auto radio clears the other radios of its group (from one group start to the next), so
    each group must hold the radios of one setting and each setting's radios one group."""
    SCENE = [{"id": 20, "symbol": "IDC_N", "kind": "radio", "text": "Normal", "group_start": True},
             {"id": 21, "symbol": "IDC_D", "kind": "radio", "text": "Document"}]
    FULL = {"id": 22, "symbol": "IDC_F", "kind": "radio", "text": "Full"}
    MANUAL = {"id": 23, "symbol": "IDC_M", "kind": "radio", "text": "Manual"}
    SETTINGS = {"scene": [20, 21], "region": [22, 23]}

    def run_generator(self, controls, **extra):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, 'data')
            os.makedirs(data)
            dialog = {"resource": 501, "symbol": "IDD_RADIOS", "caption": "Extension Unit", "camera_types": [99],
                      "procedure": "ExtensionUnitProcRadios", "controls": controls, "radio_settings": self.SETTINGS}
            dialog.update(extra)
            with open(os.path.join(data, 'radios.json'), 'w') as f:
                f.write('{\n' + ',\n'.join(f' {json.dumps(k)}: {json.dumps(v)}' for k, v in dialog.items()
                                            if k != 'controls') +
                        ',\n "controls": [\n' + ',\n'.join('  ' + json.dumps(c) for c in controls) + '\n ]\n}\n')
            return subprocess.run([sys.executable, GENERATOR, '--data', data, '--out', os.path.join(tmp, 'out')],
                                  capture_output=True, text=True)

    def test_one_group_per_setting_passes(self):
        proc = self.run_generator(self.SCENE + [dict(self.FULL, group_start=True), self.MANUAL])
        self.assertEqual(proc.returncode, 0, proc.stderr)

    def test_a_group_over_two_settings_stops_the_generator_at_its_line(self):
        proc = self.run_generator(self.SCENE + [self.FULL, dict(self.MANUAL)])
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn('radios.json:', proc.stderr)
        self.assertIn('spans the settings', proc.stderr)

    def test_a_setting_over_two_groups_stops_the_generator(self):
        proc = self.run_generator(self.SCENE + [dict(self.FULL, group_start=True), dict(self.MANUAL, group_start=True)])
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn('lie in the groups', proc.stderr)

    def test_groups_kept_as_the_design_marks_them_pass_and_must_exist(self):
        controls = self.SCENE + [self.FULL, self.MANUAL]
        proc = self.run_generator(controls, radio_groups_as_marked=[[20, 21, 22, 23]])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        proc = self.run_generator(controls, radio_groups_as_marked=[[20, 21]])
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn('is no radio group of the template', proc.stderr)

    def test_every_radio_needs_a_setting(self):
        proc = self.run_generator(self.SCENE + [dict(self.FULL, group_start=True), self.MANUAL],
                                  radio_settings={"scene": [20, 21], "region": [22]})
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn('radio 23 belongs to no setting', proc.stderr)


if __name__ == '__main__':
    unittest.main()

#!/usr/bin/env python3
"""The features generator on a small dialog file: a good table is written, and each kind of bad
feature stops the generator with the file and line of that feature."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, '..', 'generate_resources.py')
ENGINE = os.path.join(HERE, '..', '..', 'xudialogs', 'include', 'xudialogs', 'engine.h')

HEADER = """int HIDCTL_CALL GetSceneModeTest(unsigned char* value);
int HIDCTL_CALL SetSceneModeTest(int value);
int HIDCTL_CALL SetQFactorTest(int value);
int HIDCTL_CALL RestoreDefaultTest(void);
"""

CONTROLS = [
    {"id": 10, "symbol": "IDC_A", "kind": "radio", "text": "Normal", "group_start": True},
    {"id": 11, "symbol": "IDC_B", "kind": "radio", "text": "Document"},
    {"id": 12, "symbol": "IDC_C", "kind": "trackbar", "range": [10, 96]},
    {"id": 13, "symbol": "IDC_D", "kind": "label"},
    {"id": 14, "symbol": "IDC_E", "kind": "button", "text": "Default"},
]

GOOD = [
    {"pattern": "RadioChoice", "set": "SetSceneMode{model}", "get": "GetSceneMode{model}", "choices": [[10, 1], [11, 12]]},
    {"pattern": "ValueTrackbar", "set": {"Test": "SetQFactorTest"}, "controls": [12, 13]},
    {"pattern": "RestoreButton", "set": "RestoreDefault{model}", "controls": [14], "flags": ["ResetOnRestore"]},
]


def run(features, status=None, options=None):
    with tempfile.TemporaryDirectory() as tmp:
        data, out = os.path.join(tmp, 'data'), os.path.join(tmp, 'out')
        os.makedirs(data)
        header = os.path.join(tmp, 'hidctl.h')
        with open(header, 'w') as f:
            f.write(HEADER)
        dialog = {"resource": 500, "symbol": "IDD_TEST", "caption": "Extension Unit", "camera_types": [99],
                  "procedure": "ExtensionUnitProcTest", "controls": CONTROLS}
        if status:
            dialog["status_label"] = status
        if not any(isinstance(f.get('choices'), list) and [10, 1] in f['choices'] for f in features):
            dialog["radio_settings"] = {"scene": [10, 11]}   # radios no feature of the case owns
        dialog.update(options or {})
        lines = json.dumps(dialog, indent=1)[:-2] + ',\n "features": [\n'
        lines += ',\n'.join('  ' + json.dumps(f) for f in features) + '\n ]\n}\n'
        with open(os.path.join(data, 'test.json'), 'w') as f:
            f.write(lines)
        first_feature = [l.rstrip(',') for l in lines.split('\n')].index('  ' + json.dumps(features[0])) + 1
        proc = subprocess.run([sys.executable, GENERATOR, '--data', data, '--out', out, '--exports', header,
                               '--engine', ENGINE], capture_output=True, text=True)
        table = ''
        if proc.returncode == 0:
            with open(os.path.join(out, 'model_features.inc')) as f:
                table = f.read()
        return proc, table, first_feature


class FeaturesGeneratorTest(unittest.TestCase):
    def test_good_table_names_the_exports_through_adapters(self):
        proc, table, _ = run(GOOD, status=13)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn('AdaptSet<SetSceneModeTest>, AdaptGet<GetSceneModeTest>', table)
        self.assertIn('{10, 1u, nullptr}, {11, 12u, nullptr}', table)
        self.assertIn('{12, 13}, nullptr, 0, 10u, 96u', table)   # the trackbar's own range
        self.assertIn('kResetOnRestore', table)
        self.assertIn('{ModelDialog::Test, {kFeaturesTest, 3, 13, nullptr, 0, true, true, false}}', table)

    def test_dialog_options_selection_and_export_names(self):
        trackbar = {"pattern": "ValueTrackbar", "set": "SetQFactor{model}", "controls": [12, 13], "selection": [1, 20]}
        proc, table, _ = run([trackbar], status=13,
                             options={"init_sets_focus": False, "status_colour": False,
                                      "export_model": {"Test": "Test", "Other": "X"}})
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn('AdaptSet<SetQFactorTest>', table)
        self.assertIn('nullptr, nullptr, 1u, 20u}', table)
        self.assertIn('{ModelDialog::Test, {kFeaturesTest, 1, 13, nullptr, 0, false, false, false}}', table)
        proc, _, _ = run([trackbar], options={"export_model": {"Test": "Tset"}})
        self.assertIn('SetQFactorTset is declared in neither', proc.stderr)
        proc, _, _ = run([dict(trackbar, selection=[20, 1])])
        self.assertIn('is not the range of a ValueTrackbar', proc.stderr)

    def test_own_reader_and_no_initial_focus(self):
        features = [dict(GOOD[0], reader="ReadSceneModeTest")] + GOOD[1:]
        proc, table, _ = run(features, options={"init_sets_focus": False})
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn('int ReadSceneModeTest(uint32_t* out);', table)
        self.assertIn('AdaptSet<SetSceneModeTest>, ReadSceneModeTest,', table)
        self.assertIn('{ModelDialog::Test, {kFeaturesTest, 3, 0, nullptr, 0, false, true, false}}', table)
        proc, _, _ = run([{"pattern": "RestoreButton", "controls": [14], "reader": "ReadSceneModeTest"}])
        self.assertIn('reader needs the get export', proc.stderr)

    def test_dialog_that_leaves_wm_close_to_the_system(self):
        proc, table, _ = run(GOOD, options={"handles_close": False})
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn('{ModelDialog::Test, {kFeaturesTest, 3, 0, nullptr, 0, true, true, true}}', table)
        proc, table, _ = run(GOOD, options={"handles_close": False, "init_sets_focus": False})
        self.assertIn('{ModelDialog::Test, {kFeaturesTest, 3, 0, nullptr, 0, false, true, true}}', table)
        proc, _, _ = run(GOOD, options={"handles_close": "no"})
        self.assertIn('handles_close is true or false', proc.stderr)

    def test_bad_features_fail_with_file_and_line(self):
        bad = {
            'declared in neither': {"pattern": "RadioChoice", "set": "SetSceneModeTset", "choices": [[10, 1]]},
            'not in the template': {"pattern": "ValueTrackbar", "set": "SetQFactorTest", "controls": [99, 13]},
            'is a radio': {"pattern": "ValueTrackbar", "set": "SetQFactorTest", "controls": [10, 13]},
            'unknown pattern': {"pattern": "Slider", "controls": [12]},
            'unknown flag': {"pattern": "RestoreButton", "controls": [14], "flags": ["Reset"]},
            'unknown keys': {"pattern": "RestoreButton", "controls": [14], "control": 14},
            'belongs to': {"pattern": "RadioChoice", "set": "SetSceneModeTest", "choices": [[10, 1], [11, 2]]},
            'no value for this model': {"pattern": "RestoreButton", "set": {"Other": "RestoreDefaultTest"},
                                        "controls": [14]},
        }
        for message, feature in bad.items():
            with self.subTest(message):
                proc, _, line = run([feature] + GOOD)
                self.assertNotEqual(proc.returncode, 0)
                self.assertIn(message, proc.stderr)
                where = f'test.json:{line if message != "belongs to" else line + 1}:'
                self.assertIn(where, proc.stderr)


if __name__ == '__main__':
    unittest.main()

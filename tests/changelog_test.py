#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""packaging/changelog.py: what a release's notes, Debian's changelog and the
software centres' release list take from CHANGELOG.md.

    changelog_test.py path/to/packaging/changelog.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', 'packaging', 'changelog.py')

CHANGELOG = """# Changelog

Some words before the first release.

## [Unreleased]

- Not yet released: in nothing.

## [1.1.0] - 2027-03-01

### Fixed

- The `kalorix --help` text, with a [link](https://example.org)
  that runs over two lines.

## [1.0.0] - 2027-01-05

The first release.

### Added

- Rods.
"""


def run(*args, text=CHANGELOG):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, 'CHANGELOG.md')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, args[0], path, *args[1:]],
                           capture_output=True, text=True)
        return r.returncode, r.stdout, r.stderr


class Changelog(unittest.TestCase):
    def test_dates(self):
        for version, date in (('1.1.0', '2027-03-01'), ('1.0.0', '2027-01-05')):
            self.assertEqual(run('date', version), (0, date + '\n', ''))

    def test_notes_are_the_versions_section_alone(self):
        code, out, _ = run('notes', '1.0.0')
        self.assertEqual(code, 0)
        self.assertEqual(out, '# kalorix 1.0.0 (2027-01-05)\n\nThe first release.\n\n### Added\n\n- Rods.\n')

    def test_debian_changelog_newest_first_in_debians_form(self):
        code, out, _ = run('debian', 'A B <a@b.example>')
        self.assertEqual(code, 0)
        self.assertEqual(out, (
            'kalorix (1.1.0-1) unstable; urgency=medium\n'
            '\n'
            '  * The kalorix --help text, with a link that runs over two lines.\n'
            '\n'
            ' -- A B <a@b.example>  Mon, 01 Mar 2027 00:00:00 +0000\n'
            '\n'
            'kalorix (1.0.0-1) unstable; urgency=medium\n'
            '\n'
            '  * Rods.\n'
            '\n'
            ' -- A B <a@b.example>  Tue, 05 Jan 2027 00:00:00 +0000\n'
            '\n'))

    def test_appstream_releases(self):
        self.assertEqual(run('appstream'), (0, (
            '<releases>\n'
            '    <release version="1.1.0" date="2027-03-01"/>\n'
            '    <release version="1.0.0" date="2027-01-05"/>\n'
            '  </releases>\n'), ''))

    def test_refused(self):
        # A version the changelog does not have, and a release without its date.
        for args, text, says in (
                (('date', '2.0.0'), CHANGELOG, 'no dated section for version 2.0.0'),
                (('notes', '2.0.0'), CHANGELOG, 'no dated section for version 2.0.0'),
                (('debian', 'A <a@b.example>'), CHANGELOG.replace('[1.0.0] - 2027-01-05', '[1.0.0]'),
                 'the section of 1.0.0 has no date')):
            with self.subTest(args=args):
                code, out, err = run(*args, text=text)
                self.assertNotEqual(code, 0)
                self.assertEqual(out, '')
                self.assertIn(says, err)


if __name__ == '__main__':
    unittest.main()

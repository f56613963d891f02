#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""CHANGELOG.md, the one list of releases, in the forms others read.

    changelog.py date CHANGELOG.md VERSION          the release's date (YYYY-MM-DD)
    changelog.py notes CHANGELOG.md VERSION         its section, as release notes
    changelog.py debian CHANGELOG.md MAINTAINER     Debian's changelog: revision 1 of every release
    changelog.py appstream CHANGELOG.md             AppStream's <release> elements

A version without a dated section is an error: a release is made only of
what its changelog says.
"""
import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import quoteattr

HEADING = re.compile(r'^## \[(?P<version>[^\]]+)\](?: - (?P<date>\d{4}-\d{2}-\d{2}))?\s*$')


def releases(path):
    """[(version, date, body lines)], newest first; Unreleased left out."""
    found = []
    current = None
    with open(path, encoding='utf-8') as f:
        for line in f.read().splitlines():
            m = HEADING.match(line)
            if m:
                current = None
                if m['version'] != 'Unreleased':
                    if not m['date']:
                        sys.exit(f'{path}: the section of {m["version"]} has no date')
                    current = (m['version'], m['date'], [])
                    found.append(current)
            elif line.startswith('## '):
                current = None
            elif current is not None:
                current[2].append(line)
    for _, _, body in found:
        while body and not body[-1].strip():
            body.pop()
        while body and not body[0].strip():
            body.pop(0)
    return found


def release(path, version):
    for r in releases(path):
        if r[0] == version:
            return r
    sys.exit(f'{path} has no dated section for version {version}')


def plain(text):
    """Markdown's inline marks left out, for plain-text readers."""
    text = re.sub(r'\[([^\]]*)\]\([^)]*\)', r'\1', text)
    return text.replace('`', '')


def debian(path, maintainer):
    out = []
    for version, date, body in releases(path):
        out.append(f'kalorix ({version}-1) unstable; urgency=medium\n\n')
        # Each list item of the section, wrapped as dch does.
        items = []
        for line in body:
            if line.startswith('- '):
                items.append(line[2:])
            elif line.startswith('  ') and items:
                items[-1] += ' ' + line.strip()
        if not items:
            items = [f'Release {version}.']
        for item in items:
            out.append(textwrap.fill(plain(item), width=78, initial_indent='  * ',
                                     subsequent_indent='    ') + '\n')
        when = datetime.datetime.strptime(date, '%Y-%m-%d').replace(tzinfo=datetime.timezone.utc)
        out.append(f'\n -- {maintainer}  {when.strftime("%a, %d %b %Y %H:%M:%S +0000")}\n\n')
    sys.stdout.write(''.join(out))


def appstream():
    lines = ['<releases>']
    for version, date, _ in releases(sys.argv[2]):
        lines.append(f'    <release version={quoteattr(version)} date={quoteattr(date)}/>')
    lines.append('  </releases>')
    sys.stdout.write('\n'.join(lines) + '\n')


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ''
    if what == 'date' and len(sys.argv) == 4:
        print(release(sys.argv[2], sys.argv[3])[1])
    elif what == 'notes' and len(sys.argv) == 4:
        version, date, body = release(sys.argv[2], sys.argv[3])
        sys.stdout.write(f'# kalorix {version} ({date})\n\n' + '\n'.join(body) + '\n')
    elif what == 'debian' and len(sys.argv) == 4:
        debian(sys.argv[2], sys.argv[3])
    elif what == 'appstream' and len(sys.argv) == 3:
        appstream()
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()

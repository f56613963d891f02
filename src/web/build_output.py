# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The build scripts' way of writing a text output."""
import os


def write_if_changed(out, text):
    """Writes `text` to `out` unless it holds that already, so that what
    depends on it is not made again; through a temporary file, so that an
    interrupted build leaves no half file."""
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)

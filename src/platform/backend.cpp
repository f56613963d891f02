// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend.h"

#include <cstdio>
#include <cstdlib>

namespace kalorix {

namespace {
// Keeps one process-wide backend pointer, null until SetBackend fills it; Backend() prints to
// stderr and aborts on null, so SetBackend has to come first.
TBackend *&Current()
{
    static TBackend *backend = nullptr;
    return backend;
}
} // namespace

void SetBackend(TBackend *backend)
{
    Current() = backend;
}

TBackend &Backend()
{
    if (!Current()) {
        std::fputs("kalorix: no platform backend set\n", stderr);
        std::abort();
    }
    return *Current();
}

} // namespace kalorix

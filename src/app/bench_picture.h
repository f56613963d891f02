// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of the bench for a pupil's report: every shown item, scrolled
// away or not, on the white bench trimmed to what they cover plus a margin,
// each of the program's pixels a square of the zoom's size. Made here once,
// so that both programs give the same pixels; each only encodes it as PNG.

#include "platform/i18n.h"
#include "platform/image.h"
#include "platform/types.h"

namespace kalorix {

class TScrollBox;

namespace BenchPicture {

constexpr const char *Command = N_("Εικόνα πάγκου…");
// The file's name the save dialog and the download suggest.
constexpr const char *FileName = N_("πάγκος.png");
constexpr const char *NotSaved = N_("Η εικόνα του πάγκου δεν αποθηκεύτηκε: ");
// White around the items, in the program's pixels.
constexpr int Margin = 8;
// The biggest picture made at a zoom above 1, in pixels a side and in all
// (128 MB of pixels; a page's memory and a browser's canvas allow no more
// with ease): past either the zoom is lowered.
constexpr int MaxSide = 16384;
constexpr long long MaxPixels = 1LL << 25;

// The bench's part the picture shows, in content coordinates: the shown
// items' union widened by the margin, never left of or above the bench's
// origin; the margin alone round the origin when nothing is shown.
TRect Area(TScrollBox &box);
// The picture at that zoom (1 or more), lowered while it would pass MaxSide
// or MaxPixels. No focus or drag frame is in it, nor anything but the items.
TImage Make(TScrollBox &box, int zoom);

} // namespace BenchPicture
} // namespace kalorix

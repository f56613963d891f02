#pragma once
// Integer rectangles and the point-in-rectangle rule, free of any toolkit so
// that the rules of the experiment can use them.

namespace kalorix {

// A rectangle given by its edges; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    friend constexpr bool operator==(const TRect &, const TRect &) = default;
};

// The point-in-rectangle rule: Left <= x < Right and Top <= y < Bottom.
constexpr bool PtInRect(const TRect &r, int x, int y)
{
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

} // namespace kalorix

// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_document.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "lesson_clock.h"
#include "platform/i18n.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>


namespace kalorix {

// A bench the user moved as far as moves go still reads back, its linked
// items within the last kilobyte of pixels.
static_assert(BenchItem::Reach + 1024 <= BenchFormat::MaxPlace);

namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;
using Kind = TSavedItem::Kind;
using Watch = TSavedItem::Watch;

// Stopwatch times are fractions of a day, timers count milliseconds: 0.5 days are 43200000 ms.
constexpr double MsPerDay = 86400000.0;

// Used both ways: ItemJson takes the kind as index, ReadItem turns the place found here back into
// a kind. The order must therefore be that of TSavedItem::Kind.
const char *const ClassNames[] = {"bin", "paper", "rod", "burner", "stopwatch", "ruler", "label"};
// Rods and labels share these words. The index is cast to Material for a rod and to LabelKind for
// a label, so both must number the materials in this order.
const char *const Materials[] = {"copper", "iron", "glass", "aluminium", "graphite", "zinc"};
// The index is the Watch value, for writing and for reading.
const char *const WatchStates[] = {"ready", "running", "stopped"};

// ---- texts --------------------------------------------------------------

std::string Num(std::int64_t n)
{
    return std::to_string(n);
}

// Why a text is refused; thrown inside the reader only.
struct Refusal {
    std::string Message;
};

// Does not return, so the code after a failed check may rely on what was checked. ReadBench
// catches the Refusal and makes it the result's message.
[[noreturn]] void Refuse(std::string message)
{
    throw Refusal{std::move(message)};
}

// A text from the document as a message shows it: control characters as
// JSON writes them (a NUL would end the page's text), at most MaxShown
// bytes cut at a whole character, so that no document makes a message long.
std::string Shown(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::string piece(1, text[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            piece = std::string("\\u00") + digits[c >> 4] + digits[c & 0xf];
        } else if (c >= 0x80) {
            // Gathers the bytes of one character: continuation bytes have 10 as their top bits. i
            // is then left on the last of them, since the loop steps on by one.
            std::size_t end = i + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            piece = std::string(text.substr(i, end - i));
            i = end - 1;
        }
        // A piece is added whole or not at all, so neither a character nor an escape is cut. The
        // ellipsis comes on top of the MaxShown bytes.
        if (out.size() + piece.size() > BenchFormat::MaxShown)
            return out + "…";
        out += piece;
    }
    return out;
}

// ---- temperatures as their 80 bits ----------------------------------------

std::string Hex(X87Image image)
{
    // Four digits of sign and exponent, then sixteen of the significand, highest first, the same
    // on a machine of either byte order. 20.0 is 1.25 times 2^4, so its exponent is 0x3fff + 4 and
    // the text is 4003a000000000000000.
    static const char digits[] = "0123456789abcdef";
    std::string out(20, '0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = digits[(image.SignExponent >> (12 - 4 * i)) & 0xf];
    for (int i = 0; i < 16; ++i)
        out[static_cast<std::size_t>(4 + i)] = digits[(image.Significand >> (60 - 4 * i)) & 0xf];
    return out;
}

// Takes exactly twenty digits, in small or capital letters. The image is written only when all of
// them are good, so a failed call leaves it as it was.
bool FromHex(const std::string &text, X87Image &image)
{
    if (text.size() != 20)
        return false;
    std::uint64_t high = 0, low = 0;
    for (std::size_t i = 0; i < 20; ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // The first four digits fill just the 16 bits of sign and exponent, so the cast below
        // loses nothing; the other sixteen fill the significand.
        if (i < 4)
            high = high << 4 | static_cast<std::uint64_t>(d);
        else
            low = low << 4 | static_cast<std::uint64_t>(d);
    }
    image.SignExponent = static_cast<std::uint16_t>(high);
    image.Significand = low;
    return true;
}

// Only for images that ValidTemperature passed: finite and normal.
template <class T>
T FromImageAs(X87Image image)
{
    // Chosen when compiling, by the type the model calculates with: the software type builds
    // itself from the image, the hardware type gets its bytes copied.
    if constexpr (std::is_same_v<T, SoftExtended>) {
        return SoftExtended::FromImage(image);
    } else {
        T v{}; // the x87 unit's own: its bytes are the image
        std::memcpy(&v, &image.Significand, 8);
        // In memory the significand takes bytes 0 to 7 and sign with exponent bytes 8 and 9.
        // Whatever the type has beyond these ten is not part of the number.
        std::memcpy(reinterpret_cast<unsigned char *>(&v) + 8, &image.SignExponent, 2);
        return v;
    }
}

Extended FromImage(X87Image image)
{
    return FromImageAs<Extended>(image);
}

// Must pass before FromImage is used on an image from a document. The tests on the bits come first
// for the same reason: the last line already converts.
bool ValidTemperature(X87Image image)
{
    const int biased = image.SignExponent & 0x7fff;
    // Positive, normal (integer bit set), not an infinity or a NaN; then
    // within the model's range.
    if ((image.SignExponent & 0x8000) || biased == 0 || biased == 0x7fff || !(image.Significand >> 63))
        return false;
    // At most 2^MaxTemperatureLog2: below its exponent, or that power itself.
    const int top = 0x3fff + BenchFormat::MaxTemperatureLog2;
    // With the highest exponent allowed, the one significand that passes has just the integer bit
    // set, which is the power of two itself; any further bit would be above it.
    if (biased > top || (biased == top && image.Significand != std::uint64_t{1} << 63))
        return false;
    // 20.0 is the lowest temperature a document may hold, and Cold counts on that.
    return FromImage(image) >= FromDecimal<Extended>(KALORIX_DECIMAL(20.0));
}

// ---- writing --------------------------------------------------------------

std::int64_t ClockMs(TDateTime t)
{
    // Rounded, not cut off, because a whole number of milliseconds seldom is an exact fraction of
    // a day: 4999.9999 must give 5000.
    return std::llround(t * MsPerDay);
}

// The place in the given order, or -1 for a null pointer and for a control that is not in it. Link
// writes the -1 as null.
int IndexOf(const std::vector<TGraphicControl *> &items, const TGraphicControl *c)
{
    const auto it = std::find(items.begin(), items.end(), c);
    return c == nullptr || it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// No timer gives no value, which is written as null. A time is held between 0 and MaxTickMs, the
// range ItemReader::Tick accepts.
std::optional<std::int64_t> TickOf(const std::unique_ptr<TTimer> &timer)
{
    if (!timer)
        return std::nullopt;
    return std::clamp<std::int64_t>(timer->NextTickInMs(), 0, BenchFormat::MaxTickMs);
}

ordered Link(int index)
{
    return index < 0 ? ordered(nullptr) : ordered(index);
}

// The ordered JSON type keeps fields in the order they are set, so equal benches give equal texts.
// For each kind the fields written must be those FieldsOf lists: the reader refuses a missing one
// and an extra one alike.
ordered ItemJson(const TSavedItem &s)
{
    ordered o;
    o["class"] = ClassNames[static_cast<int>(s.Class)];
    o["left"] = s.Left;
    o["top"] = s.Top;
    o["home"] = {s.HomeLeft, s.HomeTop};
    // A function of its own so that the field stands where each kind calls it. It is written even
    // without a timer, because the reader wants the field to be there.
    auto tick = [&] { o["tick"] = s.Tick ? ordered(*s.Tick) : ordered(nullptr); };
    switch (s.Class) {
    case Kind::Bin:
        o["shown"] = s.Shown;
        break;
    case Kind::Paper:
        o["bars"] = s.Bars;
        break;
    case Kind::Rod: {
        o["material"] = Materials[s.Material];
        // Temperatures go out as hex texts and not as JSON numbers, which are read back as doubles
        // and would lose the low bits of the 64-bit significand.
        ordered temps = ordered::array();
        for (const X87Image &t : s.Temps)
            temps.push_back(Hex(t));
        o["temps"] = std::move(temps);
        o["reach"] = s.Reach;
        o["front"] = s.Front;
        o["heated"] = s.Heated;
        tick();
        o["paper"] = Link(s.Paper);
        o["slot"] = s.Slot;
        o["burner"] = Link(s.Burner);
        break;
    }
    case Kind::Burner:
        o["lit"] = s.Lit;
        o["frame"] = s.Frame;
        o["shown"] = s.Shown;
        tick();
        break;
    case Kind::Stopwatch:
        o["state"] = WatchStates[static_cast<int>(s.State)];
        o["elapsed"] = s.Elapsed;
        o["saved"] = s.Saved;
        o["sinceStart"] = s.SinceStart;
        tick();
        break;
    case Kind::Ruler:
        break;
    case Kind::Label:
        o["material"] = Materials[s.Material];
        break;
    }
    return o;
}

// ---- reading --------------------------------------------------------------

struct TooDeep {};
// Thrown out of the parser's callback and caught in ParseText. It is no json::exception, so the
// handlers for the library's own errors leave it alone.
struct TwiceKey {
    std::string Key;
};

// One message for two cases: an index outside the list, found while reading an item, and a link to
// the wrong kind, found by CheckBench.
[[noreturn]] void RefuseLink(const std::string &index, const char *field)
{
    Refuse(Say(N_("Αντικείμενο %1: το «%2» δείχνει σε αντικείμενο που δεν υπάρχει ή δεν είναι του σωστού είδους."),
               {index, field}));
}

const char *const CommonFields[] = {"class", "left", "top", "home"};

// The full list for one kind, used to find missing and extra fields. A field added to ItemJson or
// ReadItem must be added here too.
std::vector<std::string> FieldsOf(Kind k)
{
    std::vector<std::string> f(std::begin(CommonFields), std::end(CommonFields));
    auto add = [&](std::initializer_list<const char *> more) { f.insert(f.end(), more.begin(), more.end()); };
    switch (k) {
    case Kind::Bin: add({"shown"}); break;
    case Kind::Paper: add({"bars"}); break;
    case Kind::Rod: add({"material", "temps", "reach", "front", "heated", "tick", "paper", "slot", "burner"}); break;
    case Kind::Burner: add({"lit", "frame", "shown", "tick"}); break;
    case Kind::Stopwatch: add({"state", "elapsed", "saved", "sinceStart", "tick"}); break;
    case Kind::Ruler: break;
    case Kind::Label: add({"material"}); break;
    }
    return f;
}

// One item's fields, each read with its item's number in any refusal.
class ItemReader {
public:
    // Keeps a reference to the JSON object, so the reader must not outlive it. The number is kept
    // as text for the messages and counts from 0, as links do.
    ItemReader(const json &o, std::size_t index) : FObject(o), FIndex(Num(static_cast<std::int64_t>(index))) {}

    [[noreturn]] void Bad(const char *field) const
    {
        Refuse(Say(N_("Αντικείμενο %1: το πεδίο «%2» έχει λάθος τύπο ή τιμή εκτός ορίων."), {FIndex, field}));
    }

    // Exactly these fields: the first missing one, else the first extra.
    void Fields(const std::vector<std::string> &names) const
    {
        // Must run before the other methods: they use FObject[field] on a constant object, which
        // is undefined for a key that is not there.
        for (const std::string &n : names)
            if (!FObject.contains(n))
                Refuse(Say(N_("Αντικείμενο %1: λείπει το πεδίο «%2»."), {FIndex, n}));
        // The key can be any text the document holds, hence Shown; the missing names above come
        // from the program's own list.
        for (const auto &[key, value] : FObject.items())
            if (std::find(names.begin(), names.end(), key) == names.end())
                Refuse(Say(N_("Αντικείμενο %1: περιττό πεδίο «%2»."), {FIndex, Shown(key)}));
    }

    // Takes whole numbers only: 5.0 is a floating-point value and is refused. hi must not be
    // negative, since it is compared as unsigned.
    static bool IntOf(const json &v, std::int64_t lo, std::int64_t hi, std::int64_t &out)
    {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            // Compared before the cast: 18446744073709551615 would otherwise become -1 and could
            // pass a range that allows negative numbers.
            if (u > static_cast<std::uint64_t>(hi))
                return false;
            out = static_cast<std::int64_t>(u);
        } else if (v.is_number_integer()) {
            out = v.get<std::int64_t>();
        } else {
            return false;
        }
        return out >= lo && out <= hi;
    }

    std::int64_t Int(const json &v, const char *field, std::int64_t lo, std::int64_t hi) const
    {
        std::int64_t n = 0;
        if (!IntOf(v, lo, hi, n))
            Bad(field);
        return n;
    }
    // The limits are ints, so the checked value fits and the cast is exact.
    int Int(const char *field, int lo, int hi) const { return static_cast<int>(Int(FObject[field], field, lo, hi)); }

    bool Bool(const char *field) const
    {
        const json &v = FObject[field];
        if (!v.is_boolean())
            Bad(field);
        return v.get<bool>();
    }

    double Days(const char *field) const
    {
        const json &v = FObject[field];
        // Whole numbers are taken too, so a plain 0 will do for a time.
        if (!v.is_number())
            Bad(field);
        const double d = v.get<double>();
        // The test for a finite number comes along because comparisons with a NaN are false, and
        // it would slip through the other two.
        if (!std::isfinite(d) || d < 0 || d > BenchFormat::MaxDays)
            Bad(field);
        return d == 0 ? 0.0 : d; // -0 is read as 0, and written back so
    }

    // One of the words; its place among them.
    int Word(const char *field, const char *const *words, int count) const
    {
        const json &v = FObject[field];
        // A value of another type falls through to the same refusal as an unknown word.
        if (v.is_string())
            for (int i = 0; i < count; ++i)
                if (v.get_ref<const std::string &>() == words[i])
                    return i;
        Bad(field);
    }

    // An item's index, or -1 for null.
    int LinkField(const char *field, std::size_t items) const
    {
        const json &v = FObject[field];
        if (v.is_null())
            return -1;
        // Two different messages: something that is no whole number is a wrong type, while a
        // number outside the list points to an item that does not exist.
        if (!v.is_number_integer())
            Bad(field);
        std::int64_t n = 0;
        // Only the range is checked here. A link may point to an item further down that has not
        // been read yet, so its kind has to wait for CheckBench.
        if (!IntOf(v, 0, static_cast<std::int64_t>(items) - 1, n))
            WrongLink(field);
        return static_cast<int>(n);
    }

    [[noreturn]] void WrongLink(const char *field) const { RefuseLink(FIndex, field); }

    std::optional<std::int64_t> Tick() const
    {
        const json &v = FObject["tick"];
        if (v.is_null())
            return std::nullopt;
        // 0 is a valid value, a tick due at once, and differs from null, which means no timer.
        return Int(v, "tick", 0, BenchFormat::MaxTickMs);
    }

    std::pair<int, int> Pair(const char *field) const
    {
        const json &v = FObject[field];
        if (!v.is_array() || v.size() != 2)
            Bad(field);
        // Any int is let through so that the casts are exact; the tighter limit on places is the
        // job of Place.
        return {static_cast<int>(Int(v[0], field, INT32_MIN, INT32_MAX)),
                static_cast<int>(Int(v[1], field, INT32_MIN, INT32_MAX))};
    }

    void Place(int x, int y) const
    {
        // Widened first, because the absolute value of the smallest int does not fit in an int.
        if (std::abs(static_cast<std::int64_t>(x)) > BenchFormat::MaxPlace
            || std::abs(static_cast<std::int64_t>(y)) > BenchFormat::MaxPlace)
            Refuse(Say(N_("Αντικείμενο %1: η θέση (%2, %3) είναι πολύ έξω από τον πάγκο."), {FIndex, Num(x), Num(y)}));
    }

    const json &Field(const char *name) const { return FObject[name]; }
    const std::string &Index() const { return FIndex; }

private:
    // A reference, not a copy: a rod's object holds a whole list of temperatures.
    const json &FObject;
    std::string FIndex;
};

// The class is settled first, since it decides which fields must be there. What is checked here
// concerns this item alone; count is needed for the range of its links.
TSavedItem ReadItem(const json &o, std::size_t index, std::size_t count)
{
    const std::string number = Num(static_cast<std::int64_t>(index));
    if (!o.is_object())
        Refuse(Say(N_("Αντικείμενο %1: δεν είναι αντικείμενο JSON με πεδία."), {number}));
    if (!o.contains("class"))
        Refuse(Say(N_("Αντικείμενο %1: λείπει το πεδίο «%2»."), {number, "class"}));
    const json &name = o["class"];
    // A class that is not a text goes the same way as an unknown word, and the message then shows
    // the value as JSON.
    const auto known = name.is_string()
                           ? std::find(std::begin(ClassNames), std::end(ClassNames), name.get_ref<const std::string &>())
                           : std::end(ClassNames);
    if (known == std::end(ClassNames))
    {
        // Shown as written, shortened.
        Refuse(Say(N_("Αντικείμενο %1: άγνωστο είδος αντικειμένου «%2»."),
                   {number, Shown(name.is_string() ? name.get_ref<const std::string &>() : name.dump())}));
    }

    TSavedItem s;
    s.Class = static_cast<Kind>(known - std::begin(ClassNames));
    const ItemReader r(o, index);
    // From here on each field of this kind is known to exist.
    r.Fields(FieldsOf(s.Class));
    // Read over the whole range of int, so that a far-off place gets the message with its
    // coordinates from Place and not the general one.
    s.Left = static_cast<int>(r.Int(r.Field("left"), "left", INT32_MIN, INT32_MAX));
    s.Top = static_cast<int>(r.Int(r.Field("top"), "top", INT32_MIN, INT32_MAX));
    r.Place(s.Left, s.Top);
    std::tie(s.HomeLeft, s.HomeTop) = r.Pair("home");
    r.Place(s.HomeLeft, s.HomeTop);

    switch (s.Class) {
    case Kind::Bin:
        s.Shown = r.Int("shown", 0, 2);
        break;
    case Kind::Paper: {
        const json &bars = r.Field("bars");
        // The size is checked before the loop, which goes by SlotCount and not by the size of the
        // list.
        if (!bars.is_array() || bars.size() != SlotCount)
            r.Bad("bars");
        for (int i = 0; i < SlotCount; ++i)
            s.Bars[static_cast<std::size_t>(i)] = static_cast<int>(r.Int(bars[static_cast<std::size_t>(i)], "bars", 0, RodHeat::MaxFront));
        break;
    }
    case Kind::Rod: {
        s.Material = r.Word("material", Materials, 6);
        const json &temps = r.Field("temps");
        if (!temps.is_array() || temps.size() != RodHeat::Rows)
            r.Bad("temps");
        for (int i = 0; i < RodHeat::Rows; ++i) {
            const json &t = temps[static_cast<std::size_t>(i)];
            // Filled by FromHex and then judged by ValidTemperature; the order of the tests below
            // matters, because each relies on the one before it.
            X87Image image;
            if (!t.is_string() || !FromHex(t.get_ref<const std::string &>(), image) || !ValidTemperature(image))
                Refuse(Say(N_("Αντικείμενο %1: η θερμοκρασία της σειράς %2 δεν είναι έγκυρη."), {r.Index(), Num(i + 1)}));
            // Only images that passed get here, so the comparison of neighbouring rows below may
            // convert them.
            s.Temps[static_cast<std::size_t>(i)] = image;
        }
        // The model keeps the lowest row the warmest; it relies on it.
        for (int i = 1; i < RodHeat::Rows; ++i)
            if (FromImage(s.Temps[static_cast<std::size_t>(i)]) > FromImage(s.Temps[static_cast<std::size_t>(i - 1)]))
                Refuse(Say(N_("Αντικείμενο %1: οι θερμοκρασίες της ράβδου ανεβαίνουν με το ύψος."), {r.Index()}));
        s.Reach = r.Int("reach", 0, RodHeat::Rows);
        s.Front = r.Int("front", 0, RodHeat::MaxFront);
        s.Heated = r.Bool("heated");
        s.Tick = r.Tick();
        s.Paper = r.LinkField("paper", count);
        // Slots count from 1, and 0 means that the rod stands in none.
        s.Slot = r.Int("slot", 0, SlotCount);
        s.Burner = r.LinkField("burner", count);
        // Paper and slot go together: a rod with a paper needs a slot from 1 up, a rod without one
        // needs 0. BuildBench uses slot - 1 as an index once there is a paper.
        if ((s.Paper < 0) != (s.Slot == 0))
            r.Bad("slot");
        break;
    }
    case Kind::Burner:
        s.Lit = r.Bool("lit");
        s.Frame = r.Int("frame", 1, 4);
        // 0 is no frame shown over the picture; BuildBench calls ShowFrame only above that.
        s.Shown = r.Int("shown", 0, 4);
        s.Tick = r.Tick();
        if (s.Tick && !s.Lit) // only a flame has a timer
            r.Bad("tick");
        break;
    case Kind::Stopwatch:
        s.State = static_cast<Watch>(r.Word("state", WatchStates, 3));
        s.Elapsed = r.Days("elapsed");
        s.Saved = r.Days("saved");
        // The same limit as the times in days, turned into milliseconds; DescribeForSaving holds
        // its value to it as well.
        s.SinceStart = r.Int(r.Field("sinceStart"), "sinceStart", 0, static_cast<std::int64_t>(BenchFormat::MaxDays * MsPerDay));
        s.Tick = r.Tick();
        // Only the running state may have a tick. That a running watch must have one is checked in
        // CheckAgreement.
        if (s.Tick && s.State != Watch::Running)
            r.Bad("tick");
        break;
    case Kind::Ruler:
        break;
    case Kind::Label:
        s.Material = r.Word("material", Materials, 6);
        break;
    }
    return s;
}

// What no single item shows: one bin, links to items of the right kind that
// agree, standing rods in their slots, sound only with a flame.
void CheckBench(const TBenchDocument &doc)
{
    const auto &items = doc.Items;
    const auto bins = std::count_if(items.begin(), items.end(), [](const TSavedItem &s) { return s.Class == Kind::Bin; });
    // Exactly one, because BuildBench keeps a single bin and uses it for the bin's entry: with two
    // entries one object would stand for both.
    if (bins != 1)
        Refuse(Say(N_("Ο πάγκος πρέπει να έχει ακριβώς έναν κάδο.")));
    // Pairs of paper and slot already taken. Two rods may share a slot number as long as their
    // papers differ.
    std::set<std::pair<int, int>> slots;
    std::set<int> burners;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TSavedItem &s = items[i];
        // Rods alone carry links, to a paper and to a burner, so these checks concern no other
        // kind.
        if (s.Class != Kind::Rod)
            continue;
        const std::string number = Num(static_cast<std::int64_t>(i));
        auto wrongLink = [&](const char *field) { RefuseLink(number, field); };
        if (s.Paper >= 0) {
            const TSavedItem &paper = items[static_cast<std::size_t>(s.Paper)];
            // The index was found to be in range by LinkField, so what is left to ask is the kind.
            // BuildBench casts by this link without asking again.
            if (paper.Class != Kind::Paper)
                wrongLink("paper");
            // insert reports false when the pair is there already, so the later of two rods in the
            // list is the one refused.
            if (!slots.insert({s.Paper, s.Slot}).second)
                Refuse(Say(N_("Αντικείμενο %1: στη θέση %2 του χαρτιού %3 στέκεται ήδη άλλη ράβδος."),
                           {number, Num(s.Slot), Num(s.Paper)}));
            // A standing rod must be exactly at its slot's offset from the paper's corner, without
            // any tolerance.
            const Offset at = DockOffset(s.Slot);
            if (s.Left != paper.Left + at.X || s.Top != paper.Top + at.Y)
                Refuse(Say(N_("Αντικείμενο %1: η ράβδος δεν βρίσκεται στη θέση %2 του χαρτιού της."), {number, Num(s.Slot)}));
        }
        if (s.Burner >= 0) {
            if (items[static_cast<std::size_t>(s.Burner)].Class != Kind::Burner)
                wrongLink("burner");
            // A burner's link makes sense only for a standing rod, so a rod lying on the bench may
            // not have one.
            if (s.Paper < 0)
                Refuse(Say(N_("Αντικείμενο %1: λύχνος κάτω από ράβδο που δεν στέκεται σε χαρτί."), {number}));
            // A burner points back to one rod in the program, so two rods must not name the same
            // burner.
            if (!burners.insert(s.Burner).second)
                Refuse(Say(N_("Αντικείμενο %1: ο λύχνος %2 βρίσκεται ήδη κάτω από άλλη ράβδο."), {number, Num(s.Burner)}));
        }
    }
    // The reverse is allowed: a burner may be lit with the sound off.
    if (doc.Sound && std::none_of(items.begin(), items.end(), [](const TSavedItem &s) { return s.Class == Kind::Burner && s.Lit; }))
        Refuse(Say(N_("Ο πάγκος έχει τον ήχο του λύχνου χωρίς αναμμένο λύχνο.")));
}

// ---- the lesson's clock (version 2) ---------------------------------------

bool IsClockField(const std::string &key, std::int64_t version)
{
    // In a document of version 1 these two names count as extra fields and are refused like any
    // other.
    return version >= 2 && (key == "speed" || key == "paused");
}

// Version 1 knew no clock: ×1, playing. From version 2 both fields are
// there, the speed one of the lesson clock's.
void ReadClock(const json &top, std::int64_t version, TBenchDocument &doc)
{
    // Set before the version is looked at, so that a document of version 1 leaves with a definite
    // clock.
    doc.Speed = 1;
    doc.Paused = false;
    if (version < 2)
        return;
    for (const char *field : {"speed", "paused"})
        if (!top.contains(field))
            Refuse(Say(N_("Λείπει το πεδίο «%1»."), {field}));
    std::int64_t speed = 0;
    // Held to the range of an int first, because IsSpeed and SpeedText are given one.
    if (!ItemReader::IntOf(top["speed"], 1, INT32_MAX, speed))
        Refuse(Say(N_("Το πεδίο «%1» έχει λάθος τύπο ή τιμή εκτός ορίων."), {"speed"}));
    // The range alone is not enough: the speed must be one the lesson's clock has, and the message
    // lists those it knows.
    if (!LessonClock::IsSpeed(static_cast<int>(speed))) {
        std::string known;
        for (int k : LessonClock::Speeds)
            known += (known.empty() ? "" : ", ") + LessonClock::SpeedText(k);
        Refuse(Say(N_("Άγνωστη ταχύτητα %1: το πρόγραμμα ξέρει τις %2."), {LessonClock::SpeedText(static_cast<int>(speed)), known}));
    }
    if (!top["paused"].is_boolean())
        Refuse(Say(N_("Το πεδίο «%1» έχει λάθος τύπο ή τιμή εκτός ορίων."), {"paused"}));
    doc.Speed = static_cast<int>(speed);
    doc.Paused = top["paused"].get<bool>();
}

std::string ClockJson(const TBenchDocument &doc)
{
    // Begins with a comma because WriteBench puts it right after the version.
    return ",\"speed\":" + Num(doc.Speed) + ",\"paused\":" + (doc.Paused ? "true" : "false");
}

bool Cold(const TSavedItem &rod)
{
    // One row is enough: the reader has made sure that no row is below 20 and none is warmer than
    // the row under it. If the lowest is at 20, all of them are.
    return FromImage(rod.Temps[0]) == FromDecimal<Extended>(KALORIX_DECIMAL(20.0));
}

// What linked items must agree on, as the program keeps it: a timer exactly
// where something runs, a rod heated exactly over a lit burner that stands
// under it, a stopwatch's readings as its state leaves them.
void CheckAgreement(const TBenchDocument &doc)
{
    const auto &items = doc.Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TSavedItem &s = items[i];
        const std::string number = Num(static_cast<std::int64_t>(i));
        // For messages whose one value is the item's number; the one for a burner out of place
        // names the burner as well and calls Refuse itself.
        auto refuse = [&](const char *why) { Refuse(Say(why, {number})); };
        switch (s.Class) {
        case Kind::Burner:
            // Together with the check in ReadItem this makes flame and tick equivalent: no flame
            // without a tick, no tick without a flame.
            if (s.Lit && !s.Tick)
                refuse(N_("Αντικείμενο %1: ο λύχνος είναι αναμμένος, αλλά το «tick» του είναι null."));
            break;
        case Kind::Stopwatch:
            if (s.State == Watch::Running && !s.Tick)
                refuse(N_("Αντικείμενο %1: το χρονόμετρο μετρά, αλλά το «tick» του είναι null."));
            // Only a run has a start to count from, so the time since the start is 0 in the other
            // two states.
            if (s.State != Watch::Running && s.SinceStart != 0)
                refuse(N_("Αντικείμενο %1: το χρονόμετρο δεν μετρά, αλλά έχει «sinceStart»."));
            // Reset, a watch reads 0; stopped, it keeps its reading; it
            // starts only from 0.
            if (s.State == Watch::Ready && (s.Elapsed != 0 || s.Saved != 0))
                refuse(N_("Αντικείμενο %1: το χρονόμετρο είναι μηδενισμένο, αλλά δείχνει χρόνο."));
            if (s.State == Watch::Stopped && s.Elapsed != s.Saved)
                refuse(N_("Αντικείμενο %1: το χρονόμετρο σταμάτησε, αλλά το «elapsed» διαφέρει από το «saved»."));
            if (s.State == Watch::Running && s.Saved != 0)
                refuse(N_("Αντικείμενο %1: το χρονόμετρο μετρά, αλλά το «saved» δεν είναι 0."));
            break;
        case Kind::Rod: {
            // Safe to take as a burner because CheckBench, which runs earlier, refused links to
            // anything else.
            const TSavedItem *burner = s.Burner >= 0 ? &items[static_cast<std::size_t>(s.Burner)] : nullptr;
            // Both directions are refused: heated without a lit burner below, and a lit burner
            // below without being heated. No burner counts as false.
            if (s.Heated != (burner && burner->Lit))
                refuse(s.Heated ? N_("Αντικείμενο %1: η ράβδος θερμαίνεται χωρίς αναμμένο λύχνο από κάτω της.")
                                : N_("Αντικείμενο %1: η ράβδος δεν θερμαίνεται, αν και ο λύχνος από κάτω της είναι αναμμένος."));
            // Only the lack of a timer is refused. A cold rod that is not heated may have a tick
            // or none.
            if (!s.Tick && (s.Heated || !Cold(s)))
                refuse(N_("Αντικείμενο %1: η ράβδος είναι ζεστή ή θερμαίνεται, αλλά το «tick» της είναι null."));
            if (burner) {
                // The burner need not stand exactly at its offset: up to MaxBurnerLag pixels each
                // way are allowed, unlike the rod in its slot. The differences are taken in 64
                // bits.
                const Offset at = BurnerOffset(0);
                if (std::abs(static_cast<std::int64_t>(burner->Left) - (s.Left + at.X)) > BenchFormat::MaxBurnerLag
                    || std::abs(static_cast<std::int64_t>(burner->Top) - (s.Top + at.Y)) > BenchFormat::MaxBurnerLag)
                    Refuse(Say(N_("Αντικείμενο %1: ο λύχνος %2 δεν βρίσκεται κάτω από τη ράβδο."), {number, Num(s.Burner)}));
            }
            break;
        }
        default:
            break;
        }
    }
}

// The text as JSON, every byte of it: nothing but white space after the
// value, each key once in its object, nesting no deeper than the format.
json ParseText(std::string_view text)
{
    // The parser takes a NUL byte for the end of the text; no JSON holds one
    // (a string writes it \u0000), so one is refused where it stands.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte %1)."),
                   {Num(static_cast<std::int64_t>(nul) + 1)}));
    try {
        // The keys of each object open now, to refuse a key met twice (the
        // parser would keep the last one); deeper than the format goes is
        // refused as it is met, before it can cost memory or time.
        std::vector<std::set<std::string>> open;
        // Called by the parser as it meets each piece, so a refusal stops the reading there.
        // Exceptions leave the parser and are sorted out by the handlers below.
        const json::parser_callback_t check = [&open](int level, json::parse_event_t event, json &parsed) {
            switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // The outermost value is at level 0, so MaxDepth containers may stand inside one
                // another and the next is refused.
                if (level >= BenchFormat::MaxDepth)
                    throw TooDeep{};
                // Arrays add no set, because they have no keys; a key always belongs to the
                // innermost open object.
                if (event == json::parse_event_t::object_start)
                    open.emplace_back();
                break;
            case json::parse_event_t::object_end:
                // The outer object's set is on top again, so its further keys are compared with
                // its earlier ones.
                open.pop_back();
                break;
            case json::parse_event_t::key:
                // insert reports false for a key already seen in this object. The same key in
                // another object is fine, as each has its own set.
                if (!open.back().insert(parsed.get<std::string>()).second)
                    throw TwiceKey{parsed.get<std::string>()};
                break;
            default:
                break;
            }
            // True tells the parser to keep the value; false would drop it from the result.
            return true;
        };
        return json::parse(text.begin(), text.end(), check);
    } catch (const TooDeep &) {
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος: τα δεδομένα του είναι φωλιασμένα πάνω από %1 επίπεδα."),
                   {Num(BenchFormat::MaxDepth)}));
    } catch (const TwiceKey &twice) {
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος: το πεδίο «%1» υπάρχει δύο φορές στο ίδιο αντικείμενο."),
                   {Shown(twice.Key)}));
    } catch (const json::parse_error &e) {
        // The library counts bytes from 1, which is why the message for a NUL above adds one to
        // its position.
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON (λάθος στο byte %1)."),
                   {Num(static_cast<std::int64_t>(e.byte))}));
    } catch (const json::out_of_range &) {
        // A number too large for a double, such as 1e999, ends here. This handler and the one for
        // parse errors must stand before json::exception, their base class.
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος: έχει αριθμό πέρα από κάθε όριο.")));
    } catch (const json::exception &) {
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON.")));
    }
}

void ReadDocument(std::string_view text, TBenchDocument &out)
{
    // Checked before parsing, so that a huge text costs nothing more. The shift by 20 turns bytes
    // into MiB for the message.
    if (text.size() > BenchFormat::MaxBytes)
        Refuse(Say(N_("Το αρχείο είναι πολύ μεγάλο για πάγκο: πάνω από %1 MiB."), {Num(BenchFormat::MaxBytes >> 20)}));
    const json top = ParseText(text);
    // The type is asked first: a lookup by name is defined only for an object, and a text such as
    // [] is valid JSON.
    if (!top.is_object() || !top.contains("format") || top["format"] != BenchFormat::Name)
        Refuse(Say(N_("Το αρχείο δεν είναι πάγκος αυτού του προγράμματος.")));
    // The version first: a newer format may differ in anything else.
    if (!top.contains("version"))
        Refuse(Say(N_("Λείπει το πεδίο «%1»."), {"version"}));
    std::int64_t version = 0;
    if (!ItemReader::IntOf(top["version"], 1, INT32_MAX, version))
        Refuse(Say(N_("Το πεδίο «%1» έχει λάθος τύπο ή τιμή εκτός ορίων."), {"version"}));
    // Older versions are accepted; ReadClock fills in what version 1 did not have.
    if (version > BenchFormat::Version)
        Refuse(Say(N_("Ο πάγκος φτιάχτηκε από νεότερη έκδοση του προγράμματος (μορφή %1· αυτή διαβάζει έως τη μορφή %2)."),
                   {Num(version), Num(BenchFormat::Version)}));
    for (const char *field : {"sound", "items"})
        if (!top.contains(field))
            Refuse(Say(N_("Λείπει το πεδίο «%1»."), {field}));
    // Comes after the check of the version, because that decides whether the two clock fields
    // belong.
    for (const auto &[key, value] : top.items())
        if (key != "format" && key != "version" && key != "sound" && key != "items" && !IsClockField(key, version))
            Refuse(Say(N_("Περιττό πεδίο «%1»."), {Shown(key)}));
    if (!top["sound"].is_boolean())
        Refuse(Say(N_("Το πεδίο «%1» έχει λάθος τύπο ή τιμή εκτός ορίων."), {"sound"}));
    const json &items = top["items"];
    if (!items.is_array())
        Refuse(Say(N_("Το πεδίο «%1» έχει λάθος τύπο ή τιμή εκτός ορίων."), {"items"}));
    // The number of items is limited before the first is read.
    if (items.size() > BenchFormat::MaxItems)
        Refuse(Say(N_("Ο πάγκος έχει πάνω από %1 αντικείμενα."), {Num(BenchFormat::MaxItems)}));

    // Filled apart from out, which is assigned in the last line only, so a refused text leaves the
    // caller's document as it was.
    TBenchDocument doc;
    ReadClock(top, version, doc);
    doc.Sound = top["sound"].get<bool>();
    for (std::size_t i = 0; i < items.size(); ++i)
        doc.Items.push_back(ReadItem(items[i], i, items.size()));
    // This order is needed: CheckAgreement looks through the burner links that CheckBench has
    // found to lead to burners.
    CheckBench(doc);
    CheckAgreement(doc);
    out = std::move(doc);
}

// ---- building -------------------------------------------------------------

BenchItem *Make(TScrollBox &box, const TSavedItem &s)
{
    // Items are made with the box as owner; place, state and parent are given by BuildBench. That
    // also hands out the bin it kept, so the call for a bin is not made from there.
    TScrollBox *owner = &box;
    switch (s.Class) {
    case Kind::Paper: return new TPaper(owner);
    case Kind::Burner: return new TBunsen(owner);
    case Kind::Stopwatch: return new TSmallClock(owner);
    case Kind::Ruler: return new TRuler(owner);
    case Kind::Rod:
        switch (static_cast<Material>(s.Material)) {
        case Material::Copper: return new TCopper(owner);
        case Material::Iron: return new TIron(owner);
        case Material::Glass: return new TGlass(owner);
        case Material::Aluminium: return new TAluminium(owner);
        case Material::Carbon: return new TCarbon(owner);
        case Material::Zinc: return new TZinc(owner);
        }
        break;
    case Kind::Label:
        switch (static_cast<LabelKind>(s.Material)) {
        case LabelKind::Copper: return new TCopperLabel(owner);
        case LabelKind::Iron: return new TIronLabel(owner);
        case LabelKind::Glass: return new TGlassLabel(owner);
        case LabelKind::Aluminium: return new TAluminiumLabel(owner);
        case LabelKind::Carbon: return new TCarbonLabel(owner);
        case LabelKind::Zinc: return new TZincLabel(owner);
        }
        break;
    case Kind::Bin:
        break;
    }
    return new TWastesBox(owner);
}

} // namespace

TBenchDocument DescribeForSaving(const TScrollBox &box)
{
    TBenchDocument doc;
    doc.Sound = Sound::Playing();
    doc.Speed = LessonClock::Speed();
    doc.Paused = LessonClock::Paused();
    const auto &z = box.ZOrder();
    // Taken once, so that all running stopwatches are measured against the same moment.
    const std::int64_t now = Timers::NowMs();
    for (TGraphicControl *c : z) {
        auto *item = dynamic_cast<BenchItem *>(c);
        // Controls on the box that are not bench items are not saved.
        if (!item)
            continue;
        TSavedItem s;
        s.Left = item->Left();
        s.Top = item->Top();
        s.HomeLeft = item->FHomeLeft;
        s.HomeTop = item->FHomeTop;
        // A paint still due shows the picture as it paints, with no frame over it.
        const int shown = item->PaintDue() ? 0 : item->ShownFrame();
        if (dynamic_cast<TWastesBox *>(item)) {
            s.Class = Kind::Bin;
            s.Shown = shown;
        } else if (auto *paper = dynamic_cast<TPaper *>(item)) {
            s.Class = Kind::Paper;
            s.Bars = paper->FBars;
            if (paper->PaintDue()) // its paint will mark the standing rods' fronts
                for (int i = 0; i < SlotCount; ++i)
                    if (const TRod *rod = paper->FSlots[static_cast<std::size_t>(i)])
                        s.Bars[static_cast<std::size_t>(i)] = std::max(s.Bars[static_cast<std::size_t>(i)], rod->FFront);
        } else if (auto *rod = dynamic_cast<TRod *>(item)) {
            s.Class = Kind::Rod;
            s.Material = static_cast<int>(rod->Kind());
            // The rod counts its rows from 1, the document from 0. Bits are stored and not a
            // rounded number, so a loaded rod goes on from exactly the same temperatures.
            for (int i = 1; i <= RodHeat::Rows; ++i)
                s.Temps[static_cast<std::size_t>(i - 1)] = ImageOf(rod->Temp(i));
            s.Reach = rod->FReach;
            s.Front = rod->FFront;
            s.Heated = rod->FHeated;
            s.Tick = TickOf(rod->FTimer);
            s.Paper = IndexOf(z, rod->FPaper);
            // Follows the link as written and not the rod's own field, so that no paper and slot 0
            // go together, as the reader demands.
            s.Slot = s.Paper < 0 ? 0 : rod->FSlot;
            s.Burner = IndexOf(z, rod->FBunsen);
        } else if (auto *burner = dynamic_cast<TBunsen *>(item)) {
            s.Class = Kind::Burner;
            s.Lit = burner->FLit;
            s.Frame = burner->FFrame;
            s.Shown = shown;
            s.Tick = TickOf(burner->FTimer);
        } else if (auto *watch = dynamic_cast<TSmallClock *>(item)) {
            s.Class = Kind::Stopwatch;
            // The three flags become one state, running before stopped, as in the spoken
            // description.
            s.State = watch->FRunning ? Watch::Running : watch->FStopped ? Watch::Stopped : Watch::Ready;
            // Held at the reader's limits: a watch left running for years
            // must still read back.
            s.Elapsed = std::min<double>(watch->FElapsed, BenchFormat::MaxDays);
            s.Saved = std::min<double>(watch->FSaved, BenchFormat::MaxDays);
            // Only for a running watch: the reader refuses a tick or a time since the start on any
            // other.
            if (watch->FRunning) {
                // Stored as a length of time and not as a clock reading, because the monotonic
                // clock of a later session has another zero. A start at 15000 ms and a now of
                // 20000 ms give 5000.
                s.SinceStart = std::clamp<std::int64_t>(now - ClockMs(watch->FStart), 0,
                                                        static_cast<std::int64_t>(BenchFormat::MaxDays * MsPerDay));
                s.Tick = TickOf(watch->FTimer);
            }
        } else if (dynamic_cast<TRuler *>(item)) {
            s.Class = Kind::Ruler;
        } else if (auto *label = dynamic_cast<TMaterialLabel *>(item)) {
            s.Class = Kind::Label;
            s.Material = static_cast<int>(label->Kind());
        } else {
            continue;
        }
        doc.Items.push_back(s);
    }
    return doc;
}

std::string SaveBench(const TScrollBox &box)
{
    return WriteBench(DescribeForSaving(box));
}

std::string WriteBench(const TBenchDocument &doc)
{
    // One item a line: a bench is read, compared and mended by people too.
    std::string out = std::string("{\"format\":\"") + BenchFormat::Name + "\",\"version\":" + Num(BenchFormat::Version) +
                      ClockJson(doc) + ",\"sound\":" + (doc.Sound ? "true" : "false") + ",\"items\":[";
    // The comma stands before each item but the first, so an empty list needs no special case.
    for (std::size_t i = 0; i < doc.Items.size(); ++i)
        out += (i ? ",\n" : "\n") + ItemJson(doc.Items[i]).dump();
    return out + "\n]}\n";
}

// The border between exceptions and results: inside, a failed check throws a Refusal; callers get
// a result with the message. Other exceptions, such as a lack of memory, go through.
TLoadResult ReadBench(std::string_view text, TBenchDocument &out)
{
    try {
        ReadDocument(text, out);
        return {};
    } catch (const Refusal &r) {
        return {false, r.Message};
    }
}

namespace {

// A time wider than the display (as some fonts draw it) spills into the next
// frame of the picture, and that stays there. A watch that runs was ready
// before, and one that stopped ran: draw those states first, so the picture
// holds what the watch's own life left in it.
void RedrawPastFrames(TSmallClock &watch)
{
    // A ready watch has no earlier states to draw.
    if (watch.FReady)
        return;
    // Kept aside because the fields are changed for drawing and must come back as they were.
    const bool running = watch.FRunning, stopped = watch.FStopped;
    const TDateTime elapsed = watch.FElapsed;
    watch.FRunning = watch.FStopped = false;
    watch.FReady = true;
    watch.FElapsed = 0;
    watch.DrawClock();
    // A stopped watch has two states behind it, ready at 0 and running at its reading; a running
    // one has just the first.
    if (stopped) {
        watch.FReady = false;
        watch.FRunning = true;
        watch.FElapsed = elapsed;
        watch.DrawClock();
    }
    // Restores the state without drawing it. BuildBench paints the watch afterwards, on top of
    // what was left here.
    watch.FReady = false;
    watch.FRunning = running;
    watch.FStopped = stopped;
    watch.FElapsed = elapsed;
}

} // namespace

void ApplyClock(const TBenchDocument &doc)
{
    // Apart from the items, so a caller can set the lesson's clock without building a bench.
    LessonClock::Set(doc.Speed, doc.Paused);
}

// Needs a document that keeps the reader's rules: links are used as indices and cast to their
// kinds without checks. The order is fixed: clear the bench, make the items, set their state,
// paint, link, and start timers and sound last.
void BuildBench(TScrollBox &box, const TBenchDocument &doc)
{
    TEventScope scope;
    ApplyClock(doc); // a bench saved paused comes back paused, its sound silent
    PlaySound(std::string(), SND_SYNC); // silence the burners before anything goes

    // The first bin found is kept and used again; all other items are replaced.
    TWastesBox *bin = nullptr;
    // Collected first and deleted afterwards, so the loop over Components() does not run while
    // items are disappearing from the box.
    std::vector<TGraphicControl *> gone;
    for (TGraphicControl *c : box.Components()) {
        if (auto *b = dynamic_cast<TWastesBox *>(c); b && !bin)
            bin = b;
        else
            gone.push_back(c);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        delete *it;
    // A box that has none yet gets its bin here, so the loop below can count on one.
    if (!bin)
        bin = new TWastesBox(&box);
    bin->SetParent(&box);

    // Runs in step with doc.Items: made[i] belongs to Items[i], whatever its kind. The links below
    // are indices into this list.
    std::vector<BenchItem *> made;
    for (const TSavedItem &s : doc.Items) {
        BenchItem *item = s.Class == Kind::Bin ? bin : Make(box, s);
        item->SetParent(&box);
        made.push_back(item);
    }
    // Raised one after another, so the last item of the document ends on top. This also puts the
    // kept bin, which is older than the rest, at its saved depth.
    for (BenchItem *item : made)
        box.Raise(item);

    // Places and state first, then each item's look, then the links: a
    // paper painted with its rods standing would mark their present fronts,
    // where the saved picture may not have them yet.
    for (std::size_t i = 0; i < made.size(); ++i) {
        const TSavedItem &s = doc.Items[i];
        BenchItem *item = made[i];
        item->SetLeft(s.Left);
        item->SetTop(s.Top);
        item->FHomeLeft = s.HomeLeft;
        item->FHomeTop = s.HomeTop;
        if (auto *rod = dynamic_cast<TRod *>(item)) {
            // The images passed ValidTemperature when the document was read, as FromImage
            // requires.
            for (int r = 1; r <= RodHeat::Rows; ++r)
                rod->SetTemp(r, FromImage(s.Temps[static_cast<std::size_t>(r - 1)]));
            rod->FReach = s.Reach;
            rod->FFront = s.Front;
            rod->FHeated = s.Heated;
        } else if (auto *paper = dynamic_cast<TPaper *>(item)) {
            // The saved heights are given to the paper directly, since no rod stands in its slots
            // yet.
            paper->PaintBars(s.Bars);
        } else if (auto *burner = dynamic_cast<TBunsen *>(item)) {
            burner->FLit = s.Lit;
            burner->FFrame = s.Frame;
        } else if (auto *watch = dynamic_cast<TSmallClock *>(item)) {
            watch->FReady = s.State == Watch::Ready;
            watch->FRunning = s.State == Watch::Running;
            watch->FStopped = s.State == Watch::Stopped;
            watch->FElapsed = s.Elapsed;
            watch->FSaved = s.Saved;
            // The start is set back by the time already run: at 20000 ms on this clock, a watch
            // that had run 5000 ms gets a start of 15000 ms.
            if (watch->FRunning) {
                // The run goes on from this clock's now, as long as it had lasted.
                watch->FStart = static_cast<double>(Timers::NowMs() - s.SinceStart) / MsPerDay;
                // Chosen so that FNow minus FStart is the saved reading, until the next tick
                // brings a new one.
                watch->FNow = watch->FStart + s.Elapsed;
            }
            // Called once the watch has its final state, because it works out the earlier ones
            // from that and then restores it.
            RedrawPastFrames(*watch);
        }
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Painted now, before the links; the kept bin too, whatever it
        // showed over its picture before.
        made[i]->Invalidate();
        // Brings the painting forward to this point. Left until later, it would find the rods
        // already linked to their papers.
        made[i]->Surface();
        // After the painting, since the frame belongs on top of the picture.
        if (doc.Items[i].Shown > 0)
            made[i]->ShowFrame(doc.Items[i].Shown);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        const TSavedItem &s = doc.Items[i];
        auto *rod = dynamic_cast<TRod *>(made[i]);
        if (!rod)
            continue;
        if (s.Paper >= 0) {
            // A plain cast will do, because CheckBench refused links to items of any other kind.
            auto *paper = static_cast<TPaper *>(made[static_cast<std::size_t>(s.Paper)]);
            // Slots count from 1 in the document and in FSlot but from 0 in the array: slot 3 is
            // element 2. Paper and rod must point to each other.
            paper->FSlots[static_cast<std::size_t>(s.Slot - 1)] = rod;
            rod->FPaper = paper;
            rod->FSlot = s.Slot;
        }
        if (s.Burner >= 0) {
            // Linked in both directions as well. Setting the fields directly leaves the burner at
            // its saved place, which may be a few pixels off the rod.
            auto *burner = static_cast<TBunsen *>(made[static_cast<std::size_t>(s.Burner)]);
            burner->FRod = rod;
            rod->FBunsen = burner;
        }
    }
    // A loop of its own after the links, so that a rod or burner starts ticking when everything it
    // is connected to is in place.
    for (std::size_t i = 0; i < made.size(); ++i) {
        const TSavedItem &s = doc.Items[i];
        if (!s.Tick)
            continue;
        if (auto *rod = dynamic_cast<TRod *>(made[i]))
            rod->ResumeTicking(*s.Tick);
        else if (auto *burner = dynamic_cast<TBunsen *>(made[i]))
            burner->ResumeFlame(*s.Tick);
        else if (auto *watch = dynamic_cast<TSmallClock *>(made[i]))
            watch->ResumeTicking(*s.Tick);
    }
    // Last, with the flames burning again. The sound loops until another call replaces or stops
    // it.
    if (doc.Sound)
        PlaySound(TBunsen::BurnSound, SND_ASYNC | SND_LOOP);
}

TLoadResult LoadBench(TScrollBox &box, std::string_view text)
{
    TBenchDocument doc;
    // The text is read and checked completely before the box is touched, so a refused document
    // leaves the present bench, its clock and its sound as they are.
    TLoadResult result = ReadBench(text, doc);
    if (result)
        BuildBench(box, doc);
    return result;
}

} // namespace kalorix

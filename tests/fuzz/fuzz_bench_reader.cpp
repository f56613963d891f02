// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's reader against any text at all: it must refuse or accept
// without a crash, a leak, undefined behaviour or unbounded memory. What it
// accepts is built into a bench that keeps the bench's invariants, as built
// and as it runs a while; saved, that bench must read back and build into
// one that saves the same again.

#include "app/bench_document.h"
#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/invariants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

using namespace kalorix;

namespace {

// Plain pictures of the program's sizes (frames side by side), so that the
// paper keeps the bars painted into it.
class FuzzBackend final : public TBackend {
public:
    std::int64_t NowMs() override { return 0; }
    void WakeAt(std::int64_t) override {}
    bool LoadPicture(const std::string &name, TImage &out) override
    {
        static const std::map<std::string, std::pair<int, int>> sizes{
            {"PAPER4", {280, 140}},       {"COPPER4", {10, 170}},     {"IRON4", {10, 170}},
            {"GLASS4", {10, 170}},        {"ALUMINIUM", {10, 170}},   {"CARBON", {10, 170}},
            {"ZINC", {10, 170}},          {"BUNSEN", {144, 120}},     {"WASTEBOX4", {200, 120}},
            {"SMALLCLOCK", {120, 40}},    {"RULER", {30, 170}},       {"COPPERLABEL", {43, 25}},
            {"IRONLABEL", {43, 25}},      {"GLASSLABEL", {43, 25}},   {"ALUMINIUMLABEL", {43, 25}},
            {"CARBONLABEL", {43, 25}},    {"ZINCLABEL", {43, 25}},
        };
        const auto it = sizes.find(name);
        if (it == sizes.end())
            return false;
        out.Reset(it->second.first, it->second.second, clBlack);
        out.FillRect({1, 1, it->second.first - 1, it->second.second - 1}, clSilver);
        return true;
    }
    TTextImage RenderText(const TFont &, const std::string &text) override
    {
        return {static_cast<int>(text.size()) * 6, 12, std::vector<std::uint8_t>(text.size() * 72, 1)};
    }
    void ShowMessage(const std::string &) override {}
    void PlaySound(const std::string &, bool) override {}
    void StopSound() override {}
    void SetDragCursor(TCursor) override {}
};

FuzzBackend TheBackend;

[[noreturn]] void Broken(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetBackend(&TheBackend);
    Timers::UseVirtualTime(true);
    RecordMessagesForTesting([](const std::string &) {});
    Sound::RecordForTesting([](const std::string &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    TBenchDocument doc;
    const TLoadResult read = ReadBench(text, doc);
    if (!read) {
        if (read.Message.empty())
            Broken("refused without a reason", std::string(text));
        return 0;
    }
    TScrollBox first;
    BuildBench(first, doc);
    // A rod read at 20 degrees may keep its timer up to its first tick.
    test::BenchInvariants invariants(BenchFormat::MaxTickMs, false);
    if (const std::string why = invariants.Check(first, false); !why.empty())
        Broken("an accepted bench is built broken", why + "\n" + std::string(text));
    Timers::Advance(250);
    if (const std::string why = invariants.Check(first, false); !why.empty())
        Broken("an accepted bench breaks as it runs", why + "\n" + std::string(text));
    const std::string saved = SaveBench(first);
    TScrollBox second;
    const TLoadResult again = LoadBench(second, saved);
    if (!again)
        Broken("a saved bench is refused", again.Message + "\n" + saved);
    if (const std::string why = test::BenchInvariants(BenchFormat::MaxTickMs, false).Check(second, false); !why.empty())
        Broken("a saved bench reads back broken", why + "\n" + saved);
    if (SaveBench(second) != saved)
        Broken("a saved bench reads back otherwise", saved);
    return 0;
}

// Painting on a crowded bench: 300 items, 50 of them lit burners. Run on
// Qt's offscreen platform (set QT_QPA_PLATFORM=offscreen).
#include "aids/labels.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "app/kalorixform.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace kalorix;

namespace {

struct CrowdedBench {
    std::unique_ptr<TKalorixForm> form;
    std::vector<TBunsen *> burners;
    TMaterialLabel *label = nullptr;
    QStringList sounds;

    CrowdedBench()
    {
        Timers::UseVirtualTime(true); // nothing ticks unless a benchmark asks
        Sound::RecordForTesting(&sounds);
        form = std::make_unique<TKalorixForm>();
        form->resize(1200, 900);
        form->show();
        TScrollBox *box = form->ScrollBox;
        auto place = [box](TGraphicControl *c, int i) {
            c->SetParent(box);
            c->SetLeft((i * 37) % 1100);
            c->SetTop((i * 53) % 700);
        };
        int n = 0;
        for (int i = 0; i < 50; ++i, ++n) {
            auto *b = new TBunsen(box);
            place(b, n);
            b->SetLit(true);
            burners.push_back(b);
        }
        for (int i = 0; i < 20; ++i, ++n)
            place(new TPaper(box), n);
        for (int i = 0; i < 120; ++i, ++n)
            place(new TCopper(box), n);
        for (int i = 0; i < 100; ++i, ++n)
            place(new TGlassLabel(box), n);
        for (int i = 0; i < 10; ++i, ++n)
            place(new TSmallClock(box), n);
        label = new TCopperLabel(box);
        place(label, n);
        QCoreApplication::processEvents();
    }
};

CrowdedBench &Bench()
{
    static CrowdedBench bench;
    return bench;
}

void BM_RepaintWholeBench(benchmark::State &state)
{
    QWidget *content = Bench().form->ScrollBox->Content();
    for (auto _ : state)
        content->repaint();
}
BENCHMARK(BM_RepaintWholeBench)->Unit(benchmark::kMicrosecond);

void BM_DragStep(benchmark::State &state)
{
    TMaterialLabel *label = Bench().label;
    int dx = 1;
    for (auto _ : state) {
        label->SetLeft(label->Left() + dx);
        dx = -dx;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_FlameFrame(benchmark::State &state)
{
    TBunsen *burner = Bench().burners.front();
    for (auto _ : state) {
        burner->FlameTick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FlameFrame)->Unit(benchmark::kMicrosecond);

void BM_AllFlamesOneTick(benchmark::State &state)
{
    // 50 burners at 20 frames a second: one 50 ms step of all of them.
    for (auto _ : state) {
        Timers::Advance(50);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AllFlamesOneTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench().form.reset();
    return 0;
}

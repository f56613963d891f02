// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Painting on a crowded bench: 300 items, 50 of them lit burners, in a
// 1200 x 900 window. Run on Qt's offscreen platform (the default here; set
// QT_QPA_PLATFORM to try another). Each benchmark also reports how many paint
// events an iteration caused, so that a figure can be seen to include the
// painting it claims to measure.
#include "aids/labels.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "app/kalorixform.h"
#include "desktop/form_window.h"
#include "desktop/qt_backend.h"
#include "desktop/workbench_view.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace kalorix;

namespace {

class PaintCounter final : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    long long Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

struct CrowdedBench {
    std::unique_ptr<qt::QtBackend> backend;
    std::unique_ptr<TKalorixForm> form;
    std::unique_ptr<qt::FormWindow> window;
    std::vector<TBunsen *> burners;
    TMaterialLabel *label = nullptr;
    TPaper *loaded = nullptr; // a paper with six rods standing in it
    QStringList sounds;
    PaintCounter paints;

    CrowdedBench()
    {
        Timers::UseVirtualTime(true); // nothing ticks unless a benchmark asks
        backend = std::make_unique<qt::QtBackend>();
        SetBackend(backend.get());
        Sound::RecordForTesting([this](const std::string &s) { sounds << QString::fromStdString(s); });
        form = std::make_unique<TKalorixForm>();
        window = std::make_unique<qt::FormWindow>(*form);
        window->resize(1200, 900);
        window->move(0, 0);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the bench window was not shown");
        TScrollBox *box = form->ScrollBox;
        TEventScope scope;
        auto place = [box](TGraphicControl *c, int i) {
            c->SetParent(box);
            c->SetLeft((i * 37) % 1100);
            c->SetTop((i * 53) % 700);
        };
        // 300 items besides the bin: 50 lit burners, 20 papers (one of them
        // holding six rods), 120 rods, 99 labels, 10 stopwatches and the
        // label that the drag benchmark moves.
        int n = 0;
        for (int i = 0; i < 50; ++i, ++n) {
            auto *b = new TBunsen(box);
            place(b, n);
            b->SetLit(true);
            burners.push_back(b);
        }
        std::vector<TPaper *> papers;
        for (int i = 0; i < 20; ++i, ++n) {
            papers.push_back(new TPaper(box));
            place(papers.back(), n);
        }
        std::vector<TRod *> rods;
        for (int i = 0; i < 120; ++i, ++n) {
            rods.push_back(new TCopper(box));
            place(rods.back(), n);
        }
        for (int i = 0; i < 99; ++i, ++n)
            place(new TGlassLabel(box), n);
        for (int i = 0; i < 10; ++i, ++n)
            place(new TSmallClock(box), n);
        label = new TCopperLabel(box);
        place(label, n++);
        loaded = papers.front();
        for (int slot = 1; slot <= 6; ++slot)
            loaded->DoDragDrop(loaded, rods[slot - 1], 26 + 45 * (slot - 1), 70);
        QCoreApplication::processEvents();
    }

    QWindow *Window() const { return window->windowHandle(); }
    QPoint At(const TGraphicControl *c, int x, int y) const
    {
        const qt::WorkbenchView *view = window->View();
        return view->viewport()->mapTo(window.get(), view->FromContent(c->Left() + x, c->Top() + y));
    }
};

CrowdedBench &Bench()
{
    static CrowdedBench bench;
    return bench;
}

void ReportPaints(benchmark::State &state, long long before)
{
    state.counters["paints"] = benchmark::Counter(static_cast<double>(Bench().paints.Count - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_RepaintWholeBench(benchmark::State &state)
{
    QWidget *content = Bench().window->View()->viewport();
    const long long before = Bench().paints.Count;
    for (auto _ : state)
        content->repaint();
    ReportPaints(state, before);
}
BENCHMARK(BM_RepaintWholeBench)->Unit(benchmark::kMicrosecond);

// One step of a left-button drag, as the mouse sends it: the item moves a
// pixel and what it uncovered and covers is repainted.
void DragSteps(benchmark::State &state, TGraphicControl *item)
{
    CrowdedBench &bench = Bench();
    item->BringToFront(); // so that the press lands on it
    QCoreApplication::processEvents();
    const QPoint grab = bench.At(item, 5, 5);
    QTest::mousePress(bench.Window(), Qt::LeftButton, Qt::NoModifier, grab);
    QCoreApplication::processEvents();
    const long long before = bench.paints.Count;
    int dx = 1;
    for (auto _ : state) {
        QTest::mouseMove(bench.Window(), bench.At(item, 5 + dx, 5));
        QCoreApplication::processEvents();
        dx = -dx;
    }
    ReportPaints(state, before);
    QTest::mouseRelease(bench.Window(), Qt::LeftButton, Qt::NoModifier, bench.At(item, 5, 5));
    QCoreApplication::processEvents();
}

void BM_DragStepLabel(benchmark::State &state)
{
    DragSteps(state, Bench().label);
}
BENCHMARK(BM_DragStepLabel)->Unit(benchmark::kMicrosecond);

void BM_DragStepPaperWithSixRods(benchmark::State &state)
{
    DragSteps(state, Bench().loaded);
}
BENCHMARK(BM_DragStepPaperWithSixRods)->Unit(benchmark::kMicrosecond);

void BM_FlameFrame(benchmark::State &state)
{
    TBunsen *burner = Bench().burners.front();
    const long long before = Bench().paints.Count;
    for (auto _ : state) {
        {
            TEventScope scope;
            burner->FlameTick();
        }
        QCoreApplication::processEvents();
    }
    ReportPaints(state, before);
}
BENCHMARK(BM_FlameFrame)->Unit(benchmark::kMicrosecond);

void BM_AllFlamesOneTick(benchmark::State &state)
{
    // 50 burners at 20 frames a second: one 50 ms step of all of them.
    const long long before = Bench().paints.Count;
    for (auto _ : state) {
        Timers::Advance(TBunsen::FlameInterval);
        QCoreApplication::processEvents();
    }
    ReportPaints(state, before);
}
BENCHMARK(BM_AllFlamesOneTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench().window.reset();
    Bench().form.reset();
    return 0;
}

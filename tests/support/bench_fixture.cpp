#include "bench_fixture.h"

#include "platform/bitmap.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <QApplication>

namespace kalorix::test {

BenchFixture::BenchFixture()
{
    Timers::UseVirtualTime(true);
    Timers::SetAvailableForTesting(-1);
    TBitmap::SetUnavailableForTesting({});
    RecordMessagesForTesting(&Messages);
    Sound::RecordForTesting(&Sounds);
    FForm = std::make_unique<TKalorixForm>();
    FForm->move(0, 0);
    FForm->show();
    QVERIFY2(QTest::qWaitForWindowExposed(FForm.get()), "main window not shown");
    Settle();
}

BenchFixture::~BenchFixture()
{
    FForm.reset();
    Settle();
    RecordMessagesForTesting(nullptr);
    Sound::RecordForTesting(nullptr);
    TBitmap::SetUnavailableForTesting({});
    Timers::SetAvailableForTesting(-1);
}

QWindow *BenchFixture::Window() const
{
    return FForm->windowHandle();
}

TWastesBox *BenchFixture::Bin() const
{
    auto bins = Items<TWastesBox>();
    return bins.size() == 1 ? bins.front() : nullptr;
}

QPoint BenchFixture::At(const TGraphicControl *item, int x, int y) const
{
    return item->Widget()->mapTo(FForm.get(), QPoint(x, y));
}

void BenchFixture::Press(Qt::MouseButton b, QPoint p)
{
    FButtons |= b;
    QTest::mousePress(Window(), b, Qt::NoModifier, p);
}

void BenchFixture::Move(QPoint p)
{
    QTest::mouseMove(Window(), p);
}

void BenchFixture::Release(Qt::MouseButton b, QPoint p)
{
    FButtons &= ~Qt::MouseButtons(b);
    QTest::mouseRelease(Window(), b, Qt::NoModifier, p);
}

void BenchFixture::Drag(Qt::MouseButton b, QPoint from, QPoint to, int steps)
{
    Press(b, from);
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * i / steps);
    Release(b, to);
}

void BenchFixture::RightDragOnto(TGraphicControl *source, QPoint sourceLocal, TGraphicControl *target, QPoint targetLocal)
{
    const QPoint from = At(source, sourceLocal);
    const QPoint to = At(target, targetLocal);
    Drag(Qt::RightButton, from, to);
}

void BenchFixture::Click(Qt::MouseButton b, QPoint p)
{
    Press(b, p);
    Release(b, p);
}

void BenchFixture::KeyEscape()
{
    QTest::keyClick(Window(), Qt::Key_Escape);
}

void BenchFixture::Advance(qint64 ms)
{
    Timers::Advance(ms);
}

void BenchFixture::Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QImage BenchFixture::Grab()
{
    Settle();
    return FForm->grab().toImage();
}

QRgb BenchFixture::ShownPixel(const TGraphicControl *item, int x, int y)
{
    const QImage shot = Grab();
    const QPoint p = At(item, x, y) * shot.devicePixelRatio();
    return shot.pixel(p) | 0xFF000000u;
}

} // namespace kalorix::test

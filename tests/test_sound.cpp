// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The burner's sound through the real sound channel, against a real PulseAudio
// server that the test starts, stalls, resumes and kills, a socket that takes
// connections and never answers, no server at all, and every kind of broken
// burn.wav. Whatever the sound system does, lighting and putting out come back
// at once, the window keeps answering, the stopwatch keeps counting and no
// message shows; what can be played is heard (a stream plays into the server),
// and putting out silences it.
//
// Each case runs in a process of its own (the slot `scenario`), which starts
// the server it needs; the parent ends it, failing, should it hang.
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Anything near this is a hang: the sound never waits for the audio system.
constexpr qint64 HangMs = 5000;
// What the server takes to show a new stream, or to drop one, at most.
constexpr int ServerMs = 5000;

// A PCM wave holding `frames` frames of a quiet tone, whose header may claim
// another number of bytes of samples.
QByteArray Wave(int frames, qint64 declaredBytes = -1, quint16 encoding = 1, quint32 rate = 22050, quint16 bits = 16)
{
    const int bytesPerFrame = bits / 8;
    if (declaredBytes < 0)
        declaredBytes = qint64(frames) * bytesPerFrame;
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const int v = (i / 20) % 2 ? 3000 : -3000; // a 550 Hz square wave at 22050 Hz
        samples += bits == 8 ? QByteArray(1, char(v > 0 ? 0xa0 : 0x60)) : le16(quint16(qint16(v)));
    }
    QByteArray w;
    w += "RIFF" + le32(quint32(36 + declaredBytes)) + "WAVE";
    w += "fmt " + le32(16) + le16(encoding) + le16(1) + le32(rate) + le32(rate * quint32(bytesPerFrame))
        + le16(quint16(bytesPerFrame)) + le16(bits);
    w += "data" + le32(quint32(declaredBytes)) + samples;
    return w;
}

// How burn.wav is made for each case of `files`, in the folder given.
bool MakeSoundFile(const QString &kind, const QString &dir)
{
    const QString path = dir + QStringLiteral("/burn.wav");
    auto write = [&](const QByteArray &content) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    if (kind == QLatin1String("missing"))
        return true;
    if (kind == QLatin1String("empty"))
        return write({});
    if (kind == QLatin1String("header cut short"))
        return write(Wave(2205).left(22));
    if (kind == QLatin1String("data cut short"))
        return write(Wave(1000, 44100));
    if (kind == QLatin1String("not a wave file"))
        return write("Just a few words, no sound at all.\n");
    if (kind == QLatin1String("RIFF but not WAVE"))
        return write(Wave(2205).replace(8, 4, "AVI "));
    if (kind == QLatin1String("unknown encoding"))
        return write(Wave(2205, -1, 0x4242));
    if (kind == QLatin1String("playable"))
        return write(Wave(22050));
    if (kind == QLatin1String("one frame"))
        return write(Wave(1));
    if (kind == QLatin1String("one byte at 384 kHz"))
        return write(Wave(1, -1, 1, 384000, 8));
    if (kind == QLatin1String("a folder"))
        return QDir(dir).mkdir(QStringLiteral("burn.wav"));
    if (kind == QLatin1String("a pipe"))
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("huge")) {
        // Two gigabytes of silence after a header that claims nearly four: a
        // file with holes, which costs the disk nothing.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(Wave(0, 0xFFFFFF00)) > 0 && f.resize(qint64(2) << 30);
    }
    return false;
}

qint64 PeakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// CPU time of the sound channel's own thread so far (the window's work, which
// varies with the build, left out).
double AudioThreadCpuSeconds()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "kalorix-audio")
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray line = stat.readAll();
        // Fields after the name in brackets: utime and stime are the 12th and 13th.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return double(f.value(11).toLongLong() + f.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

// A PulseAudio server of the test's own, with a null sink, on a socket in a
// folder of its own. It goes with the process that started it, even one that
// is killed.
class PulseServer {
public:
    explicit PulseServer(const QString &dir) : FDir(dir), FSocket(dir + QStringLiteral("/native")) {}
    ~PulseServer() { Kill(); }

    QString Address() const { return QStringLiteral("unix:") + FSocket; }

    bool Start()
    {
        QFile::remove(FSocket);
        FProcess = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir);
        env.insert(QStringLiteral("HOME"), FDir);
        FProcess->setProcessEnvironment(env);
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess->setStandardOutputFile(QProcess::nullDevice());
        FProcess->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        FProcess->start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=false"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"),
                         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + FSocket,
                         QStringLiteral("--load=module-null-sink sink_name=nul")});
        if (!FProcess->waitForStarted())
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            if (Streams() >= 0)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    void Stall() { kill(static_cast<pid_t>(FProcess->processId()), SIGSTOP); }
    void Resume() { kill(static_cast<pid_t>(FProcess->processId()), SIGCONT); }

    void Kill()
    {
        if (!FProcess || FProcess->state() == QProcess::NotRunning)
            return;
        Resume();
        FProcess->kill();
        FProcess->waitForFinished();
    }

    // The streams playing into the server, by their indices; empty with an
    // error when it does not answer.
    QList<int> StreamIndices(bool *answered = nullptr) const
    {
        QProcess pactl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), Address());
        pactl.setProcessEnvironment(env);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        const bool ok = pactl.waitForFinished(3000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
        if (!ok)
            pactl.kill();
        if (answered)
            *answered = ok;
        QList<int> indices;
        for (const QByteArray &line : pactl.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                indices << line.split('\t').first().toInt();
        return indices;
    }

    int Streams() const
    {
        bool answered = false;
        const qsizetype n = StreamIndices(&answered).size();
        return answered ? int(n) : -1;
    }

    // Waits, with the window answering, until the server plays `n` streams.
    bool WaitForStreams(int n, int ms = ServerMs) const
    {
        QElapsedTimer t;
        t.start();
        do {
            if (Streams() == n)
                return true;
            QTest::qWait(100);
        } while (t.elapsed() < ms);
        return false;
    }

private:
    QString FDir;
    QString FSocket;
    std::unique_ptr<QProcess> FProcess;
};

// A socket that takes connections and never answers: the kernel accepts
// them into the queue, and no one ever reads.
class SilentServer {
public:
    explicit SilentServer(const QString &path) : FPath(path)
    {
        FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        qstrncpy(a.sun_path, p.constData(), sizeof a.sun_path);
        FListening = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && listen(FFd, 64) == 0;
    }
    ~SilentServer()
    {
        if (FFd >= 0)
            close(FFd);
        QFile::remove(FPath);
    }
    bool Listening() const { return FListening; }
    QString Address() const { return QStringLiteral("unix:") + FPath; }

private:
    QString FPath;
    int FFd = -1;
    bool FListening = false;
};

// The experiment on a bench whose timers run on real time: a copper rod in a
// paper, a burner under it, a second burner free, and a stopwatch running.
class Lesson {
public:
    Lesson()
    {
        Sound::RecordForTesting(nullptr); // the real sound channel
        Timers::UseVirtualTime(false);
        auto *paper = F.Add<TPaper>(150, 20);
        Rod = F.Add<TCopper>(20, 20);
        Burner = F.Add<TBunsen>(60, 20);
        Other = F.Add<TBunsen>(400, 200);
        Clock = F.Add<TSmallClock>(450, 20);
        Dock(F, Rod, paper, 1);
        Attach(F, Burner, Rod);
        F.Click(Qt::LeftButton, F.At(Clock, 19, 31));
    }

    // A click on a burner's switch, which must come back at once.
    bool Flip(TBunsen *burner, const char *what)
    {
        QElapsedTimer t;
        t.start();
        FlipSwitch(F, burner);
        const qint64 ms = t.elapsed();
        qInfo("%s: %lld ms", what, static_cast<long long>(ms));
        return ms < HangMs;
    }

    // Lets real time pass in short waits, each of which must come back in
    // time, and sees the stopwatch count and the flame flicker meanwhile.
    bool LiveFor(int ms)
    {
        const double counted = Clock->FElapsed;
        QElapsedTimer t;
        t.start();
        bool flickered = !Burner->FLit;
        const int firstFrame = Burner->FFrame;
        while (t.elapsed() < ms) {
            QElapsedTimer step;
            step.start();
            QTest::qWait(50);
            if (step.elapsed() > HangMs) {
                qWarning("the window did not answer for %lld ms", static_cast<long long>(step.elapsed()));
                return false;
            }
            flickered = flickered || Burner->FFrame != firstFrame;
        }
        if (ms >= 500 && Clock->FElapsed <= counted) {
            qWarning("the stopwatch stood still");
            return false;
        }
        return flickered || ms < 500;
    }

    BenchFixture F;
    TCopper *Rod;
    TBunsen *Burner;
    TBunsen *Other;
    TSmallClock *Clock;
};

#define LIVE(lesson, ms) QVERIFY2((lesson).LiveFor(ms), "the program stopped answering")
#define FLIP(lesson, burner, what) QVERIFY2((lesson).Flip(burner, what), what " hangs")

} // namespace

class SoundTest : public QObject {
    Q_OBJECT

    // Runs the slot `scenario` in a process of its own, as `name`, with the
    // working folder `dir`; ends it, failing, after `seconds`.
    static void RunChild(const QString &name, const QString &dir, int seconds)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALORIX_SOUND_SCENARIO"), name);
        env.insert(QStringLiteral("KALORIX_SOUND_DIR"), dir);
        env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QString::number(seconds * 2000));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("scenario")});
        QVERIFY(child.waitForStarted());
        if (!child.waitForFinished(seconds * 1000)) {
            child.kill();
            child.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("%1 hangs:\n").arg(name) + QString::fromLocal8Bit(child.readAll())));
        }
        const QString out = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("PASS   : SoundTest::scenario()")), qPrintable(out));
        for (const QString &line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("QINFO  : SoundTest::scenario()")))
                qInfo("%s", qPrintable(line.mid(31)));
    }

    static void Scenario(const QString &name, int seconds)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RunChild(name, dir.path(), seconds);
    }

    // In the child: each case of the parent's slots.
    void File(const QString &dir, const QString &kind);
    void OneChannel(const QString &dir);
    void LookedUpAnew(const QString &dir);
    void NoServer(const QString &dir);
    void SilentServerCase(const QString &dir);
    void StalledServer(const QString &dir);
    void KilledServer(const QString &dir);

private slots:
    void files_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("heard");
        QTest::newRow("missing") << QStringLiteral("missing") << false;
        QTest::newRow("empty") << QStringLiteral("empty") << false;
        QTest::newRow("header cut short") << QStringLiteral("header cut short") << false;
        QTest::newRow("data cut short") << QStringLiteral("data cut short") << true; // what is there
        QTest::newRow("not a wave file") << QStringLiteral("not a wave file") << false;
        QTest::newRow("RIFF but not WAVE") << QStringLiteral("RIFF but not WAVE") << false;
        QTest::newRow("unknown encoding") << QStringLiteral("unknown encoding") << false;
        QTest::newRow("a folder") << QStringLiteral("a folder") << false;
        QTest::newRow("a pipe") << QStringLiteral("a pipe") << false;
        QTest::newRow("playable") << QStringLiteral("playable") << true;
        QTest::newRow("one frame") << QStringLiteral("one frame") << true;
        QTest::newRow("one byte at 384 kHz") << QStringLiteral("one byte at 384 kHz") << true;
        QTest::newRow("huge") << QStringLiteral("huge") << true;
    }

    // Each kind of burn.wav with a working server: what can be played is
    // heard while the burner burns and stops when it is put out; nothing
    // floods the server or takes the memory of the file's size.
    void files()
    {
        QFETCH(QString, kind);
        QFETCH(bool, heard);
        Scenario(QStringLiteral("file:%1:%2").arg(heard ? QStringLiteral("heard") : QStringLiteral("silent"), kind), 60);
    }

    // One channel: lighting a second burner starts the sound anew, and
    // putting out either burner, or clearing the bench, silences it.
    void oneChannel() { Scenario(QStringLiteral("oneChannel"), 60); }

    // The file is looked up at every lighting: a file put in place, or
    // taken away, between two lightings counts at the second.
    void lookedUpAnew() { Scenario(QStringLiteral("lookedUpAnew"), 60); }

    void noServer() { Scenario(QStringLiteral("noServer"), 60); }

    // Past libpulse's own 30-second wait for an answer too.
    void silentServer() { Scenario(QStringLiteral("silentServer"), 120); }

    // A server stalled for a minute while a burner burns, then resumed.
    void stalledServer() { Scenario(QStringLiteral("stalledServer"), 150); }

    // A server killed while a burner burns, then started again.
    void killedServer() { Scenario(QStringLiteral("killedServer"), 60); }

    // The child's side: one case, named by the parent.
    void scenario()
    {
        const QString name = qEnvironmentVariable("KALORIX_SOUND_SCENARIO");
        const QString dir = qEnvironmentVariable("KALORIX_SOUND_DIR");
        if (name.isEmpty())
            QSKIP("run by the other slots, in a process of its own");
        QVERIFY(QDir::setCurrent(dir)); // where the program looks for burn.wav
        if (name.startsWith(QLatin1String("file:")))
            File(dir, name.mid(5));
        else if (name == QLatin1String("oneChannel"))
            OneChannel(dir);
        else if (name == QLatin1String("lookedUpAnew"))
            LookedUpAnew(dir);
        else if (name == QLatin1String("noServer"))
            NoServer(dir);
        else if (name == QLatin1String("silentServer"))
            SilentServerCase(dir);
        else if (name == QLatin1String("stalledServer"))
            StalledServer(dir);
        else if (name == QLatin1String("killedServer"))
            KilledServer(dir);
        else
            QFAIL(qPrintable(QStringLiteral("no scenario %1").arg(name)));
    }
};

#define SERVER(server, dir)                                                                                            \
    PulseServer server((dir) + QStringLiteral("/pulse"));                                                              \
    QVERIFY(QDir(dir).mkpath(QStringLiteral("pulse")));                                                                \
    QVERIFY2(server.Start(), "PulseAudio (pulseaudio, pactl) could not be started");                                   \
    qputenv("PULSE_SERVER", server.Address().toLocal8Bit())

void SoundTest::File(const QString &dir, const QString &fileCase)
{
    const bool heard = fileCase.startsWith(QLatin1String("heard:"));
    const QString kind = fileCase.section(QLatin1Char(':'), 1);
    SERVER(server, dir);
    QVERIFY2(MakeSoundFile(kind, dir), qPrintable(kind));
    Lesson l;
    const qint64 memoryBefore = PeakMemoryKb();

    FLIP(l, l.Burner, "lighting");
    QVERIFY(Sound::Playing());
    if (heard) {
        QVERIFY2(server.WaitForStreams(1), "not heard");
        // Playing on for four seconds takes the sound's thread next to
        // nothing: the loop is fed in large pieces, however short the file
        // (feeding the server a frame at a time took a tenth of a core and
        // more).
        const double cpu = AudioThreadCpuSeconds();
        QVERIFY2(cpu >= 0, "no audio thread");
        LIVE(l, 4000);
        const double share = (AudioThreadCpuSeconds() - cpu) / 4.0;
        qInfo("%s: the sound's thread took %.2f %% of a core while playing", qPrintable(kind), 100 * share);
        QVERIFY2(share < 0.05, qPrintable(QStringLiteral("%1 % of a core").arg(100 * share)));
        QCOMPARE(server.Streams(), 1);
    } else {
        LIVE(l, 1500);
        QCOMPARE(server.Streams(), 0);
    }
    // The file is read as it plays, not taken in whole.
    const qint64 grown = PeakMemoryKb() - memoryBefore;
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("memory grew by %1 KB").arg(grown)));

    FLIP(l, l.Burner, "putting out");
    QVERIFY(!Sound::Playing());
    QVERIFY2(server.WaitForStreams(0), "still heard after putting out");

    // Lit again and thrown away burning.
    FLIP(l, l.Other, "lighting again");
    if (heard)
        QVERIFY2(server.WaitForStreams(1), "not heard the second time");
    LIVE(l, 300);
    l.F.RightDragOnto(l.Other, {18, 40}, l.F.Bin(), {50, 60});
    BenchFixture::Settle();
    QVERIFY(!Sound::Playing());
    QVERIFY2(server.WaitForStreams(0), "still heard after the burner was thrown away");
    QVERIFY2(l.F.Messages.isEmpty(), qPrintable(l.F.Messages.join(QStringLiteral(", "))));
}

void SoundTest::OneChannel(const QString &dir)
{
    SERVER(server, dir);
    QVERIFY(MakeSoundFile(QStringLiteral("playable"), dir));
    Lesson l;
    FLIP(l, l.Burner, "lighting");
    QVERIFY(server.WaitForStreams(1));
    const QList<int> first = server.StreamIndices();
    FLIP(l, l.Other, "lighting the second burner");
    // Started anew: another stream in place of the first, never two.
    QElapsedTimer t;
    t.start();
    QList<int> now;
    while (t.elapsed() < ServerMs && ((now = server.StreamIndices()).size() != 1 || now == first)) {
        QVERIFY2(now.size() <= 1, "two sounds at once");
        QTest::qWait(50);
    }
    QCOMPARE(now.size(), 1);
    QVERIFY2(now != first, "the sound was not started anew");

    FLIP(l, l.Burner, "putting out the first burner");
    QVERIFY2(server.WaitForStreams(0), "putting out one burner leaves the sound on");
    QVERIFY(l.Other->FLit);
    LIVE(l, 1000); // the other flame burns on, silent
    QCOMPARE(server.Streams(), 0);

    FLIP(l, l.Burner, "lighting again");
    QVERIFY(server.WaitForStreams(1));
    QElapsedTimer clearing;
    clearing.start();
    l.F.Form().CleanSBClick();
    QVERIFY2(clearing.elapsed() < HangMs, "clearing the bench hangs");
    QVERIFY(!Sound::Playing());
    QVERIFY2(server.WaitForStreams(0), "the sound goes on after the broom");
}

void SoundTest::LookedUpAnew(const QString &dir)
{
    SERVER(server, dir);
    QVERIFY(MakeSoundFile(QStringLiteral("not a wave file"), dir));
    Lesson l;
    FLIP(l, l.Burner, "lighting without a playable file");
    LIVE(l, 1000);
    QCOMPARE(server.Streams(), 0);
    FLIP(l, l.Burner, "putting out");

    QVERIFY(QFile::remove(QStringLiteral("burn.wav")));
    QVERIFY(MakeSoundFile(QStringLiteral("playable"), dir));
    FLIP(l, l.Burner, "lighting with the file in place");
    QVERIFY2(server.WaitForStreams(1), "a file put in place is not played");
    FLIP(l, l.Burner, "putting out");
    QVERIFY(server.WaitForStreams(0));

    QVERIFY(QFile::remove(QStringLiteral("burn.wav")));
    FLIP(l, l.Burner, "lighting with the file gone");
    LIVE(l, 1000);
    QCOMPARE(server.Streams(), 0);
    FLIP(l, l.Burner, "putting out");
}

void SoundTest::NoServer(const QString &dir)
{
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:%1/no-server-here").arg(dir)));
    QVERIFY(MakeSoundFile(QStringLiteral("playable"), dir));
    Lesson l;
    for (int round = 0; round < 2; ++round) { // and again, once the channel knows there is no server
        FLIP(l, l.Burner, "lighting");
        LIVE(l, 1000);
        FLIP(l, l.Burner, "putting out");
    }
    FLIP(l, l.Other, "lighting the free burner");
    l.F.RightDragOnto(l.Other, {18, 40}, l.F.Bin(), {50, 60});
    BenchFixture::Settle();
    QVERIFY(!Sound::Playing());
    QVERIFY(l.F.Messages.isEmpty());
}

void SoundTest::SilentServerCase(const QString &dir)
{
    SilentServer silent(dir + QStringLiteral("/silent"));
    QVERIFY(silent.Listening());
    qputenv("PULSE_SERVER", silent.Address().toLocal8Bit());
    QVERIFY(MakeSoundFile(QStringLiteral("playable"), dir));
    Lesson l;
    FLIP(l, l.Burner, "lighting");
    LIVE(l, 2000);
    FLIP(l, l.Burner, "putting out");
    FLIP(l, l.Burner, "lighting again");
    FLIP(l, l.Other, "lighting the other burner");
    // libpulse gives up on the server after 30 s; lighting after that
    // tries a new connection, which waits in the same way.
    LIVE(l, 32000);
    FLIP(l, l.Burner, "putting out after the wait");
    FLIP(l, l.Burner, "lighting after the wait");
    LIVE(l, 1000);
    l.F.Form().CleanSBClick();
    QVERIFY(!Sound::Playing());
    QVERIFY(l.F.Messages.isEmpty());
}

void SoundTest::StalledServer(const QString &dir)
{
    SERVER(server, dir);
    QVERIFY(MakeSoundFile(QStringLiteral("playable"), dir));
    Lesson l;
    FLIP(l, l.Burner, "lighting");
    QVERIFY(server.WaitForStreams(1));

    server.Stall();
    FLIP(l, l.Burner, "putting out, the server stalled");
    FLIP(l, l.Burner, "lighting, the server stalled");
    LIVE(l, 20000);
    FLIP(l, l.Other, "lighting the other burner, the server stalled");
    LIVE(l, 20000);
    FLIP(l, l.Other, "putting out the other burner, the server stalled");
    FLIP(l, l.Other, "lighting the other burner again, the server stalled");
    LIVE(l, 20000);
    server.Resume();

    // The sound asked for during the stall, or the next lighting's, plays
    // once the server is back; putting out silences it.
    LIVE(l, 1000);
    FLIP(l, l.Other, "putting out, the server back");
    QVERIFY2(server.WaitForStreams(0), "the sound goes on after putting out");
    FLIP(l, l.Burner, "putting out, the server back");
    FLIP(l, l.Burner, "lighting, the server back");
    QVERIFY2(server.WaitForStreams(1), "no sound once the server is back");
    FLIP(l, l.Burner, "putting out");
    QVERIFY(server.WaitForStreams(0));
    QVERIFY(l.F.Messages.isEmpty());
}

void SoundTest::KilledServer(const QString &dir)
{
    SERVER(server, dir);
    QVERIFY(MakeSoundFile(QStringLiteral("playable"), dir));
    Lesson l;
    FLIP(l, l.Burner, "lighting");
    QVERIFY(server.WaitForStreams(1));

    server.Kill();
    LIVE(l, 1000);
    FLIP(l, l.Burner, "putting out, no server");
    FLIP(l, l.Burner, "lighting, no server");
    LIVE(l, 1000);
    FLIP(l, l.Burner, "putting out, no server");

    QVERIFY(server.Start()); // a new server in the old one's place
    FLIP(l, l.Burner, "lighting, a new server");
    QVERIFY2(server.WaitForStreams(1), "no sound from the new server");
    FLIP(l, l.Burner, "putting out");
    QVERIFY(server.WaitForStreams(0));
    QVERIFY(l.F.Messages.isEmpty());
}

QTEST_MAIN(SoundTest)
#include "test_sound.moc"

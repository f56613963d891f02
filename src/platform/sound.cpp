#include "sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace kalorix {

namespace {

// The audio part lives in the library kalorix_sound, loaded at the first
// sound: beside the program (as built), one folder up (the tests and the
// benchmarks), or where it is installed. Without it nothing sounds.
struct Audio {
    void (*Play)(const QString &absolutePath, bool loop) = nullptr;
    void (*Stop)() = nullptr;
    bool Tried = false;
    QLibrary Lib; // the library stays loaded when this goes at exit

    void Load()
    {
        if (Tried)
            return;
        Tried = true;
        const QString here = QCoreApplication::applicationDirPath();
        for (const QString &dir : {here, here + QStringLiteral("/.."), here + QStringLiteral("/" KALORIX_SOUND_RELDIR)}) {
            Lib.setFileName(dir + QStringLiteral("/kalorix_sound"));
            auto play = reinterpret_cast<void (*)(const QString &, bool)>(Lib.resolve("kalorix_sound_play"));
            auto stop = reinterpret_cast<void (*)()>(Lib.resolve("kalorix_sound_stop"));
            if (play && stop) {
                Play = play;
                Stop = stop;
                return;
            }
        }
    }
};

struct Channel {
    QStringList *Recorder = nullptr;
    QString Current;
    bool Playing = false;
    Audio Out;
};

Channel &TheChannel()
{
    static Channel channel;
    return channel;
}

} // namespace

bool PlaySound(const QString &fileName, unsigned flags)
{
    Channel &ch = TheChannel();
    const bool loop = flags & SND_LOOP;
    if (ch.Recorder) {
        ch.Recorder->append(fileName.isEmpty() ? QStringLiteral("stop")
                                               : QStringLiteral("play %1%2").arg(fileName, loop ? QStringLiteral(" loop") : QString()));
    } else if (ch.Out.Stop) {
        ch.Out.Stop();
    }
    ch.Playing = false;
    ch.Current.clear();
    if (fileName.isEmpty())
        return false;

    ch.Current = fileName;
    ch.Playing = true;
    if (ch.Recorder)
        return true;
    const QFileInfo file(fileName);
    if (!file.isFile() || !file.isReadable())
        return false;
    ch.Out.Load();
    if (ch.Out.Play)
        ch.Out.Play(file.absoluteFilePath(), loop); // from the beginning: it was stopped above
    return true;
}

namespace Sound {

bool Playing()
{
    return TheChannel().Playing;
}

QString Current()
{
    return TheChannel().Current;
}

void RecordForTesting(QStringList *sink)
{
    TheChannel().Recorder = sink;
}

} // namespace Sound
} // namespace kalorix

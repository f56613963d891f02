#include "sound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace kalorix {

namespace {

struct Channel {
    QStringList *Recorder = nullptr;
    QString Current;
    bool Playing = false;
    QSoundEffect *Effect = nullptr; // made when the first sound is asked for

    QSoundEffect &Get()
    {
        if (!Effect)
            Effect = new QSoundEffect; // lives as long as the program
        return *Effect;
    }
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
    } else if (ch.Effect) {
        ch.Effect->stop();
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
    QSoundEffect &effect = ch.Get();
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (effect.source() != url)
        effect.setSource(url);
    effect.setLoopCount(loop ? QSoundEffect::Infinite : 1);
    effect.play(); // from the beginning: it was stopped above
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

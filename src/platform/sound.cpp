/*
 * Remembers the latest sound request in one channel shared by the whole process, then writes it to
 * a test list if one is set, or else hands it to the desktop audio functions. The channel is
 * updated before that choice, so Playing and Current answer alike with or without a recorder.
 */
#include "sound.h"

#include "platform/desktop/audio.h"

#include <QFile>
#include <QFileInfo>

namespace kalorix {

namespace {

struct Channel {
    QStringList *Recorder = nullptr;
    QString Current;
    bool Playing = false;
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
    // Follows the request, not the audio: it stays true until a call with an empty name.
    ch.Playing = !fileName.isEmpty();
    ch.Current = fileName;
    if (ch.Recorder) {
        ch.Recorder->append(fileName.isEmpty() ? QStringLiteral("stop")
                                               : QStringLiteral("play %1%2").arg(fileName, loop ? QStringLiteral(" loop") : QString()));
        return ch.Playing;
    }
    if (fileName.isEmpty()) {
        desktop::AudioStop();
        return false;
    }
    // The audio thread opens the file; the answer only says whether there is
    // one to open.
    desktop::AudioPlay(QFile::encodeName(fileName).toStdString(), loop);
    const QFileInfo file(fileName);
    return file.isFile() && file.isReadable();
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

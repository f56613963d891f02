// The part of the sound channel that needs Qt Multimedia, in a library of its
// own: the program loads it when it first plays a sound, so that starting up
// does not pay for the audio system and its many libraries.
//
// The wave file is read here and written to the audio system four seconds
// ahead, once a second: Qt's sound effect feeds it every 20 ms, which on a
// school computer running the burners for a whole lesson costs more than
// everything the program draws. Stopping drops what is buffered at once.
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

namespace {

// Only plain PCM: what cannot be read plays nothing.
bool ReadWave(const QString &path, QAudioFormat &format, QByteArray &samples)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return false;
    int channels = 0, rate = 0, bits = 0, encoding = 0;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        const qsizetype present = std::min<qsizetype>(size, data.size() - body);
        if (id == "fmt " && present >= 16) {
            const char *f = data.constData() + body;
            encoding = qFromLittleEndian<quint16>(f);
            channels = qFromLittleEndian<quint16>(f + 2);
            rate = static_cast<int>(qFromLittleEndian<quint32>(f + 4));
            bits = qFromLittleEndian<quint16>(f + 14);
            if (encoding == 0xFFFE && present >= 26) // extensible: the sub-format says
                encoding = qFromLittleEndian<quint16>(f + 24);
        } else if (id == "data" && channels > 0) {
            samples = data.mid(body, present); // a file cut short plays what it has
            break;
        }
        at = body + size + (size & 1);
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || samples.isEmpty())
        return false;
    format.setChannelCount(channels);
    format.setSampleRate(rate);
    if (encoding == 1 && bits == 8)
        format.setSampleFormat(QAudioFormat::UInt8);
    else if (encoding == 1 && bits == 16)
        format.setSampleFormat(QAudioFormat::Int16);
    else if (encoding == 1 && bits == 32)
        format.setSampleFormat(QAudioFormat::Int32);
    else if (encoding == 3 && bits == 32)
        format.setSampleFormat(QAudioFormat::Float);
    else
        return false;
    samples.truncate(samples.size() - samples.size() % format.bytesPerFrame());
    return !samples.isEmpty();
}

class Player {
public:
    Player() { QObject::connect(&FFeed, &QTimer::timeout, [this] { Feed(); }); }

    void Play(const QString &path, bool loop)
    {
        Stop();
        if (path != FPath) {
            FPath = path;
            FSamples.clear();
            QAudioFormat format;
            if (ReadWave(path, format, FSamples) && (!FSink || FSink->format() != format)) {
                delete FSink;
                FSink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format);
                FSink->setBufferSize(format.bytesForDuration(AheadUs));
            }
        }
        if (FSamples.isEmpty() || !FSink)
            return;
        FLoop = loop;
        FPos = 0;
        FOut = FSink->start();
        if (!FOut)
            return; // no audio device: silence
        Feed();
        FFeed.start(FeedMs);
    }

    void Stop()
    {
        FFeed.stop();
        if (FSink && FOut)
            FSink->stop(); // what is still buffered goes too
        FOut = nullptr;
    }

private:
    void Feed()
    {
        if (!FOut)
            return;
        qint64 room = FSink->bytesFree();
        room -= room % FSink->format().bytesPerFrame();
        while (room > 0) {
            if (FPos == FSamples.size()) {
                if (!FLoop) {
                    FFeed.stop(); // the rest plays out of the buffer
                    return;
                }
                FPos = 0;
            }
            const qint64 n = std::min<qint64>(room, FSamples.size() - FPos);
            const qint64 written = FOut->write(FSamples.constData() + FPos, n);
            if (written <= 0)
                return;
            FPos += written;
            room -= written;
        }
    }

    static constexpr int AheadUs = 4000000; // buffered ahead
    static constexpr int FeedMs = 1000;     // well within it, so it never runs dry

    QString FPath;
    QByteArray FSamples;
    QAudioSink *FSink = nullptr;
    QIODevice *FOut = nullptr;
    QTimer FFeed;
    qsizetype FPos = 0;
    bool FLoop = false;
};

Player *ThePlayer = nullptr; // made at the first sound, lives as long as the program

} // namespace

extern "C" Q_DECL_EXPORT void kalorix_sound_play(const QString &absolutePath, bool loop)
{
    if (!ThePlayer)
        ThePlayer = new Player;
    ThePlayer->Play(absolutePath, loop);
}

extern "C" Q_DECL_EXPORT void kalorix_sound_stop()
{
    if (ThePlayer)
        ThePlayer->Stop();
}

// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio thread's engine, a module of its own loaded at the first sound:
// PulseAudio's asynchronous client (which also speaks to PipeWire through its
// PulseAudio layer) on a main loop owned by this thread, fed from libsndfile.
//
// Nothing here waits for the sound server: every call to it is asynchronous,
// and the main loop only waits in poll, on the server's socket and on the
// mailbox. A server that is missing fails the connection at once; one that
// stalls or never answers fails it, or the stream, after libpulse's own
// timeout; meanwhile newer requests are served as they come. Each sound is
// a new stream, so a new request starts from the beginning and a stop drops
// what the server still holds.
//
// The stream keeps two seconds in the server and is refilled half a second at
// a time: the thread wakes about twice a second while a sound plays.
#include "audio_mailbox.h"

#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <vector>

namespace {

using kalorix::desktop::audio::Mailbox;
using kalorix::desktop::audio::Request;

constexpr pa_usec_t AheadUs = 2000000; // held by the server ahead of what is heard
constexpr pa_usec_t RefillUs = 500000; // asked for again once this much has played
// Files whose samples take up to this are read once and looped from memory;
// longer ones are read as they play, so memory does not grow with the file.
constexpr size_t InMemoryBytes = 1 << 20;
// A looped short file is repeated in memory up to this length, so that a file
// of one frame costs no more to feed than a long one.
constexpr size_t LoopFrames = 8192;

// A wave file being played, as 16-bit samples.
class Source {
public:
    // Nothing (silence) for what is not a playable wave file: a folder, a
    // pipe, a device, a file libsndfile cannot read or that is not a wave.
    static std::unique_ptr<Source> Open(const std::string &path, bool loop)
    {
        // Not waiting for a writer, should the name be a pipe.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return nullptr;
        std::unique_ptr<Source> s(new Source(fd, loop));
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        SF_INFO info{};
        s->FFile = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
        if (!s->FFile)
            return nullptr;
        const int kind = info.format & SF_FORMAT_TYPEMASK;
        if ((kind != SF_FORMAT_WAV && kind != SF_FORMAT_WAVEX && kind != SF_FORMAT_RF64) || info.frames <= 0
            || info.channels < 1 || info.channels > static_cast<int>(PA_CHANNELS_MAX) || info.samplerate < 1
            || info.samplerate > static_cast<int>(PA_RATE_MAX))
            return nullptr;
        s->FChannels = info.channels;
        s->FRate = info.samplerate;
        if (static_cast<unsigned long long>(info.frames) * s->FrameBytes() <= InMemoryBytes && !s->ReadAll(info.frames))
            return nullptr;
        return s;
    }

    ~Source()
    {
        if (FFile)
            sf_close(FFile);
        close(FFd);
    }

    pa_sample_spec SampleFormat() const { return {PA_SAMPLE_S16NE, static_cast<uint32_t>(FRate), static_cast<uint8_t>(FChannels)}; }
    size_t FrameBytes() const { return sizeof(short) * static_cast<size_t>(FChannels); }

    // Up to `frames` frames from where the last call ended, going round to
    // the beginning when looping; fewer at the end, none after it or when
    // the file can no longer be read.
    size_t Read(short *out, size_t frames)
    {
        const size_t ch = static_cast<size_t>(FChannels);
        size_t done = 0;
        if (!FFile) {
            const size_t total = FMemory.size() / ch;
            while (done < frames) {
                if (FPos == total) {
                    if (!FLoop)
                        break;
                    FPos = 0;
                }
                const size_t n = std::min(frames - done, total - FPos);
                std::memcpy(out + done * ch, FMemory.data() + FPos * ch, n * FrameBytes());
                done += n;
                FPos += n;
            }
            return done;
        }
        bool rewound = false;
        while (done < frames) {
            const sf_count_t n = sf_readf_short(FFile, out + done * ch, static_cast<sf_count_t>(frames - done));
            if (n > 0) {
                done += static_cast<size_t>(n);
                rewound = false;
            } else if (!FLoop || rewound || sf_seek(FFile, 0, SEEK_SET) < 0) {
                break; // the end, or nothing more to be read from the beginning either
            } else {
                rewound = true;
            }
        }
        return done;
    }

private:
    Source(int fd, bool loop) : FFd(fd), FLoop(loop) {}

    bool ReadAll(sf_count_t frames)
    {
        const size_t ch = static_cast<size_t>(FChannels);
        FMemory.resize(static_cast<size_t>(frames) * ch);
        const sf_count_t got = sf_readf_short(FFile, FMemory.data(), frames); // a file cut short gives what it has
        sf_close(FFile);
        FFile = nullptr;
        if (got <= 0)
            return false;
        FMemory.resize(static_cast<size_t>(got) * ch);
        if (FLoop && static_cast<size_t>(got) < LoopFrames) {
            const std::vector<short> once = FMemory;
            while (FMemory.size() / ch < LoopFrames)
                FMemory.insert(FMemory.end(), once.begin(), once.end());
        }
        FMemory.shrink_to_fit();
        return true;
    }

    int FFd;
    bool FLoop;
    SNDFILE *FFile = nullptr; // null when the samples are in memory
    std::vector<short> FMemory;
    size_t FPos = 0; // frame in FMemory
    int FChannels = 0;
    int FRate = 0;
};

class Engine {
public:
    explicit Engine(Mailbox &box) : FBox(box) {}

    void Run()
    {
        FLoop = pa_mainloop_new();
        if (!FLoop)
            return WaitForQuit();
        FApi = pa_mainloop_get_api(FLoop);
        pa_io_event *wake = FApi->io_new(FApi, FBox.Fd(), PA_IO_EVENT_INPUT, OnWake, this);
        int ret = 0;
        pa_mainloop_run(FLoop, &ret);
        Silence();
        if (FContext)
            DropContext();
        FApi->io_free(wake);
        pa_mainloop_free(FLoop);
    }

private:
    void WaitForQuit()
    {
        for (;;) {
            pollfd p{FBox.Fd(), POLLIN, 0};
            if ((poll(&p, 1, -1) < 0 && errno != EINTR) || FBox.Take().What == Request::Quit)
                return;
        }
    }

    static void OnWake(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *self)
    {
        auto *e = static_cast<Engine *>(self);
        Request r = e->FBox.Take();
        switch (r.What) {
        case Request::Play:
            e->Play(Source::Open(r.Path, r.Loop), r.Path);
            break;
        case Request::Stop:
            e->Silence();
            break;
        case Request::Quit:
            e->FApi->quit(e->FApi, 0);
            break;
        case Request::None:
            break;
        }
    }

    void Play(std::unique_ptr<Source> sound, const std::string &path)
    {
        Silence();
        if (!sound)
            return;
        FSound = std::move(sound);
        FName = path.substr(path.rfind('/') + 1);
        if (!FContext)
            Connect();
        if (FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY)
            StartStream();
        // otherwise it starts once the connection is made, unless it fails
    }

    void Silence()
    {
        FSound.reset();
        DropStream();
    }

    void Connect()
    {
        pa_proplist *props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "kalorix");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "kalorix");
        FContext = pa_context_new_with_proplist(FApi, "Θερμική αγωγιμότητα", props);
        ++FGeneration;
        pa_proplist_free(props);
        if (!FContext) {
            FSound.reset();
            return;
        }
        pa_context_set_state_callback(FContext, OnContextState, this);
        // A program has no business starting a sound server of its own. A
        // failure may already have been told to OnContextState, which let the
        // connection go.
        if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && FContext) {
            DropContext();
            FSound.reset();
        }
    }

    void DropContext()
    {
        DropStream();
        FDropping = true; // what the streams still say as they go is of no interest
        pa_context_set_state_callback(FContext, nullptr, nullptr);
        const pa_context_state_t state = pa_context_get_state(FContext);
        if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED && state != PA_CONTEXT_UNCONNECTED)
            pa_context_disconnect(FContext);
        pa_context_unref(FContext);
        FContext = nullptr;
        FDropping = false;
    }

    // A request of ours that the server did not answer in time: it stalled,
    // and may yet carry out what it holds of ours, making streams no one
    // feeds or stops. A new connection starts clean (the server drops all of
    // the old one's when it comes to it), and the sound still wanted waits
    // for it.
    void OnTimeout(pa_stream *s)
    {
        if (FDropping || !FContext || pa_stream_get_context(s) != FContext
            || pa_context_errno(FContext) != PA_ERR_TIMEOUT)
            return;
        FStaleGeneration = FGeneration;
        pa_mainloop_api_once(FApi, OnStaleContext, this);
    }

    static void OnStaleContext(pa_mainloop_api *, void *self)
    {
        auto *e = static_cast<Engine *>(self);
        if (!e->FContext || e->FStaleGeneration != e->FGeneration)
            return;
        e->DropContext();
        if (e->FSound)
            e->Connect();
    }

    static void OnContextState(pa_context *c, void *self)
    {
        auto *e = static_cast<Engine *>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            if (e->FSound && !e->FStream)
                e->StartStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The server went, or never came: silence, and the next sound
            // tries to connect anew.
            e->FSound.reset();
            e->DropContext();
            break;
        default:
            break;
        }
    }

    void StartStream()
    {
        const pa_sample_spec format = FSound->SampleFormat();
        pa_channel_map map;
        pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_WAVEEX);
        FStream = pa_stream_new(FContext, FName.c_str(), &format, &map);
        if (!FStream) {
            FSound.reset();
            return;
        }
        pa_stream_set_state_callback(FStream, OnStreamState, this);
        pa_stream_set_write_callback(FStream, OnWrite, this);
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(AheadUs, &format));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(RefillUs, &format));
        attr.fragsize = static_cast<uint32_t>(-1);
        if (pa_stream_connect_playback(FStream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            Silence();
    }

    // The stream goes; the server drops what it still holds of it. A stream
    // the server has not yet confirmed is let go once it has.
    void DropStream()
    {
        if (!FStream)
            return;
        pa_stream *s = FStream;
        FStream = nullptr;
        pa_stream_set_write_callback(s, nullptr, nullptr);
        if (pa_stream_get_state(s) == PA_STREAM_CREATING) {
            pa_stream_set_state_callback(s, OnUnwantedState, this);
            return; // our reference goes with it, in OnUnwantedState
        }
        pa_stream_set_state_callback(s, nullptr, nullptr);
        if (pa_stream_get_state(s) == PA_STREAM_READY)
            pa_stream_disconnect(s);
        pa_stream_unref(s);
    }

    static void OnUnwantedState(pa_stream *s, void *self)
    {
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            pa_stream_set_state_callback(s, nullptr, nullptr);
            pa_stream_disconnect(s);
            pa_stream_unref(s);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            pa_stream_set_state_callback(s, nullptr, nullptr);
            static_cast<Engine *>(self)->OnTimeout(s);
            pa_stream_unref(s);
            break;
        default:
            break;
        }
    }

    static void OnStreamState(pa_stream *s, void *self)
    {
        auto *e = static_cast<Engine *>(self);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (s != e->FStream || (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED))
            return;
        e->Silence();
        e->OnTimeout(s);
    }

    static void OnWrite(pa_stream *s, size_t bytes, void *self)
    {
        auto *e = static_cast<Engine *>(self);
        if (s != e->FStream || !e->FSound)
            return;
        const size_t frameBytes = e->FSound->FrameBytes();
        while (bytes >= frameBytes) {
            void *data = nullptr;
            size_t room = bytes;
            if (pa_stream_begin_write(s, &data, &room) < 0 || !data)
                return;
            const size_t frames = room / frameBytes;
            const size_t got = frames ? e->FSound->Read(static_cast<short *>(data), frames) : 0;
            if (got == 0) {
                pa_stream_cancel_write(s);
            } else {
                pa_stream_write(s, data, got * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
                bytes -= std::min(bytes, got * frameBytes);
            }
            if (got < frames || frames == 0) {
                // The end of a sound played once, or of what could be read:
                // what is buffered plays out, then the stream goes.
                pa_stream_set_write_callback(s, nullptr, nullptr);
                if (pa_operation *o = pa_stream_drain(s, OnDrained, e))
                    pa_operation_unref(o);
                return;
            }
        }
    }

    static void OnDrained(pa_stream *s, int, void *self)
    {
        auto *e = static_cast<Engine *>(self);
        if (s == e->FStream)
            e->Silence();
    }

    Mailbox &FBox;
    pa_mainloop *FLoop = nullptr;
    pa_mainloop_api *FApi = nullptr;
    pa_context *FContext = nullptr;
    unsigned FGeneration = 0;      // of FContext
    unsigned FStaleGeneration = 0; // the connection found stale
    bool FDropping = false;
    pa_stream *FStream = nullptr;
    std::unique_ptr<Source> FSound; // what plays, or waits for the connection
    std::string FName;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void kalorix_audio_run(Mailbox *box)
{
    Engine(*box).Run();
}

// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The services of the platform layer on Qt: the clock and one wake-up for the
// timers, the program's pictures and fonts, message boxes, the drag cursors
// and the sound channel.

#include "platform/backend.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>

namespace kalorix::qt {

class QtBackend final : public QObject, public TBackend {
public:
    QtBackend();
    ~QtBackend() override;

    std::int64_t NowMs() override;
    void WakeAt(std::int64_t ms) override;
    bool LoadPicture(const std::string &upperName, TImage &out) override;
    TTextImage RenderText(const TFont &font, const std::string &utf8) override;
    void ShowMessage(const std::string &utf8) override;
    void PlaySound(const std::string &name, bool loop) override;
    void StopSound() override;
    void SetDragCursor(TCursor c) override;

protected:
    void timerEvent(QTimerEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer FClock;
    QBasicTimer FWake;
    bool FCursorSet = false;
};

// An input event's time stamp on the clock of TBackend::NowMs, or -1 where
// the stamp is on another clock.
double InputTimeMs(quint64 stamp);

// One of the program's PNG pictures, read without probing Qt's image plugins.
QImage ReadPng(const QString &path);

} // namespace kalorix::qt

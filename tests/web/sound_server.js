// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// A PulseAudio server of the test's own, its one output a null sink: the
// browser plays to "speakers" as on a user's machine (Firefox's Web Audio
// does not run without a sound server), and nothing is heard.

const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

async function soundServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-pulse-'));
  const socket = path.join(dir, 'native');
  const env = { PULSE_SERVER: `unix:${socket}`, PULSE_RUNTIME_PATH: dir };
  const server = spawn('pulseaudio', ['-n', '--daemonize=no', '--use-pid-file=false', '--exit-idle-time=-1',
    '--log-level=error', `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
    '--load=module-null-sink sink_name=speakers'],
  { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir }, stdio: 'ignore' });
  const stop = () => {
    server.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  };
  // Ready once a client gets an answer.
  for (let i = 0; i < 100; ++i) {
    if (server.exitCode !== null)
      break;
    if (spawnSync('pactl', ['info'], { env: { ...process.env, ...env }, stdio: 'ignore' }).status === 0)
      return { env, stop };
    await new Promise((r) => setTimeout(r, 50));
  }
  stop();
  throw new Error('PulseAudio (pulseaudio, pactl) could not be started');
}

module.exports = { soundServer };

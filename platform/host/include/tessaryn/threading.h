#pragma once
// The host's threads: its main thread is the one that started the session; model, drawing and
// start-up work belong there.

namespace TsThreading {
// True on the thread that started the running session (and, with no session, on none).
bool IsMainThreadDomain();
}  // namespace TsThreading

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A thread cancelled asynchronously in its own code, without the library:
// its cleanup handler must run every time.  Where it does not, an emulator
// cannot unwind from a signal frame, and no asynchronous-cancellation test
// of the library can pass there either.
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

struct spinner {
  std::atomic<bool> spinning{false};
  std::atomic<bool> cleaned{false};
};

void mark_cleaned(void *arg) { static_cast<spinner *>(arg)->cleaned = true; }

// Nothing in this frame is destroyed, so that it has no exception table
// in which the loop could find no entry.
[[gnu::noinline]] void spin(spinner &s) {
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
  s.spinning = true;
  for (;;) asm volatile("");
}

void *spin_until_cancelled(void *arg) {
  pthread_cleanup_push(mark_cleaned, arg);
  spin(*static_cast<spinner *>(arg));
  pthread_cleanup_pop(0);
  return nullptr;
}

}  // namespace

int main() {
  constexpr int rounds = 300;
  int unended = 0, lost = 0;
  for (int i = 0; i < rounds; ++i) {
    spinner s;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, spin_until_cancelled, &s) != 0) return 3;
    while (!s.spinning) std::this_thread::yield();
    pthread_cancel(thread);
    void *ended_with;
    pthread_join(thread, &ended_with);
    if (ended_with != PTHREAD_CANCELED) ++unended;
    if (!s.cleaned) ++lost;
  }
  std::printf("%d of %d cancellations lost the cleanup handler, %d did not end the thread\n", lost, rounds,
              unended);
  return lost == 0 && unended == 0 ? 0 : 1;
}

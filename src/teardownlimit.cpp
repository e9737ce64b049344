// SPDX-FileCopyrightText: 2026 Kestrin
// SPDX-License-Identifier: MIT
#include "teardownlimit.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

// A teardown that returns takes well under half a second, even on a busy
// machine; two seconds leave it ample room while a terminal still gets its
// prompt back before anyone wonders. Whatever is cut short then is the
// library's to release, and the system releases it all the same.
constexpr auto longestTeardown = std::chrono::seconds(2);

} // namespace

void limitTeardown(int exitStatus)
{
    try {
        std::thread([exitStatus] {
            std::this_thread::sleep_for(longestTeardown);
            // Trace lines still held by then would have been dropped at exit
            // anyway; the writer has had these seconds for them.
            std::_Exit(exitStatus);
        }).detach();
    } catch (const std::system_error &) {
        // Without a thread to spare, the teardown runs unguarded as before.
    }
}

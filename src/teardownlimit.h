// SPDX-FileCopyrightText: 2026 Kestrin
// SPDX-License-Identifier: MIT
#ifndef TEARDOWNLIMIT_H
#define TEARDOWNLIMIT_H

// Once the event loop has returned, the meter's own work is done, but the GUI
// library's teardown can still hang for good (Qt's Wayland client sometimes
// waits forever for a thread of its own; see docs/wayland.md). Call this
// right after the loop returns: should the process not have ended a few
// seconds later, it ends then, with `exitStatus`, whatever is still running.
void limitTeardown(int exitStatus);

#endif // TEARDOWNLIMIT_H

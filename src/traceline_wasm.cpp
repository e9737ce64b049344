// SPDX-FileCopyrightText: 2026 Kestrin
// SPDX-License-Identifier: MIT
#include "traceline.h"

#include <cstdio>

// In the browser, standard output is the console: it takes each line at once
// and never keeps a clap waiting, so the lines need no writer of their own,
// and a single-threaded page could not start one.

void protectTraceOutput() {}

bool writeTraceLine(const char *line)
{
    // The console gets a line when its newline arrives.
    return std::puts(line) >= 0;
}

void waitForTraceLines(std::chrono::milliseconds) {}

#pragma once

class SLog;

/// Writes one line of the updater's log: a blank and the message, then a blank and each of
/// pieces 2 to 4 in turn up to the first null or empty one. Nothing without a log or with a null
/// or empty message. Any thread may call it.
void SUpdateLog(SLog* log, const char* message, const char* piece2 = nullptr,
                const char* piece3 = nullptr, const char* piece4 = nullptr);

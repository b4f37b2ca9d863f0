// What the probe can tell of a DLL before loading it, and the system's
// words for why a file cannot be loaded.
#ifndef HOVERHUE_PROBE_IMAGE_H
#define HOVERHUE_PROBE_IMAGE_H

#include <windows.h>

#include <string>

// Whether `path` (named `name` in messages) is a DLL this probe can load:
// there, readable, a PE image of this probe's machine. Returns goOn, or
// the exit code to stop with, having said why.
int checkImage(const std::wstring& path, const char* name);

// Why a file that exists cannot be read or loaded, in words of its own for
// the common cases, else the system's.
std::string unreadable(DWORD error);

#endif

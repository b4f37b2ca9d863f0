// hoverhue-probe --check: the plug-in checked on this machine's own
// screens, once for each DPI awareness a host can have, each run in a child
// of the probe (awareness is set once a process, before anything else).
#ifndef HOVERHUE_PROBE_CHECK_RUN_H
#define HOVERHUE_PROBE_CHECK_RUN_H

#include <string>

// Runs the check and reports it, as text or as one JSON object; returns
// the exit code.
int check(const std::wstring& dll, bool json);

// One run, as the check starts it in a child: sets the awareness (an index
// into awarenessNames), then tells what it found on stdout.
int checkRun(const std::wstring& dll, int awareness);

#endif

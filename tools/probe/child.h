// The probe runs the plug-in in a child of its own, which it watches: an
// exit that no handler inside the child sees (a fail-fast exit: a /GS
// check, RaiseFailFastException, heap corruption) is reported from outside,
// with the function that the child was in, which the child keeps in memory
// shared with the probe (the floor).
#ifndef HOVERHUE_PROBE_CHILD_H
#define HOVERHUE_PROBE_CHILD_H

#include <string>
#include <vector>

// The probe's own path.
std::wstring probePath();

// Runs the probe again with `arguments` and --floor, its output to the
// probe's own, or where `told` is given, gathered there; waits for it, and
// returns its exit code, or after reporting it, the code of an exit that
// the system made for it.
int runChild(const std::vector<std::wstring>& arguments, std::string* told = nullptr);

// Whether Ctrl+C has been typed since a child was first run.
bool ctrlCTyped();

// In the child: the floor, from the handle value that --floor gave.
// Records where the plug-in has the floor: a function's name, "DllMain",
// or nothing while the probe runs its own code.
void openFloor(long long handle);
void recordFloor(const char* function);

#endif

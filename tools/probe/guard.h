// The guard: whatever the plug-in does while it has the floor (a crash, an
// abort(), a call that never returns, ExitProcess, a failing thread of its
// own) is reported, naming the function, and ends the probe with an exit
// code of its own. The report takes no storage: the heap may be broken.
#ifndef HOVERHUE_PROBE_GUARD_H
#define HOVERHUE_PROBE_GUARD_H

// The plug-in has the floor: `function` ("DllMain" while it loads) runs.
void enterPlugin(const char* function);
// While the probe copies the text that the function returned, which is
// still the plug-in's doing if it cannot be read.
void readingPluginText(bool reading);
// The probe has the floor again, and its own last word on crashes, which
// the plug-in may have taken.
void leavePlugin();
// Once the plug-in has loaded: its C runtime's abort() and its imports of
// ExitProcess come to the guard.
void guardModule(void* module);

#endif

// What every room of the probe shares: its exit codes. None is one that a
// C runtime ends a program with on its own (abort() exits 3), so a code
// always means what the probe says it means.
#ifndef HOVERHUE_PROBE_H
#define HOVERHUE_PROBE_H

enum ExitCode {
  exitOk = 0,
  exitUsage = 2,
  exitWrongBitness = 4,
  exitNotAPlugin = 5,
  exitMissingFunction = 6,
  exitPluginCrashed = 7,
  exitOutputClosed = 8,
  exitCannotLoad = 9,
  exitPluginAborted = 10,
  exitWrongConvention = 11,
  exitPluginEnded = 12,
  exitPluginHung = 13,
  exitPluginThreadFailed = 14,
  exitMismatch = 15,
  exitCannotCheck = 16,
  exitPluginFailedFast = 17,
};

// Every exit code with what it means, as --help and README give them.
struct ExitCodeMeaning {
  int code;
  const char* meaning;
};
extern const ExitCodeMeaning exitCodeMeanings[];
extern const int exitCodeCount;

// Returned by a step when the probe should go on.
constexpr int goOn = -1;

#endif

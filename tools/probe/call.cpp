// Calls into the plug-in, made as hosts make them, each guarded.
#include <windows.h>

#include <cstdio>

#include "console.h"
#include "guard.h"
#include "plugin.h"
#include "probe.h"

namespace {

#if defined(__i386__)
// Calls a plug-in function as hosts do, cdecl with `count` arguments (0 or
// 1), and gives back in `popped` the bytes of its caller's stack that it
// took along: 0 for a cdecl function, 4 for a stdcall one with an argument,
// and in `flags` the flags it returned with. The stack pointer is put back
// from the frame and the direction flag cleared, so a function of the wrong
// convention cannot move the probe's own stack or run its copies backwards.
extern "C" const char* probeCall(const void* function, unsigned argument,
                                 unsigned count, int* popped,
                                 unsigned* flags);
asm(R"(
  .text
  .globl _probeCall
  .def _probeCall; .scl 2; .type 32; .endef
_probeCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  cmpl $0, 16(%ebp)
  je 1f
  pushl 12(%ebp)
1:
  call *8(%ebp)
  movl 16(%ebp), %edx
  shll $2, %edx
  leal -12(%ebp), %ecx
  subl %edx, %ecx
  movl %esp, %edx
  subl %ecx, %edx
  movl 20(%ebp), %ecx
  movl %edx, (%ecx)
  leal -12(%ebp), %esp
  pushfl
  popl %ecx
  cld
  movl 24(%ebp), %edx
  movl %ecx, (%edx)
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");
#endif

// A function that moved its caller's stack pointer: `arguments` is what
// hosts pass it, 0 or 1 of 4 bytes.
int wrongConvention(const char* name, int popped, unsigned arguments) {
  if (popped == 4 && arguments == 1)
    return fail(exitWrongConvention,
                "%s popped its argument: it is stdcall, and hosts call it as "
                "cdecl",
                name);
  return fail(exitWrongConvention,
              "%s %s %d bytes of its caller's stack: hosts call it as cdecl, "
              "with %s",
              name, popped > 0 ? "popped" : "pushed",
              popped > 0 ? popped : -popped,
              arguments > 0 ? "one argument" : "no arguments");
}

constexpr unsigned directionFlag = 0x400;

}  // namespace

// Calls a plug-in function, named while it runs, as hosts do: with no
// argument, or with `argument` alone where `arguments` is 1; and copies its
// text at once, still named, before anything else can call into the
// plug-in and reuse the text's storage, and where a text that cannot be
// read is reported as the plug-in's. Returns goOn, or the exit code of a
// function of the wrong calling convention.
int callNamed(const char* name, void* function, unsigned argument,
              unsigned arguments, Text& text) {
  int popped = 0;
  unsigned flags = 0;
  enterPlugin(name);
#if defined(__i386__)
  const char* answer = probeCall(function, argument, arguments, &popped, &flags);
#else
  const char* answer =
      arguments == 0 ? reinterpret_cast<hoverhue_text_fn>(function)()
                     : reinterpret_cast<hoverhue_param_fn>(function)(argument);
#if defined(__x86_64__)
  asm volatile("pushfq\n\tpopq %q0\n\tcld" : "=r"(flags) : : "memory");
#endif
#endif
  readingPluginText(true);
  text.answered = answer != nullptr;
  text.bytes = answer != nullptr ? answer : "";
  readingPluginText(false);
  leavePlugin();
  if (popped != 0) return wrongConvention(name, popped, arguments);
  if (flags & directionFlag)
    return fail(exitWrongConvention,
                "%s returned with the direction flag set, which the calling "
                "convention forbids: its host's next string copy would run "
                "backwards",
                name);
  return goOn;
}

int callFunction(const Plugin& plugin, std::size_t index, Text& text) {
  const Function& function = plugin.functions[index];
  return callNamed(function.name.c_str(),
                   reinterpret_cast<void*>(function.call), 0, 0, text);
}

int describeParameters(const Plugin& plugin, std::size_t index,
                       Text& description) {
  description = Text();
  if (plugin.getparam == nullptr) return goOn;
  return callNamed("getparam", reinterpret_cast<void*>(plugin.getparam),
                   static_cast<unsigned>(index), 1, description);
}

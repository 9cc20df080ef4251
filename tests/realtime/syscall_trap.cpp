// The system-call trap: a seccomp filter on one thread turns every system call
// of that thread into a SIGSYS, whose handler counts it and then makes the
// call itself, from the one instruction the filter lets through, so that the
// thread keeps working as before (its exit included). The filter cannot be
// removed again, which is why each probe runs on a thread of its own.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "audio_thread_probe.h"

#if defined(__x86_64__)

// The only system call instruction the filter lets pass: a plain six-argument
// call, number first.
asm(R"(
    .text
    .p2align 4
    .globl probeRawSyscall
    .hidden probeRawSyscall
    .type probeRawSyscall, @function
probeRawSyscall:
    movq %rdi, %rax
    movq %rsi, %rdi
    movq %rdx, %rsi
    movq %rcx, %rdx
    movq %r8, %r10
    movq %r9, %r8
    movq 8(%rsp), %r9
    syscall
    .globl probeRawSyscallReturn
    .hidden probeRawSyscallReturn
probeRawSyscallReturn:
    ret
    .size probeRawSyscall, .-probeRawSyscall
)");

extern "C" long probeRawSyscall(long number, long a, long b, long c, long d, long e, long f);
// The address the kernel reports for a call made by probeRawSyscall: the
// instruction after it.
extern "C" const char probeRawSyscallReturn[];

namespace {

void onTrappedSyscall(int, siginfo_t* info, void* context)
{
    greg_t* r = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    countSyscall(info->si_syscall);
    if (info->si_arch != AUDIT_ARCH_X86_64) {
        r[REG_RAX] = -ENOSYS;
        return;
    }
    r[REG_RAX] =
        probeRawSyscall(info->si_syscall, r[REG_RDI], r[REG_RSI], r[REG_RDX], r[REG_R10], r[REG_R8], r[REG_R9]);
}

bool installHandler()
{
    struct sigaction action = {};
    action.sa_sigaction = onTrappedSyscall;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGSYS, &action, nullptr) == 0;
}

}  // namespace

bool watchSyscallsOfThisThread()
{
    if (!installHandler()) return false;
    const auto passage = reinterpret_cast<std::uint64_t>(probeRawSyscallReturn);
    constexpr std::uint32_t kIpLow = offsetof(seccomp_data, instruction_pointer);
    constexpr std::uint32_t kIpHigh = kIpLow + 4;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 7),
        // The return from the handler must pass, or nothing could ever return.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigreturn, 4, 0),
        // So must the handler's own calls, made from one known address.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kIpLow),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(passage), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kIpHigh),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(passage >> 32), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // Without privileges, a filter needs no-new-privileges; it holds for this
    // thread only, like the filter.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

#else

bool watchSyscallsOfThisThread() { return false; }

#endif

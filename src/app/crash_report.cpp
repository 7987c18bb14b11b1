/*
 * Turns a fatal signal or an uncaught exception into a text report on disk, then lets the process
 * end. The constructor does the Qt work in advance: it fixes the paths in static buffers, makes a
 * first backtrace and swaps in the handlers. From then on OnSignal and OnTerminate share
 * WriteReport, which formats through the Out buffer on the stack. g_writing admits one report per
 * installation, so a crash inside the reporting goes straight on to the default action.
 */
#include "app/crash_report.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// g_previous is indexed in step with this table, so installing and restoring must use the same
// positions.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kPathMax = 4096;

// Prepared at installation; the handlers only read them.
char g_reportPath[kPathMax];
char g_markerPath[kPathMax];
char g_programPath[kPathMax];
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previousTerminate = nullptr;
volatile sig_atomic_t g_installed = 0;
volatile sig_atomic_t g_writing = 0;

// ---- async-signal-safe text --------------------------------------------------------

struct Out {
    // Held inside the object because a signal may have interrupted the allocator, so the heap is
    // off limits. Nothing flushes on destruction; the user of an Out calls flush() last.
    char buf[1024];
    size_t n = 0;
    int fd;
    explicit Out(int f) : fd(f) {}
    void flush() {
        size_t done = 0;
        // write() may take only part of the text, so the rest is sent from where it stopped. An
        // error or a zero result drops the remainder instead of looping in a dying process.
        while (done < n) {
            const ssize_t w = ::write(fd, buf + done, n - done);
            if (w <= 0)
                break;
            done += size_t(w);
        }
        n = 0;
    }
    Out& s(const char* text) {
        for (; *text; ++text) {
            if (n == sizeof buf)
                flush();
            buf[n++] = *text;
        }
        return *this;
    }
    Out& hex(unsigned long long v, int digits) {
        // Room for 16 digits and the terminator, so digits must not exceed 16. Filling runs from
        // the right and drops higher digits: 11 with 8 digits gives 0000000B.
        char t[17];
        for (int i = digits - 1; i >= 0; --i) {
            t[i] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        }
        t[digits] = 0;
        return s(t);
    }
    Out& dec(long long v) {
        char t[24];
        int i = 23;
        t[i] = 0;
        const bool neg = v < 0;
        // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude does
        // not fit the signed type.
        unsigned long long u = neg ? 0ULL - (unsigned long long)v : (unsigned long long)v;
        do {
            t[--i] = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (neg)
            t[--i] = '-';
        return s(t + i);
    }
};

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV (segmentation fault)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic exception)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "UNKNOWN";
    }
}

void Registers(Out& o, const void* context) {
    // OnTerminate has no machine context to pass, so its report has nothing under the Registers
    // heading.
    if (!context)
        return;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    struct {
        const char* name;
        int index;
    } const regs[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
                      {"RDI", REG_RDI}, {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
                      {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15}};
    for (const auto& reg : regs)
        o.s(reg.name).s(":").hex((unsigned long long)r[reg.index], 16).s("\n");
    o.s("CS:RIP:").hex((unsigned long long)(r[REG_CSGSFS] & 0xFFFF), 4).s(":").hex((unsigned long long)r[REG_RIP], 16).s("\n");
    o.s("RSP:").hex((unsigned long long)r[REG_RSP], 16).s("  RBP:").hex((unsigned long long)r[REG_RBP], 16).s("\n");
    o.s("Flags:").hex((unsigned long long)r[REG_EFL], 8).s("\n");
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        o.s("X").dec(i).s(":").hex(uc->uc_mcontext.regs[i], 16).s("\n");
    o.s("SP:").hex(uc->uc_mcontext.sp, 16).s("\nPC:").hex(uc->uc_mcontext.pc, 16).s("\n");
    o.s("PSTATE:").hex(uc->uc_mcontext.pstate, 8).s("\n");
#else
    (void)uc;
#endif
}

// Appends one report and creates the marker.
void WriteReport(int sig, const siginfo_t* info, const void* context, const char* what) {
    if (g_writing)
        return;
    g_writing = 1;
    // O_APPEND keeps earlier reports; O_SYNC makes each write wait for the storage, as the process
    // is about to end.
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0644);
    // Created before the report's descriptor is checked, so the next start-up can notice the crash
    // even if the report could not be opened.
    const int marker = ::open(g_markerPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (marker >= 0)
        ::close(marker);
    if (fd < 0)
        return;
    Out o(fd);
    o.s("//=====================================================\n");
    o.s("Exception code: ").hex((unsigned)sig, 8).s(" ").s(what ? what : SignalName(sig)).s("\n");
    o.s("Fault address:  ").hex((unsigned long long)(info ? (uintptr_t)info->si_addr : 0), 16).s(" ").s(g_programPath).s("\n");
    o.s("\nRegisters:\n");
    Registers(o, context);
    o.s("\nCall stack:\n");
    o.s("Address           Module\n");
    // backtrace_symbols_fd writes straight to the descriptor, so buffered text must go out first
    // or the frames would precede their heading.
    o.flush();
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    o.s("\n");
    o.flush();
    ::close(fd);
}

// The signal being handled stays blocked until this function returns, so the raise() is left
// pending and takes effect then, with the default action already in place.
void OnSignal(int sig, siginfo_t* info, void* context) {
    WriteReport(sig, info, context, nullptr);
    // The default action follows: the process ends as it would have.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void OnTerminate() {
    WriteReport(0, nullptr, nullptr, "UNCAUGHT_EXCEPTION (terminate)");
    // abort() must not write a second report.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}

void Copy(char* target, const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    // A longer path is cut to 4095 bytes to leave room for the terminator.
    const size_t n = std::min(size_t(bytes.size()), kPathMax - 1);
    std::memcpy(target, bytes.constData(), n);
    target[n] = 0;
}

} // namespace

CCrashReporter::CCrashReporter(const QString& programPath) {
    QString program = programPath;
    // applicationFilePath() needs an application object; before one exists, the /proc link names
    // the running executable.
    if (program.isEmpty())
        program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                               : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // The extensions are appended: start-up looks for exactly these names, and
    // replacing a "suffix" would misplace the report for dotted folders.
    Copy(g_programPath, program);
    Copy(g_reportPath, program + QStringLiteral(".TXT"));
    Copy(g_markerPath, program + QStringLiteral(".BAD"));
    // The first backtrace loads its library; in a handler that must not happen.
    void* warm[2];
    ::backtrace(warm, 2);
    // A stack of its own, so a stack overflow can still be reported.
    static char altStack[64 * 1024];
    // An alternate stack applies only to the thread that sets it. The memory is static because it
    // stays in use after the constructor returns.
    stack_t ss {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_ONSTACK moves the handler to the stack set above; SA_SIGINFO selects the three-argument
    // form that brings the fault address and registers.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Installed after the paths are filled, since a signal may arrive as soon as the first handler
    // is in place.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_writing = 0;
    g_installed = 1;
}

CCrashReporter::~CCrashReporter() {
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_installed = 0;
}

QString CCrashReporter::ReportPath() const {
    return QFile::decodeName(g_reportPath);
}

QString CCrashReporter::MarkerPath() const {
    return QFile::decodeName(g_markerPath);
}

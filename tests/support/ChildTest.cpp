/*
 * Reruns a single test of this same test binary in a child process and reports whether it finished
 * in time, its exit code and everything it printed. runTestInChild builds the child's environment
 * with childEnvironment, which always adds the marker variable that isTestChild looks for. Without
 * a terminal, runWithPipes starts the child through QProcess and reads its merged output. With a
 * pseudo-terminal, the child is forked onto the terminal's slave side, readTerminal collects the
 * master side until the terminal closes, and waitpid then collects the exit status. Both paths
 * share one time limit, and a child still running when it ends is killed.
 */
#include "support/ChildTest.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Only the variable's presence is checked, so any value marks the child.
constexpr auto kChildVariable = "VORKA_TEST_CHILD";

// Starts from the parent's whole environment, sets the marker, then applies the changes in key
// order. An empty value removes a variable, so {"LANG": ""} drops LANG while {"LC_ALL": "C"} sets
// it. Because the changes come after the marker, a change that names the marker overrides it.
QProcessEnvironment childEnvironment(const QMap<QString, QString>& changes) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isEmpty()) env.remove(it.key());
        else env.insert(it.key(), it.value());
    }
    return env;
}

// Reads what the terminal shows until the child closes it or the time is up.
void readTerminal(int master, QByteArray& shown, const QElapsedTimer& clock, int timeoutMs) {
    char buffer[4096];
    while (clock.elapsed() < timeoutMs) {
        pollfd fd{master, POLLIN, 0};
        // The 200 ms poll timeout makes the loop check the clock again even while the child prints
        // nothing.
        const int ready = ::poll(&fd, 1, 200);
        if (ready < 0 && errno == EINTR) continue;
        // Timeouts, and poll errors other than EINTR, also just loop until the time is up.
        if (ready <= 0) continue;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return;  // EIO: every holder of the terminal's other side is gone
        shown.append(buffer, int(n));
    }
}

// If the process cannot start, the run stays at its defaults: ended false and exit code -1.
ChildTestRun runWithPipes(const QString& program, const QString& filter,
                          const QProcessEnvironment& environment, int timeoutMs) {
    ChildTestRun run;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, {filter});
    if (!child.waitForStarted()) return run;
    run.ended = child.waitForFinished(timeoutMs);
    if (!run.ended) {
        // The killed child is waited for so that it is reaped before readAll collects its output.
        child.kill();
        child.waitForFinished();
    }
    // A crash or a kill gives -1, so a real exit code is reported only for a normal exit.
    run.exitCode = run.ended && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

}  // namespace

bool isTestChild() { return qEnvironmentVariableIsSet(kChildVariable); }

ChildTestRun runTestInChild(const QString& testName, const QMap<QString, QString>& environment,
                            ChildTerminal terminal, int timeoutMs) {
    // Resolving /proc/self/exe reruns this same binary, and the filter limits it to the one named
    // test.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString gtestFilter = QStringLiteral("--gtest_filter=") + testName;
    if (terminal == ChildTerminal::None)
        return runWithPipes(self, gtestFilter, childEnvironment(environment), timeoutMs);

    const QByteArray program = self.toUtf8();
    const QByteArray filter = gtestFilter.toUtf8();
    std::vector<QByteArray> variables;
    // The variables vector is not resized after envp takes pointers into it, so every pointer
    // stays valid until execve.
    for (const QString& v : childEnvironment(environment).toStringList()) variables.push_back(v.toUtf8());
    std::vector<char*> argv{const_cast<char*>(program.constData()), const_cast<char*>(filter.constData()),
                            nullptr};
    std::vector<char*> envp;
    for (QByteArray& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    ChildTestRun run;
    int master = -1;
    // Everything the child needs is ready before the fork: it only replaces itself.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    // If the fork fails, the default run (not ended, -1) is returned.
    if (pid < 0) return run;
    if (pid == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray shown;
    // The read stops when the child's side is closed or the limit passes, and the waitpid loop
    // polls every 50 ms within whatever time is left.
    readTerminal(master, shown, clock, timeoutMs);
    int status = 0;
    while (clock.elapsed() < timeoutMs) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.ended = true;
            break;
        }
        ::usleep(50'000);
    }
    if (!run.ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(master);
    // A child ended by a signal counts as ended but still gets -1.
    run.exitCode = run.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = QString::fromUtf8(shown);
    return run;
}

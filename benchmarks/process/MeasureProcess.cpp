// One run of a program, measured as the benchmarks of fresh processes report it: its peak resident
// size, its processor time and the wall time from its start to its end.
//   sarnova_measure_process OUTPUT PROGRAM [ARGUMENT...]
// writes "KILOBYTES USER SYSTEM WALL" to OUTPUT (the times in seconds, to the microsecond) and exits
// with the program's status (126 when it cannot be started, 128 + the signal when one ended it).
// GNU time, which the benchmarks used before, gives the times to 10 ms and spends about 10 ms of its
// own starting up inside the wall time: on a file of 1 MB, read in about 20 ms, that is half the figure.
// The program is started with fork, not vfork: a child that shares its parent's memory up to exec is
// charged the parent's peak resident size. This process is small, so what a child inherits is too.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double Seconds(const timeval& T) { return double(T.tv_sec) + 1e-6 * double(T.tv_usec); }

double Now() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return double(T.tv_sec) + 1e-9 * double(T.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: sarnova_measure_process OUTPUT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const double Start = Now();
    const pid_t Child = fork();
    if (Child < 0) return 126;
    if (Child == 0) {
        execvp(argv[2], argv + 2);
        _exit(126);
    }
    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child) return 126;
    const double Wall = Now() - Start;
    if (std::FILE* Out = std::fopen(argv[1], "w")) {
        std::fprintf(Out, "%ld %.6f %.6f %.6f\n", Usage.ru_maxrss, Seconds(Usage.ru_utime), Seconds(Usage.ru_stime), Wall);
        std::fclose(Out);
    }
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    return WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : 126;
}

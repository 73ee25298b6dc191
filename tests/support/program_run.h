#pragma once

// Running a program (the tabrix command itself) as a process of its own, the way a script runs
// it: standard input empty, standard output and error caught, its exit status and peak size.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tabrix::testing {

// The whole content of a file; empty when it cannot be read.
inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ProgramRun {
  int exitCode = -1;  // -1: ended by a signal, or killed for not ending in time
  std::string out, err;
  long peakKiB = 0;  // its largest resident size
};

// Runs `argv` (argv[0] the program's path) with standard input from /dev/null and its output in
// files of `folder` (which the next run reuses). `inChild` runs in the new process before the
// program starts (environment, limits). A run that has not ended within `timeout` is killed.
inline ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& folder,
                             const std::function<void()>& inChild = {},
                             std::chrono::seconds timeout = std::chrono::seconds(60)) {
  const std::string outPath = folder + "/program-stdout.txt", errPath = folder + "/program-stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (inChild) inChild();
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    std::_Exit(127);
  }
  ProgramRun run;
  if (child < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  struct rusage usage {};
  bool killed = false;
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      killed = true;
      break;
    }
    ::usleep(20000);
  }
  if (!killed && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.peakKiB = usage.ru_maxrss;
  run.out = fileText(outPath);
  run.err = fileText(errPath);
  return run;
}

// The tabrix command at `binary` as a script runs it: its own data folder (`folder`/data) and
// settings (`folder`/config), an environment of nothing else, standard input empty.
inline ProgramRun runTabrix(const std::string& binary, std::vector<std::string> args, const std::string& folder) {
  args.insert(args.begin(), {binary, "--data-dir", folder + "/data"});
  const std::string config = folder + "/config";
  return runProgram(args, folder, [&config] {
    ::clearenv();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("PATH", "/usr/bin:/bin", 1);
  });
}

}  // namespace tabrix::testing

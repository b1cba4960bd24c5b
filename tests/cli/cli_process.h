// Runs the built marrowick-cli as a user would, and collects what it printed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace marrowick::clitest {

struct CliRun {
  int ExitCode = -1;  // the program's exit code; -1 when it did not exit normally
  int Signal = 0;     // the signal that ended the program, when one did
  std::string Out;    // standard output, as bytes
  std::string Err;    // standard error
};

// Runs marrowick-cli with args. When stdoutPath is given, standard output goes to that
// file (e.g. "/dev/full") instead of being collected.
CliRun RunCli(const std::vector<std::string>& args, const std::string& stdoutPath = {});

// As RunCli, with the program at `program` (a ProgramCopy's) in place of the built one.
CliRun RunCliAt(const std::string& program, const std::vector<std::string>& args);

// A copy of the built marrowick-cli that every user may start, for a test that runs it
// under another identity: the build tree may lie below a folder that others cannot
// enter (a clone in /root, or in a folder made by mktemp -d). The copy lies in a folder
// of its own below the system's temporary folder, open to every user, and goes with
// that folder at the end of the scope. The program links the project's libraries
// statically and finds the system's in the system's folders, so the copy runs as the
// built one does.
class ProgramCopy {
 public:
  ProgramCopy();
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// As RunCli, with `input` on standard input through a pipe (which reports no size).
CliRun RunCliWithInput(const std::vector<std::string>& args, const std::string& input);

// marrowick-cli running in the background, for tests of programs that run at the same
// time: what it prints is collected while the test waits for it.
class CliProcess {
 public:
  // Standard input is /dev/null, or a pipe that `input` is written into. The program
  // is the built marrowick-cli, or the one at `program` where that is given.
  explicit CliProcess(const std::vector<std::string>& args, const std::string& stdoutPath = {},
                      std::optional<std::string> input = std::nullopt, const std::string& program = {});
  ~CliProcess();  // kills a program that still runs
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits until standard error holds `text`, the program closes it, or the time is
  // up; whether it holds the text.
  bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout);

  // Waits for the program to end.
  CliRun Finish();

 private:
  // Reads what the program printed, waiting at most `timeout` for something.
  void Collect(int timeoutMs);

  pid_t pid_ = -1;
  int fds_[2] = {-1, -1};  // standard output, standard error
  std::thread feeder_;
  CliRun run_;
  bool finished_ = false;
};

}  // namespace marrowick::clitest

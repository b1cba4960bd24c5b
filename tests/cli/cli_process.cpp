/*
 * Runs a program as a child process and gathers its standard output, standard error and way of
 * ending into run_. The constructor sets up the pipes, forks and leaves any input to a feeder
 * thread. WaitForErr and Finish both read through Collect, and Finish then reaps the child; the
 * destructor kills a child that was not finished. The RunCli functions wrap this for a single run,
 * and ProgramCopy keeps a copy of the program in a temporary folder.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace marrowick::clitest {
namespace {

// The -1 marks a stream as over: poll skips negative descriptors, and the loops in WaitForErr and
// Finish test for it.
void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& stdoutPath,
                       std::optional<std::string> input, const std::string& program) {
  int outPipe[2];
  int errPipe[2];
  int inPipe[2] = {-1, -1};
  // Close-on-exec shuts these descriptors in the program, while the dup2 copies stay open.
  // Otherwise the program would hold a write end of its own input pipe and never see the end of
  // input.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 ||
      (input && ::pipe2(inPipe, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe failed");

  std::vector<std::string> argvStrings{program.empty() ? std::string(MARROWICK_CLI) : program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(input ? inPipe[0] : ::open("/dev/null", O_RDONLY), STDIN_FILENO);
    if (stdoutPath.empty()) {
      ::dup2(outPipe[1], STDOUT_FILENO);
    } else {
      ::dup2(::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    }
    ::dup2(errPipe[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // The parent's write ends were closed just above, so a read here reaches the end once the
  // child's are closed too.
  fds_[0] = outPipe[0];
  fds_[1] = errPipe[0];
  if (input) {
    ::close(inPipe[0]);
    // Writes from a thread of its own, since a large input could fill the pipe while the program
    // waits for its output to be read.
    feeder_ = std::thread([fd = inPipe[1], bytes = std::move(*input)] {
      // A program that ends before it read everything makes the write fail, not the test.
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
}

CliProcess::~CliProcess() {
  if (finished_) return;
  ::kill(pid_, SIGKILL);
  // Reaps the killed child and joins the feeder, as destroying a thread that is still joinable
  // would end the test process.
  Finish();
}

void CliProcess::Collect(int timeoutMs) {
  std::array<std::string*, 2> sinks{&run_.Out, &run_.Err};
  std::array<pollfd, 2> polled{};
  for (int i = 0; i < 2; ++i) polled[i] = {fds_[i], POLLIN, 0};
  if (::poll(polled.data(), polled.size(), timeoutMs) <= 0) return;
  for (int i = 0; i < 2; ++i) {
    // A hang-up sets revents too, so read then returns 0 and the stream is closed.
    if (fds_[i] < 0 || polled[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(fds_[i], buffer, sizeof buffer);
    if (got > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      CloseIfOpen(fds_[i]);
    }
  }
}

bool CliProcess::WaitForErr(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (run_.Err.find(text) == std::string::npos && fds_[1] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    Collect(static_cast<int>(left.count()));
  }
  return run_.Err.find(text) != std::string::npos;
}

CliRun CliProcess::Finish() {
  // Read both pipes as they fill, so that neither can block the program.
  while (fds_[0] >= 0 || fds_[1] >= 0) Collect(-1);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  if (feeder_.joinable()) feeder_.join();
  // A program killed by SIGKILL gives ExitCode -1 and Signal 9.
  run_.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run_.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  finished_ = true;
  return run_;
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& stdoutPath) {
  return CliProcess(args, stdoutPath).Finish();
}

CliRun RunCliAt(const std::string& program, const std::vector<std::string>& args) {
  return CliProcess(args, {}, std::nullopt, program).Finish();
}

ProgramCopy::ProgramCopy() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "marrowick-cli-copy-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder for the program's copy");
  folder_ = pattern;
  path_ = (fs::path(folder_) / "marrowick-cli").string();
  const auto everyone = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec;
  // mkdtemp makes the folder for its owner alone; these permissions let other users reach and run
  // the copy.
  fs::permissions(folder_, everyone);
  fs::copy_file(MARROWICK_CLI, path_);
  fs::permissions(path_, everyone);
}

ProgramCopy::~ProgramCopy() {
  // With an error code to fill, remove_all reports a failed removal there instead of throwing out
  // of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

CliRun RunCliWithInput(const std::vector<std::string>& args, const std::string& input) {
  return CliProcess(args, {}, input).Finish();
}

}  // namespace marrowick::clitest

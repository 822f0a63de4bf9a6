/*
 * Replays a recording in a separate process and turns the way that process ends into a Verdict.
 * verify() writes the bytes into a fresh folder, starts the program there, polls until it exits or
 * the deadline passes, and maps the exit code: the report is read only for code 3, the error text
 * only for code 1. Ends without one of the known codes set just a reason and leave the outcome at
 * its default. Concurrent calls share only the atomic run counter, which keeps their folders
 * apart. Each return path removes its folder.
 */
#include "server/ProcessVerifier.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "server/Text.hpp"

extern char** environ;

namespace server {

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Reads at most `longest` bytes. A missing or shorter file is no error: gcount() tells what
// arrived, so the result may be empty.
std::string readSome(const fs::path& path, std::size_t longest) {
  std::ifstream in(path, std::ios::binary);
  std::string text(longest, '\0');
  in.read(text.data(), std::streamsize(longest));
  text.resize(std::size_t(in.gcount()));
  return text;
}

// The line the game wrote about a file it refused: "...: <reason>" on its last line.
std::string refusal(const std::string& errors) {
  std::string line;
  std::istringstream in(errors);
  // Blank lines are skipped so that trailing newlines don't hide the last message. From "game:
  // file: bad length" the last ": " leaves "bad length".
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) line = l;
  auto colon = line.rfind(": ");
  std::string reason = colon == std::string::npos ? line : line.substr(colon + 2);
  reason = cleanName(reason, 160);
  return reason.empty() ? "not a recording the game can replay" : reason;
}

// Builds the reason for exit code 3, such as "the replay reached other results: score 100
// recorded, 90 replayed". An absent, cut-off or malformed report makes the parser or at() throw,
// and the general sentence is returned instead.
std::string differences(const fs::path& report) {
  try {
    auto j = nlohmann::json::parse(readSome(report, 1 << 20));
    const auto& a = j.at("recorded");
    const auto& b = j.at("replayed");
    std::string out = "the replay reached other results:";
    // The null default lets a key present on one side only count as a difference instead of
    // throwing.
    for (const char* key : {"score", "time", "deaths"})
      if (a.value(key, nlohmann::json()) != b.value(key, nlohmann::json()))
        out += std::string(" ") + key + " " + a.value(key, nlohmann::json()).dump() +
               " recorded, " + b.value(key, nlohmann::json()).dump() + " replayed;";
    if (a.value("kills", nlohmann::json()) != b.value("kills", nlohmann::json()))
      out += " kills differ;";
    if (out.back() == ';') out.pop_back();
    return out;
  } catch (const std::exception&) {
    return "the replay reached other results";
  }
}

}  // namespace

ProcessVerifier::ProcessVerifier(std::string program, std::string scratch, double timeoutSeconds)
    : _program(std::move(program)), _scratch(std::move(scratch)), _timeout(timeoutSeconds) {}

std::string ProcessVerifier::describe() const {
  return "replays by running " + _program + " --headless --replay";
}

// Resolves the running binary through /proc, so the result doesn't depend on the working
// directory. A failed link read or lookup gives "".
std::string ProcessVerifier::besideSelf(const std::string& name) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path beside = self.parent_path() / name;
  return fs::exists(beside, ec) ? beside.string() : std::string();
}

Verdict ProcessVerifier::verify(std::string_view bytes, const Summary&) {
  Verdict v;
  std::error_code ec;
  // The process id separates services sharing a scratch folder, the counter separates threads:
  // run-4210-0, run-4210-1. A folder left by an earlier process with the same id is cleared first;
  // create_directories then sets `ec` anew, so the check below sees its result.
  fs::path dir = fs::path(_scratch) /
                 ("run-" + std::to_string(getpid()) + "-" + std::to_string(_runs.fetch_add(1)));
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "storage", ec);
  fs::path file = dir / "game.ombrisk-replay";
  fs::path report = dir / "report.json";
  fs::path errors = dir / "errors.txt";
  if (ec || !writeFile(file, bytes)) {
    v.reason = "no room to replay the game";
    fs::remove_all(dir, ec);
    return v;
  }

  std::vector<std::string> args = {
      _program,   "--headless",    "--replay",  file.string(),
      "--report", report.string(), "--storage", (dir / "storage").string()};
  // These pointers lead into the strings of `args`, which must not change or go away before
  // posix_spawn returns. The same holds for `envp` and `env`.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The game runs with no display and no sound, and a data folder of its own.
  std::vector<std::string> env;
  // Inherited values are dropped before ours are added, since with two entries of one name it
  // would be unclear which the child reads.
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (entry.rfind("SDL_", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
        entry.rfind("HOME=", 0) == 0)
      continue;
    env.emplace_back(entry);
  }
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("XDG_DATA_HOME=" + (dir / "storage").string());
  env.push_back("HOME=" + dir.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Nothing of the service (client sockets, the database) stays open in the game.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  // Returns an error number instead of setting errno. The path is used as given, with no search of
  // PATH.
  int spawned = posix_spawn(&pid, _program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    v.reason = "the replaying program could not be started";
    fs::remove_all(dir, ec);
    return v;
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(_timeout);
  int status = 0;
  bool done = false;
  // The wait doubles from 0.5 ms to 8 ms: short replays are noticed quickly, long ones cost few
  // wake-ups.
  auto pause = std::chrono::microseconds(500);
  while (!done) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    // WNOHANG gives 0 while the child runs. An error other than EINTR means no status can be had,
    // so `done` stays false and the code becomes -1.
    if (r == pid || (r < 0 && errno != EINTR)) {
      done = r == pid;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay a zombie, and makes sure it has ended
      // before its folder is removed.
      waitpid(pid, &status, 0);
      v.reason = "the replay took longer than the time allowed";
      fs::remove_all(dir, ec);
      return v;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(8000));
  }
  int code = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0) {
    v.outcome = Verdict::Outcome::Match;
  } else if (code == 3) {
    v.outcome = Verdict::Outcome::Differ;
    v.reason = differences(report);
  } else if (code == 1) {
    v.outcome = Verdict::Outcome::Bad;
    v.reason = refusal(readSome(errors, 4096));
  } else {
    v.reason = "the replay stopped with " + (done && WIFSIGNALED(status)
                                                 ? "signal " + std::to_string(WTERMSIG(status))
                                                 : "code " + std::to_string(code));
  }
  fs::remove_all(dir, ec);
  return v;
}

}  // namespace server

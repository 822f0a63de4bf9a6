// Kills a process at random moments while it saves, and checks after every kill that the save file
// holds the old record or the new one, whole, and that no half-written temporary file piles up.
// OMBRISK_KILLS sets the number of kills (100 by default; scripts/kill-harness.sh runs 1,000).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "game/SaveFile.hpp"
#include "game/utils/XORcipher.hpp"
#include "hardening/KillRecords.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using zandrel::ombrisk::Record;
using zandrel::ombrisk::SaveFile;

int killCount() {
  const char* text = std::getenv("OMBRISK_KILLS");
  int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 100;
}

// Starts the writer on `dir`; returns its pid and waits until its save loop runs (false when it
// never says so within five seconds).
bool startWriter(const fs::path& dir, pid_t& pid) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl(OMBRISK_SAVE_WRITER, OMBRISK_SAVE_WRITER, dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  pollfd ready{pipeFds[0], POLLIN, 0};
  char byte = 0;
  bool ok = pid > 0 && ::poll(&ready, 1, 5000) == 1 && ::read(pipeFds[0], &byte, 1) == 1;
  ::close(pipeFds[0]);
  return ok;
}

// How long one save takes in this build, in microseconds (at least 1).
long microsPerSave(const SaveFile& file) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) file.save(i % 2 ? hardening::oldRecord() : hardening::newRecord());
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  return std::max<long>(1, long(took.count()) / 3);
}

class KillHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    ASSERT_FALSE(dir.empty());
    previousSink = platform::setLogSink([](std::string_view) {});
  }
  void TearDown() override { platform::setLogSink(std::move(previousSink)); }

  TempDir temp;
  fs::path dir;
  platform::LogSink previousSink;
};

}  // namespace

TEST_F(KillHarness, EveryKillLeavesTheOldRecordOrTheNewOneWhole) {
  const std::string oldJson = hardening::oldRecord().toJson();
  const std::string newJson = hardening::newRecord().toJson();
  platform::Storage storage(dir);
  SaveFile file(storage, hardening::killKey);
  ASSERT_TRUE(file.save(hardening::oldRecord()));

  const int kills = killCount();
  unsigned seed = std::random_device()();
  if (const char* fixed = std::getenv("OMBRISK_KILL_SEED"))
    seed = unsigned(std::strtoul(fixed, nullptr, 10));
  std::mt19937 random(seed);
  // Kills land anywhere in the first three saves after the loop starts, whatever the build's speed.
  std::uniform_int_distribution<long> delayMicros(0, 3 * microsPerSave(file));
  int olds = 0, news = 0, midWrite = 0;

  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
    pid_t pid = -1;
    bool started = startWriter(dir, pid);
    if (started) ::usleep(useconds_t(delayMicros(random)));
    if (pid > 0) ::kill(pid, SIGKILL);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "the writer did not start (exit " << WEXITSTATUS(status) << ")";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

    int temporaries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name == SaveFile::defaultName) continue;
      ASSERT_EQ(name.rfind(std::string(SaveFile::defaultName) + ".tmp-", 0), 0u)
          << "stray file " << name;
      ++temporaries;
    }
    // The one a kill interrupts may stay; the next start clears it.
    ASSERT_LE(temporaries, 1);
    midWrite += temporaries;

    Record record;
    ASSERT_EQ(file.load(record), SaveFile::Read::Loaded);
    std::string json = record.toJson();
    ASSERT_TRUE(json == oldJson || json == newJson)
        << "the file holds neither record: " << json.substr(0, 200);
    (json == oldJson ? olds : news) += 1;
  }
  std::cout << "[ kills ] " << kills << " kills survived (seed " << seed << "): " << olds
            << " left the old record, " << news << " the new one, " << midWrite
            << " interrupted a write\n";
  RecordProperty("kills", kills);
  RecordProperty("interruptedWrites", midWrite);
  // The kills must land in saves at all, or the test proves nothing.
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

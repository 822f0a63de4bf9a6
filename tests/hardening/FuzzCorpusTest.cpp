// Replays every input kept in fuzz/corpus/<target>/ (the seeds, and each input a fuzz run found to
// crash) through the reader its target fuzzes, with the same checks, so that a fixed crash stays
// fixed in the ordinary test run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/RecordingChecks.hpp"
#include "game/Record.hpp"
#include "game/SaveFile.hpp"
#include "game/Settings.hpp"
#include "game/lang/Lang.hpp"
#include "game/replay/Recording.hpp"
#include "game/utils/XORcipher.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using zandrel::ombrisk::Record;
using zandrel::ombrisk::SaveFile;
using zandrel::ombrisk::Settings;

// Looks only at the top level of the target's folder, in whatever order the file system gives. A
// missing folder throws from directory_iterator, while an empty one returns an empty list, which
// is why each test asserts that the list is not empty before its loop: a loop over nothing would
// pass.
std::vector<fs::path> corpus(const std::string& target) {
  std::vector<fs::path> files;
  for (const auto& entry :
       fs::directory_iterator(fs::path(OMBRISK_SOURCE_DIR) / "fuzz" / "corpus" / target)) {
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
      files.push_back(entry.path());
  }
  return files;
}

class FuzzCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    ASSERT_FALSE(dir.empty());
    // setLogSink hands back the sink it replaces, which TearDown puts back, so the silence lasts
    // for one test only.
    previousSink = platform::setLogSink([](std::string_view) {});
  }
  void TearDown() override { platform::setLogSink(std::move(previousSink)); }

  TempDir temp;
  fs::path dir;
  platform::LogSink previousSink;
};

}  // namespace

TEST_F(FuzzCorpus, SaveFilesReadSaveAndReadAgainUnchanged) {
  std::string error;
  auto settings = Settings::load(fs::path(OMBRISK_SOURCE_DIR) / "assets" / "settings.json", error);
  ASSERT_TRUE(settings) << error;
  platform::Storage storage(dir);
  auto files = corpus("savefile");
  ASSERT_FALSE(files.empty());
  for (const fs::path& input : files) {
    SCOPED_TRACE(input.filename().string());
    // The input takes the name the game's own save has. From the second input on, the file saved
    // in the round before is still there, and without overwrite_existing copy_file would throw.
    fs::copy_file(input, dir / SaveFile::defaultName, fs::copy_options::overwrite_existing);
    SaveFile file(storage, settings->saveKey());
    Record record;
    // The result is dropped on purpose: an input may be refused. What counts is that the record
    // left by any outcome can still be queried, filled, saved and read back.
    file.load(record);
    record.counter("totalPoints");
    record.option("music");
    record.fillDefaults();
    ASSERT_TRUE(file.save(record));
    // A fresh record, so that equal JSON can come only from what the second load read.
    Record again;
    EXPECT_EQ(file.load(again), SaveFile::Read::Loaded);
    EXPECT_EQ(again.toJson(), record.toJson());
  }
}

TEST_F(FuzzCorpus, LanguageFilesLoadOrSayWhy) {
  auto files = corpus("lang");
  ASSERT_FALSE(files.empty());
  for (const fs::path& input : files) {
    SCOPED_TRACE(input.filename().string());
    zandrel::lang::Lang lang;
    std::string error;
    // Both outcomes pass, but a refusal must give its reason.
    if (!lang.load(input, &error)) {
      EXPECT_FALSE(error.empty());
    }
    // These lookups also run after a failed load, so a refused file must still leave an object
    // that can be asked, even for an empty key.
    lang.getLang("Duzevivaz-help");
    lang.getLang("");
  }
}

TEST_F(FuzzCorpus, SettingsLoadWithAWholeKeyOrSayWhy) {
  auto files = corpus("settings");
  ASSERT_FALSE(files.empty());
  for (const fs::path& input : files) {
    SCOPED_TRACE(input.filename().string());
    std::string error;
    if (auto settings = Settings::load(input, error)) {
      // A settings file that loads must yield a key of exactly 112 bytes; the two calls after it
      // are made only to run them on fuzzed values, and their results are ignored.
      EXPECT_EQ(settings->saveKey().size(), 112u);
      settings->trackingUrl();
      settings->modeIds("crescendo");
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(FuzzCorpus, RecordingsAreRefusedInOneLineOrReadBackTheSame) {
  auto files = corpus("recording");
  ASSERT_FALSE(files.empty());
  int read = 0;
  for (const fs::path& input : files) {
    SCOPED_TRACE(input.filename().string());
    std::ifstream in(input, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string file = recording_checks::asRecordingFile(bytes);
    EXPECT_TRUE(recording_checks::readsBackTheSame(file));
    std::string error;
    // Adds 1 for an input that decodes and 0 for a refused one. Without this count the test would
    // still pass if decode refused everything.
    read += zandrel::ombrisk::replay::Recording::decode(file, error).has_value();
  }
  // The seeds hold whole recordings of this build and bodies of them: they must reach the frames.
  EXPECT_GE(read, 2);
}

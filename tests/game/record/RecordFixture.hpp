/*
 * Gives the record, save file and settings tests a temporary folder, a Storage on it and a capture
 * of the log. SetUp must run before dir and storage are used, and TearDown puts the former log
 * sink back so that later lines do not reach a destroyed fixture.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/utils/XORcipher.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "support/TempDir.hpp"

namespace zandrel::ombrisk::testing {

// A private storage folder of its own, the log lines captured, and the scrambler key of a save
// file.
class RecordFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    dir = temp.path();
    storage = platform::Storage(dir);
    previousSink =
        platform::setLogSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override { platform::setLogSink(std::move(previousSink)); }

  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  std::string fileContent(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    // A file that cannot be opened also reads as "", so check existence separately where it
    // matters.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : logged) {
      // rfind with position 0 can match only at the very start of the line.
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  // 112 printable characters, as the settings give.
  const std::string key =
      "?J1wF~N(khz}9fr~DBdI1gv%Ji@BW]h5U}fhABz4e|mKB4J=zh0{;9~#mKB4J=zh0{;9~#W]h5U}fhABz4e|r~"
      "DBdI1gv%Ji@B?J1wF~N(khz}9f";
  TempDir temp;
  std::filesystem::path dir;
  // Only a placeholder until SetUp assigns the storage of the temporary folder.
  platform::Storage storage{""};
  std::vector<std::string> logged;
  platform::LogSink previousSink;
};

}  // namespace zandrel::ombrisk::testing

// Test-only: saves the two known records in turn, for ever, into the storage folder given as its
// one argument, so that the kill harness can kill it at random moments. It first loads what the
// last (killed) run left, as the game does at start-up, then writes one byte to standard output to
// say that its save loop is running.
#include <unistd.h>

#include <string_view>

#include "game/SaveFile.hpp"
#include "game/utils/XORcipher.hpp"
#include "hardening/KillRecords.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "platform/StorageLock.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::setLogSink([](std::string_view) {});
  // As the game does: nothing is read before the folder is its own.
  platform::StorageLock lock(argv[1]);
  if (!lock.held()) return 6;
  platform::Storage storage(argv[1]);
  zandrel::ombrisk::SaveFile file(storage, hardening::killKey);
  zandrel::ombrisk::Record current;
  if (file.load(current) == zandrel::ombrisk::SaveFile::Read::Damaged) return 4;

  const std::string oldJson = hardening::oldRecord().toJson();
  const zandrel::ombrisk::Record records[] = {hardening::oldRecord(), hardening::newRecord()};
  int next = current.toJson() == oldJson ? 1 : 0;
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 5;
  for (;;) {
    if (!file.save(records[next])) return 3;
    next = 1 - next;
  }
}

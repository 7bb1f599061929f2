// The whole-file write a caller answers itself: a file takes its new bytes
// or stays exactly as it was, and the outcome says which step refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "tests/harness/harness.h"
#include "tests/harness/writer_lock.h"
#include "toolkit/files.h"

namespace {

using namespace harness;

TEST(WholeWrite, ReplacesOrLeavesTheFileAsItWas) {
  Sandbox sb;
  const fs::path dir = sb.drive('C') / "data";
  const std::string folder = dir.string() + "/";
  struct Case {
    const char* how;
    WholeWrite want;
    std::string message;  // a part of the toolkit's message
  } const cases[] = {
      {"plain", WholeWrite::done, ""},
      {"absent before", WholeWrite::done, ""},
      {"read-only", WholeWrite::read_only, "protejat."},
      {"another writer", WholeWrite::not_created, "Fisier " + folder + "F.BIN folosit de alt program."},
      {"folder absent", WholeWrite::not_created, "Nu pot crea fisierul " + folder + "none/F.BIN: No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string how = c.how;
    const fs::path file = dir / "F.BIN";
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (how != "absent before") write_file(file, "old bytes");
    if (how == "read-only") fs::permissions(file, fs::perms::owner_read);
    std::optional<WriterLock> other;
    if (how == "another writer") other.emplace(file);
    const std::string where = how == "folder absent" ? folder + "none/" : folder;
    std::string message;
    EXPECT_EQ(try_write_file_whole(where.c_str(), "F.BIN", "new", 3, message), c.want);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.want == WholeWrite::done) {
      EXPECT_EQ(read_file(file), "new");
    } else {
      EXPECT_EQ(read_file(file), "old bytes");
    }
    // Nothing beside it: no temporary is left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"F.BIN"});
  }
}

TEST(WholeWrite, AFileWrittenInPiecesAppearsOnlyWhenFinished) {
  Sandbox sb;
  const fs::path dir = sb.drive('C') / "data";
  fs::create_directories(dir);
  const std::string folder = dir.string() + "/";
  const fs::path file = dir / "F.BIN";
  write_file(file, "old bytes");
  {
    WholeFileWriter w(folder.c_str(), "F.BIN");
    w.write("ne", 2);
    w.write("w", 1);
    EXPECT_EQ(read_file(file), "old bytes");
    std::string message;
    EXPECT_EQ(w.finish(message), WholeWrite::done);
    EXPECT_EQ(message, "");
  }
  EXPECT_EQ(read_file(file), "new");
  // Started on the disk as it goes: the same file, taken only at finish,
  // whether a write ends on the 4 MB the disk is started on or the rest
  // is handed to it at the end.
  for (const size_t size : {size_t{4} << 20, (size_t{9} << 20) + 7}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    WholeFileWriter w(folder.c_str(), "F.BIN", WriteBack::early);
    w.write(bytes.data(), 3);
    w.write(bytes.data() + 3, size - 3);
    w.start_write_back();
    EXPECT_EQ(read_file(file), "new");
    std::string message;
    EXPECT_EQ(w.finish(message), WholeWrite::done) << message;
    EXPECT_EQ(read_file(file), bytes);
    write_file(file, "new");
  }
  {
    // Left unfinished: the file stays, no temporary is left.
    WholeFileWriter w(folder.c_str(), "F.BIN");
    w.write("lost", 4);
  }
  EXPECT_EQ(read_file(file), "new");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"F.BIN"});
  // A refusal to open is answered at the end, after every piece.
  fs::permissions(file, fs::perms::owner_read);
  WholeFileWriter w(folder.c_str(), "F.BIN");
  w.write("x", 1);
  std::string message;
  EXPECT_EQ(w.finish(message), WholeWrite::read_only);
  EXPECT_NE(message.find("protejat."), std::string::npos) << message;
  EXPECT_EQ(read_file(file), "new");
}

}  // namespace

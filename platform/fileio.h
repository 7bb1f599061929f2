// File access by handle with the run-time library's flag values, on paths
// of the system's form (see paths.h).
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Open flags as the system passes them.
enum OpenFlag : int {
  kReadOnly = 0x0000,
  kWriteOnly = 0x0001,
  kReadWrite = 0x0002,
  kAppend = 0x0008,
  kCreate = 0x0100,
  kTruncate = 0x0200,
  kExclusive = 0x0400,
  kText = 0x4000,
  kBinary = 0x8000,
};

// A handle above 0, or -1. The one routine that makes a file: a new file
// gets perm less the umask, and in a folder its group may write (an
// office's), the group gets what the owner has whatever the umask (as
// every file the suite makes there, the outputs' included). Only a plain
// file is opened, never waited on: a FIFO, a device or a folder is
// refused at once (errno kNotAPlainFile). A file opened to write, create
// or truncate is never a link (kNotAPlainFile; a caller that creates it
// anew removes the link and makes a file of its own), nor in a folder that
// is a link; and nothing is written once a hold of this program is gone
// (kHoldLost).
int open_file(const char* sys_path, int flags, int perm = 0666);
// Whether the path (a file or a folder, trailing separator or not) is a
// symbolic link: a program writes, removes or shows nothing through one it
// did not make.
bool is_link(const char* sys_path);

// Whether anything but a plain file stands at the name (a link, a FIFO, a
// device, a folder), or a folder of its path is a link: the one rule for
// an output's name is to refuse it, naming it (open_output does; a
// caller that makes a file anew in its own way asks here first).
bool not_a_file_at(const char* sys_path);

// Writes up to n bytes (retrying when interrupted); what ::write returns.
// Every write of the file layer goes through here, and so does its fault
// hook: when the environment variable SUITE_FAIL_WRITES_AFTER holds a
// number N, the writes of the process succeed for N bytes in all and then
// fail with ENOSPC, as on a full disk (the tests of failed writes use it).
// With SUITE_FAIL_WRITES_PROGRAM set, only the program of that file name
// (any case) is limited, the others it starts or that start it are not.
// Once the outputs are being put back (rollback_outputs), no other thread
// writes: one inside a write is waited for, one that comes after waits
// for the end of the process, never reporting a write done.
long write_bytes(int handle, const void* bytes, size_t n);
// For tests: the next write that another thread makes through write_bytes
// waits, before it writes, until the outputs have been put back (a
// put-back that has files to cut back); the put-back then waits until it
// has written or found the writes shut. write_held tells whether a thread
// waits so. Makes a write fall right after the put-back, where a stop may
// otherwise land anywhere.
void hold_next_write();
bool write_held();

// Whose writes the fault hook counts: the files a program writes, or the
// console (the terminal and the screen trace the tests read), which it
// leaves alone.
enum class Writer { file, console };

// Writes the n bytes whole: a write cut short or interrupted by a signal
// (EINTR) is carried on from where it stopped. Returns the bytes written,
// fewer than n only when a write failed (errno tells why). Every writer of
// the suite goes through it; a file's writes through write_bytes.
size_t write_fully(int fd, const void* bytes, size_t n, Writer writer = Writer::file);
// Reads until n bytes are in or the file ends, carrying on after an
// interruption; returns the bytes read, fewer at the end of the file or when
// a read failed.
size_t read_fully(int fd, void* bytes, size_t n);

// ---- all-or-nothing output ----
// A file written by open_output stays as it was unless the program ends it
// with close_output: at any other end (an exit before it, a fatal signal)
// it is put back. A created file is written under a name of its own beside
// the file (unique to that write) and takes the file's name at
// close_output, so a file that existed keeps its bytes and a new one never
// appears half-written; a file opened for appending is cut back to its
// length at open.
// One program at a time writes a file: open_output claims it (claim_file)
// until close_output or discard_output, and fails with errno EWOULDBLOCK
// while another program holds it.
// A handle above 0, or -1 (errno set).
int open_output(const char* sys_path, bool append, int perm = 0666);
// The ending of the names a created output is written under until
// close_output: the file's own name, this, and six characters of its own,
// in the file's folder.
inline constexpr char kOutputTempSuffix[] = ".partial";
// Abandons an output not closed yet: it is put back as at any other end
// and its handle closed, and the program carries on.
void discard_output(int handle);
// Whether the handle is an output not closed yet.
bool is_output(int handle);
// Whether an output is open and not closed: a program that ends now loses
// what it was writing (it is put back).
bool output_open();
// Closes the output and makes it final: a created one synced before it
// takes the file's name, the folder after; 0, or -1 when the sync (the
// folder's included), the close or the rename fails, or a hold of the
// program is gone (kHoldLost): the output is then put back, and the file
// it was to replace is the file again.
// Test hooks of the durable steps (a sync of a file or a folder, a rename,
// a removal of this layer), for the programs SUITE_FAIL_WRITES_PROGRAM
// limits as the write hook: SUITE_CUT_AT=N kills the program outright
// right before its N-th step, as a power cut or kill -9 there would;
// SUITE_FAIL_FOLDER_SYNC=N makes its N-th sync of a folder fail (EIO).
int close_output(int handle);
// Starts the disk taking `n` bytes of an open file from offset `from`,
// without waiting for it: a sync that follows has that much less to wait
// for. Changes nothing the file holds or when it takes a name; a failure
// of the disk is still answered by the sync. Nothing where the system
// cannot.
void start_write_back(int handle, uint64_t from, uint64_t n);

// Closes `fds` (open files whose every name is gone, or is about to go)
// in a process of their own that the program does not wait for: the last
// close of a file frees its blocks, which on a disk that discards freed
// blocks makes the closer wait for the disk, and the program has its work
// done by then. The program's own descriptors are closed before it
// returns, and the process holds none but `fds` (no lock, no output), so
// nothing the program held outlives it; where no process can be made, or
// the files hold less than kApartFrom, they are closed here.
inline constexpr uint64_t kApartFrom = uint64_t{32} << 20;
void close_in_background(const int* fds, size_t n);
// Closes `fd` after the system is told, in a process of its own, that the
// file's contents are not read again, so that the memory caching them is
// let go (what is not yet written is written first; the file is
// unchanged). Files of less than 4 MB are closed at once.
void uncache_in_background(int fd);
// A handle on the file at `path` (a system path) whose blocks
// close_in_background may free once it is replaced or removed; -1 when it
// cannot be opened (absent).
int open_replaced(const char* sys_path);
// A file about to be made anew at `sys_path`: emptying it in place would
// make the program wait for the disk to take its blocks back, and the new
// contents be written out at once when closed. A plain file of this
// program's user, of one name spelt as given, loses its name instead, its
// blocks freed apart (close_in_background): 0, and the caller makes a new
// file (with the rights of a new one, never the earlier one's).
// Anything else (no file, a link, a file of several names, another
// spelling or owner) is left as it stands: -1, and the caller empties it
// in place.
int let_go_earlier(const char* sys_path);
// Puts back every output not closed, once no other thread writes (see
// write_bytes). Safe in a signal handler, also one that lands inside a
// write; called at exit and from the fatal-signal handlers.
void rollback_outputs();

// ---- one writer at a time ----
// Takes the file's advisory lock (flock) for this process until
// release_file or the end of the process: true when this process now
// holds it (also when it did already), or when the file does not exist
// (nothing to lock); false with errno EWOULDBLOCK while another program
// holds it. Readers are never blocked: only writers claim.
bool claim_file(const char* sys_path);
void release_file(const char* sys_path);
// The claim of a file that a rename has replaced, moved to the file now at
// its path (dropped when none is there or another program took it first).
// Returns the replaced file's handle the claim held, unlocked, for the
// caller to close (close_in_background frees its blocks apart), or -1 when
// the claim held none or the file at the path is still the one it held.
int move_claim(const char* sys_path);
// The program that holds the file's claim: its name and process number
// ("budpay26, proces 4711"), or empty when no holder is found (none, or
// one this process may not see).
std::string claim_holder(const char* sys_path);

// The folder (as given, with its separator) and the name of a path of the
// system's form.
std::pair<std::string, std::string> split_sys_path(const char* sys_path);

// ---- readers and writers of a unit, names claimed ----
// A key of a folder (a unit's code, a file's name, compared without regard
// to case) is held through an advisory lock (flock) on the lock file
// ".claims/<KEY>" of the folder, made when absent and never removed: shared
// by readers, exclusive to a writer, for as long as this process runs or
// until release_key. A name claimed so is held also while no file bears it.
// Every user who may use the folder holds its keys: ".claims" is made for
// the folder's group (setgid, group-writable, whatever the umask) and its
// lock files group-writable, and one made by an earlier version for its
// user alone is opened up by that user.
enum class Hold : unsigned char { reader, writer };
// The errno of a hold whose lock file (or ".claims") is not a plain file
// (folder) of its own: a link, a FIFO, a folder ... It is never opened
// for waiting on. The same for any file of the file layer that is none.
inline constexpr int kNotAPlainFile = EMEDIUMTYPE;
// The errno of a write refused because a hold of this program is gone:
// its lock file removed or replaced while it ran (".claims" removed), so
// that another program may be writing what it holds. The program stops
// before it writes; lost_hold names the lock file.
inline constexpr int kHoldLost = ENOLCK;
std::string lost_hold();
// A writer's hold needs the right to write the folder: a user who may
// only read it is refused (EACCES), the lock file there or not. Such a
// user never keeps the office's writers out either: as a reader it holds
// the key without a lock where its lock file is there, and is refused
// (EACCES) where none can be made.
// true when this process now holds the key as asked (also when it held it
// so already, or the program that started it passed on a hold of it that
// covers the asking, see pass_holds_on); false with errno EWOULDBLOCK while
// another program holds it as a writer, or as a reader when a writer asks;
// EINVAL for a key that is not a plain name; kNotAPlainFile; else the
// error that kept the lock file from being made or opened (a folder this
// user may not write: EACCES, EROFS ...), which is no hold either.
bool hold_key(const char* sys_folder, const char* key, Hold how);
void release_key(const char* sys_folder, const char* key);
// The program that holds the key: its name and process number ("combiner,
// proces 4711"), or empty when no holder is found.
std::string key_holder(const char* sys_folder, const char* key);
// Whether any program, this one included, holds the key now (as a reader
// or a writer): its lock file taken. A key never held has no lock file.
bool key_held(const char* sys_folder, const char* key);
// The programs this one starts from now on share the holds it has, and
// those it takes later: they hold what it holds, as it holds it, while it
// waits for them (a chain's launcher and its pieces). Children of programs
// that do not call this hold nothing of their parent's.
void pass_holds_on();

// ---- a chain of programs writing one file ----
// A program that starts others which write, one after another, one file
// (a document built in pieces) makes their writes count together:
// begin_chain holds the file's name (hold_key, writer: also while no file
// bears it) and claims the file, and gives the programs started after it a
// temporary copy of it to write instead (through the environment, honoured
// by every path of this file layer), so the file itself stays untouched;
// end_chain(true) then puts the copy in its place in one rename, and
// end_chain(false), like any end of the starting program before it,
// removes the copy. A program run on its own writes the file it is given.
// A chain whose first program begins the file anew (`anew`) gets no copy:
// the programs find the file absent, and the earlier file stays in its
// place, unread and unchanged, until end_chain(true) replaces it.
// What an earlier chain stopped by force left beside the file is cleared
// first, once the name is held (so whatever process number it bears): its
// copies removed, a file it set aside put back; `cleared` (when given)
// lists them, for the screen.
// begin_chain: 0, or -1 (errno: EWOULDBLOCK when another program holds
// the file or its name; hold_key's errors). end_chain: 0, or -1 when the
// rename fails (the copy removed).
struct Leftover;
int begin_chain(const char* sys_path, bool anew = false, std::vector<Leftover>* cleared = nullptr);
int end_chain(bool keep);
// In a program started by a chain: whether it has finished its part (its
// output of the chain's file closed, nothing of it put back since), and
// whether it is losing it (an output of it open or put back). Outside a
// chain: finished, nothing lost.
bool chain_part_done();
bool chain_part_lost();
// Whether this program was started by a chain for its part.
bool chain_piece();
// Whether the environment names a chain's copy (SUITE_CHAIN_COPY) that is
// not the copy a chain makes of the file at `sys_path` (beside it, named
// after it): a piece given one writes neither there nor in the file.
bool chain_copy_elsewhere(const char* sys_path);
// The exit code of a program that stopped without doing its job (a
// refusal, a damaged or busy file, a stopped chain), one for the whole
// suite; 0 is a job done or left from its menu, 3 the end of a key script.
inline constexpr int kExitRefused = 1;
// 0 when the file or folder exists, -1 otherwise.
int access_file(const char* sys_path);
// Whether the file exists and carries no write permission at all: a file
// marked read-only, which no program of the suite replaces (also when the
// process could, as the superuser can).
bool read_only_file(const char* sys_path);
// Length of an open file, or -1.
int64_t file_length(int handle);
// Where the next write of the handle goes in its file: the end for a
// handle opened to append, else its position; -1 where it has none (a
// pipe, a terminal).
int64_t write_position(int handle);
// Removes a file; refused (kNotAPlainFile) in a folder that is a link.
int unlink_file(const char* sys_path);
// Makes a folder, its name synced in its parent's; -1 when either fails.
int make_dir(const char* sys_path);
// A file renamed over another of its folder, durably: its data synced
// before it takes the name, the folder's names after; when either sync
// fails, -1 and the file it replaced (or none) is in place again. Refused
// (kNotAPlainFile) from or to a folder that is a link, and once a hold of
// the program is gone (kHoldLost).
int rename_file(const char* from, const char* to);
// The names of the folder of `sys_path` made durable (the removals and
// renames made in it so far): 0, or -1 with errno when the sync fails
// (SUITE_FAIL_FOLDER_SYNC counts it).
int sync_folder_of(const char* sys_path);
// A second name `to` for the file `from` (a hard link): 0, or -1 where the
// file system has none or `to` exists.
int link_file(const char* from, const char* to);
// A file this program opened, handed to a program it starts: its handle
// kept open across the start, and the name the started program opens it
// by ("/proc/self/fd/N"), which is that very file whatever its own name
// leads to meanwhile. The caller closes the handle after the program ends.
std::string hand_on(int handle);
// Names in a folder (not "." and ".."), unsorted; empty when absent. A
// name is given in code page 852, as the system's paths are, when the page
// holds every character of it; otherwise as this machine has it.
std::vector<std::string> list_dir(const char* sys_folder);
// What programs stopped by force left beside the files `names` of a
// folder (names compared without regard to case): "<name>.partial-..."
// (outputs and chain copies) held by no program, and the kept and staged
// copies "<name>.old-<pid>" and "<name>.new-<pid>" of a process that has
// ended. Every program that cleans up after another does it here.
void remove_leftovers(const char* sys_folder, const std::set<std::string>& names);
// Which leftovers a program clears: the file they were left beside (its
// name upper-cased) and their kind.
enum class LeftoverKind { partial, old, fresh };
using LeftoverFilter = std::function<bool(const std::string& file, LeftoverKind kind)>;
// One leftover cleared: its name, and whether it was put back in place of
// its file (a kept copy whose file is absent) rather than removed.
struct Leftover {
  std::string name;
  bool put_back;
};
// remove_leftovers for the files `take` accepts, which also puts back a
// kept copy ("<name>.old-<pid>" of an ended process) whose file is absent,
// and removes a staged copy still being written when its process ended
// ("<name>.new-<pid>.partial-..."). What it did, for the screen. A caller
// that holds what their makers held while they wrote them (the unit, as
// its writer) passes `names_held`: the kept and staged copies are then
// stale whatever process now bears their number (numbers are given again,
// after a restart to anything); a file being written still stays while its
// writer holds it. A caller whose kept copies are never to be put back (a
// replacement under a journal: once the journal is gone the new set
// stands, a file it removed stays removed) passes `put_back_old` false.
std::vector<Leftover> clear_leftovers(const char* sys_folder, const LeftoverFilter& take, bool names_held = false,
                                      bool put_back_old = true);
// A file that a chain stopped by force between its two renames left set
// aside ("<name>.old-<pid>", the file itself absent) is put back, and the
// copy a stopped writer left beside the file ("<name>.partial-...", held by
// no program) is removed, once no program holds the file's name (a chain
// running now is left alone): what was put back or removed, for the
// screen. A reader calls it before it looks for the file.
std::vector<Leftover> restore_set_aside(const char* sys_path);
// Whether a process of this number runs (or runs under another user).
bool process_alive(long pid);

}  // namespace plat

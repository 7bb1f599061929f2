// The D406 read-back over a file held in memory, read in parts by several
// threads at once (the schema by the reader made for it, the books, the
// references and the documents by the same rules as the general reader):
// for a sound file, the usual case, a pass at the speed of the disk's
// cache; a file it finds a fault in, or cannot decide, is read again by
// the general reader, which words the faults.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "auditfile/readback/d406_readback.h"

namespace readback::parts {

// Whether the file `doc` is sound by every check of kEverything (its
// counters then in `out`); false when it is not, or not decided here
// (`why` says which, for traces and tests). `production`: the file is in
// the production form's namespace, else in the test form's. A part is
// about `part_bytes` long (a part begins at the first element that can
// begin one past that many bytes; the tests cut at every element).
constexpr size_t kPartBytes = size_t{4} << 20;
// `fd`: the file `doc` maps, which the parts are copied from (-1: `doc`
// is held in memory).
bool read_sound(std::string_view doc, int fd, bool production, D406Readback& out, std::string* why = nullptr,
                size_t part_bytes = kPartBytes);

// Whether the file `doc` is valid against the published schema, read in
// parts as read_sound() reads it, nothing gathered: memory that does not
// grow with the file (a buffer of a part a thread). False when it is not,
// or not decided here (`why` says which): a general validator then
// decides. `newlines`, where given, receives the count of line feeds.
// Its parts are smaller, as nothing is gathered from them: each thread's
// buffer is memory the system zero-fills on first touch, which costs more
// than the few more parts.
constexpr size_t kSchemaPartBytes = size_t{1} << 20;
bool schema_sound(std::string_view doc, int fd, bool production, std::string* why = nullptr,
                  uint64_t* newlines = nullptr, size_t part_bytes = kSchemaPartBytes);

// Whether the schema file's bytes are those of the schema the reader's
// tables were made from (its published text, or the copy the suite
// bundles, which differs only in a documentation text).
bool known_schema(std::string_view schema_bytes);

}  // namespace readback::parts

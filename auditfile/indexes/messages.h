// Messages of the partner-ledger readers and indexes, byte for byte.
#pragma once

// A file with more records than a 16-bit record number of an index can
// name: refused rather than wrapped.
inline constexpr char kMsgTooManyRecords[] = "\nFisier %s prea mare: %lu inregistrari, cel mult %lu.";

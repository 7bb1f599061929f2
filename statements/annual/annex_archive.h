// The folders the statements share with the hub and the annex archive of
// the year (menu options A and B): the scanned annexes anexa1 to anexa9 of
// the declaration folder packed into a%02u.zip, which the validator
// attaches to the declaration.
#pragma once
#include <cstdint>
#include <string>

namespace annual {

// `zip_max`: from this size on the archive is too large to attach.
inline constexpr uint64_t zip_max = 10485760;

// "%c:\xml\%.0f": the unit's declaration folder, named by its fiscal code.
std::string declaration_folder(char drive, double fiscal_code);
// "%c:\xml\%.0f\a%02u.zip": the annex archive of the year (`nume_fis`).
std::string annex_archive_path(char drive, double fiscal_code, unsigned year);
// Size of a file in bytes, 0 when it does not exist (`lg_zip`).
uint64_t file_size(const std::string& sys_path);

// Option A: the archive is made anew from the annexes present (for n = 1
// to 9 the PDF, then the JPG) by the archiver, each added as one argument
// vector; returns the archive's size, 0 when nothing was archived.
uint64_t make_annex_archive(const std::string& folder, const std::string& archive);
// Option B: the 7-byte test archive, which is no ZIP and keeps signing
// off; an existing archive is left alone. Returns the archive's size.
uint64_t make_test_archive(const std::string& archive);

}  // namespace annual

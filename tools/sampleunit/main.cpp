// mksample: lays out the bundled sample unit from its readable form in
// examples/, or a large unit of the same shape for benchmarks.
//
//   mksample sample <examples folder> <root>
//   mksample large <examples folder> <root> [partners [journal lines [invoice lines [months]]]]
//   mksample admin <list of administrative units> <ADMIN.BAL>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/sampleunit/admin_list.h"
#include "tools/sampleunit/books.h"
#include "tools/sampleunit/lay_out.h"
#include "tools/sampleunit/unit_model.h"
#include "platform/cp852.h"
#include "toolkit/files.h"
#include "toolkit/unit_replacement.h"

namespace {

constexpr char kUsage[] =
    "usage: mksample sample <examples folder> <root>\n"
    "       mksample large <examples folder> <root> [partners [journal lines [invoice lines [months]]]]\n"
    "       (journal lines a month, invoice lines a month on each side, at most 65535)\n"
    "       mksample admin <list of administrative units> <ADMIN.BAL>\n";

// A command line it cannot take: what is wrong, then the usage; code 1.
int usage(const std::string& why) {
  std::fprintf(stderr, "mksample: %s\n%s", why.c_str(), kUsage);
  return 1;
}

int help() {
  std::printf("mksample: lays out a unit's data folders from the readable tables of examples/:\n"
              "sample  the bundled sample unit (or a variant) into <root>/GLX70/<unit>/, SPL5, CST5, PAY9;\n"
              "large   a unit of the same shape with generated partners and documents, for benchmarks;\n"
              "admin   ADMIN.BAL, the notaries' list of administrative units, from a ';' list.\n%s",
              kUsage);
  return 0;
}

bool count_arg(const char* s, long min, long max, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && out >= min && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") return help();
  if (argc < 2) return usage("no mode given (sample, large or admin)");
  std::string mode = argv[1];
  if (mode != "sample" && mode != "large" && mode != "admin") return usage("unknown mode " + mode);
  if (argc < 4) return usage(mode + " takes at least 3 arguments, " + std::to_string(argc - 1) + " given");
  try {
    if (mode == "admin") {
      if (argc != 4) return usage("admin takes 3 arguments, " + std::to_string(argc - 1) + " given");
      sample::AdminListCounts n = sample::write_admin_list(argv[2], argv[3]);
      std::printf("mksample: %zu administrative units in %s, %zu without a fiscal code left out\n", n.written, argv[3],
                  n.without_code);
      return 0;
    }
    sample::Unit unit = sample::read_examples(argv[2]);
    if (mode == "large") {
      sample::LargeShape shape;
      long v;
      if (argc > 4) {
        if (!count_arg(argv[4], 3, 65534, v)) return usage(std::string("partners ") + argv[4] + ": 3 to 65534");
        shape.partners = static_cast<uint32_t>(v);
      }
      if (argc > 5) {
        if (!count_arg(argv[5], 0, 100000000, v))
          return usage(std::string("journal lines ") + argv[5] + ": 0 to 100000000");
        shape.journal_lines = static_cast<uint32_t>(v);
      }
      if (argc > 6) {
        if (!count_arg(argv[6], 2, 65535, v)) return usage(std::string("invoice lines ") + argv[6] + ": 2 to 65535");
        shape.invoice_lines = static_cast<uint32_t>(v);
      }
      if (argc > 7) {
        if (!count_arg(argv[7], 1, 12, v)) return usage(std::string("months ") + argv[7] + ": 1 to 12");
        shape.months = static_cast<int>(v);
      }
      if (argc > 8) return usage("large takes at most 7 arguments, " + std::to_string(argc - 1) + " given");
      unit = sample::large_unit(unit, shape);
    } else if (argc != 4) {
      return usage("sample takes 3 arguments, " + std::to_string(argc - 1) + " given");
    }
    const auto books = sample::post(unit);
    // The unit laid again is held as its writer: refused while any program uses it.
    const std::filesystem::path gl_folder = sample::general_ledger_folder(unit, argv[3]);
    sample::make_folders(gl_folder);
    const std::string gl = gl_folder.string() + "/";
    if (const std::string busy = unit_hold_refusal(gl.c_str(), unit.firm.code.c_str(), plat::Hold::writer); !busy.empty())
      throw std::runtime_error(plat::cp852_to_utf8(busy.substr(1)));
    // A laying of the unit stopped in its renames left files of two layings
    // under its journal: the unit is laid whole again below, which removes
    // it. A cumulation into the unit stopped in its renames is finished (or
    // its putting back is) before the unit is laid again: finished later,
    // it would lay its files over the new ones.
    const std::string journal = replacement::journal_name(unit.firm.code.c_str());
    std::string text;
    if (try_read_file_whole((gl + journal).c_str(), text) && replacement::laying_journal(text, unit.firm.code)) {
      std::printf("mksample: generarea unitatii %s fusese oprita in timpul inlocuirii fisierelor (%s%s):"
                  " unitatea este generata din nou intreaga\n",
                  unit.firm.code.c_str(), gl.c_str(), journal.c_str());
    } else {
      std::string settled;
      switch (replacement::settle_journal(gl.c_str(), journal, settled)) {
        case replacement::Settled::refused: throw std::runtime_error(plat::cp852_to_utf8(settled.substr(1)));
        case replacement::Settled::nothing: break;
        default: std::printf("mksample: %s\n", plat::cp852_to_utf8(settled.substr(1)).c_str());
      }
    }
    // What an earlier run stopped on the way left in the unit's folders
    // (the unit held, none of it is being written) is cleared and named.
    for (const std::string& left : sample::clear_stopped_run(unit, argv[3]))
      std::printf("mksample: ramas de la o rulare oprita, sters: %s\n", left.c_str());
    sample::lay_out(unit, books, argv[3]);
    // What was written, and where: the unit's folders under the root.
    const std::filesystem::path root = argv[3];
    const std::string& f = unit.firm.folder;
    std::printf("mksample: unit %s, %d, months 1-%d, laid out in %s: %s (books), %s (suppliers), %s (customers),"
                " %s (payroll)\n",
                unit.firm.code.c_str(), unit.firm.year, unit.firm.months, root.string().c_str(), gl_folder.string().c_str(),
                (root / "SPL5" / f).string().c_str(), (root / "CST5" / f).string().c_str(),
                (root / "PAY9" / f).string().c_str());
  } catch (const sample::InputError& e) {
    std::fprintf(stderr, "mksample: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mksample: %s\n", e.what());
    return 1;
  }
  return 0;
}

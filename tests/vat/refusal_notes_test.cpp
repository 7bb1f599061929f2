// No refusal of the VAT programs is a beep alone: every key or value an
// editor refuses shows why on the status line while the same field waits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "builders/d394_work_files.h"
#include "records/d394_work.h"
#include "tests/harness/by_value.h"
#include "tests/vat/d394_unit.h"

namespace {

using namespace vat_test;
using harness::by_value;
using harness::Sandbox;

const std::string kEsc = harness::kEsc;
const std::string kUp = harness::kUp(), kDown = harness::kDown(), kF1 = harness::kF(1);

// Whether a screen of the run shows the text on its status line.
bool noted(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.row(25).find(text) != std::string::npos || s.row(24).find(text) != std::string::npos) return true;
  return false;
}

// The generator's choice screen, the writer's header form and its
// declared month, and the conversion's file number.
TEST(RefusalNotes, OtherVatScreensSayWhy) {
  struct Other {
    const char* name;
    const char* program;
    int month, year;
    std::function<void(Sandbox&)> lay;
    std::string keys;
    const char* note;
  };
  auto generator_unit = [](Sandbox& sb) {
    lay_unit(sb, "0001");
    suppliers(sb, "0001", {{.code = 1, .name = "F", .fiscal_code = "RO20000005"}});
    supplier_lines(sb, "0001", 1,
                   {{.partner = 1, .type = 1, .number = 1, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
                    {.partner = 1, .type = 3, .number = 2, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}});
  };
  auto writer_unit = [](Sandbox& sb) {
    lay_unit(sb, "0001");
    write_header(sb, "0001", header_values());
    write_work(sb, "0001", {range("A", 1, 1000, 1, 100)});
  };
  auto quarterly_writer_unit = [](Sandbox& sb) {
    builders::DeclarationValues d;
    d.vat_period = 3;
    lay_unit(sb, "0001", d);
    write_work(sb, "0001", {range("A", 1, 1000, 1, 100)}, 3);
  };
  auto xml_drive = [](Sandbox& sb) {
    sb.set_env("DRIVE_E", sb.drive('E').string());
    harness::write_file(sb.drive('E') / "a.xml", "<x/>");
  };
  const Other cases[] = {
      {"choice screen: neither Da nor Nu", "vtxbva26", 1, 2026, generator_unit, "\r\r1XY" + kEsc + "0x",
       "Raspundeti cu Da sau Nu."},
      {"choice screen: Da for receipts", "vtxbva26", 1, 2026, generator_unit, "\r\r1" + kDown + "DA" + kEsc + "0x",
       "Se preiau numai facturile (tip 1): celelalte tipuri se vad, nu se aleg."},
      {"choice screen: a key that is no command", "vtxbva26", 1, 2026, generator_unit, "\r\r1" + kF1 + kEsc + "0x",
       "Tasta fara rol aici: Da, Nu, Enter, sagetile sau Esc (gata alegerea)."},
      {"header form: Up at the first field", "vxm39426", 1, 2026, writer_unit, kUp + kEsc + "\r\rx",
       "Sunteti in primul camp al formularului."},
      {"header form: a key that is no command", "vxm39426", 1, 2026, writer_unit, kF1 + kEsc + "\r\rx",
       "Tasta fara rol aici: Enter, sus/jos sau Esc (salveaza si continua)."},
      {"declared month outside the quarter", "vxm39426", 3, 2026, quarterly_writer_unit, "12x",
       "Luna 12 nu este in trimestru: tastati 01, 02 sau 03."},
      {"conversion: a file past the list", "vimpwa25", 9, 2025, xml_drive, "E5x", "Fisierul 5 nu este in lista: tastati un numar de la 0 la 1."},
  };
  for (const Other& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    c.lay(sb);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", c.month, c.year)}, c.keys);
    EXPECT_TRUE(noted(r, c.note)) << c.note << "\n" << r.last().text();
  }
}

}  // namespace

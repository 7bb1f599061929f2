// D394 XML to exchange file. The XML is read with libxml2's reader, so any
// quoting, line layout and entity is taken as XML takes it; every value
// is held to the width its attribute allows here.
#include "vat/conversion/d394_conversion.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/unit_replacement.h"
#include "vat/fiscal_checks.h"
#include "vat/frame.h"

namespace vat {

namespace {

// `structura`: the attributes read and the widest value each may have.
struct Attribute {
  const char* name;
  size_t width;
};
enum : int { kTip, kPartnerType, kCota, kCuiP, kDenP, kNrFact, kBaza, kTva, kNrFactPR, kCodPR, kBazaPR, kTvaPR };
constexpr Attribute structura[12] = {
    {"tip", 2},       {"tip_partener", 1}, {"cota", 2},     {"cuiP", 13}, {"denP", 40},   {"nrFact", 5},
    {"baza", 15},     {"tva", 15},         {"nrFactPR", 5}, {"codPR", 8}, {"bazaPR", 15}, {"tvaPR", 15},
};
// The names denP may have longer values than its field keeps: the field
// takes the first 40 characters, as the system does.
constexpr size_t kNameRoom = 200;

int attribute_row(const char* name) {
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(structura[i].name, name) == 0) return i;
  return -1;
}

// The whole number at the start of a value (0 when there is none); false
// when it is a number no amount can be (nan, inf, or out of range, such as
// 1e400).
bool number_of(const std::string& v, double& n) {
  const char* p = v.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(p, &end);
  n = 0;
  if (end == p) return true;
  if (!std::isfinite(d) || errno == ERANGE) return false;
  n = std::trunc(d);
  return true;
}

// The product's row in `cereal`; 0 for a code not in it.
uint8_t cereal_row(uint32_t code) {
  for (int r = 1; r < kProducts; ++r)
    if (cereal[r].code == code) return static_cast<uint8_t>(r);
  return 0;
}

class Reader {
 public:
  Reader(const std::string& path, const std::string& shown) : shown_(shown) {
    r_ = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  }
  ~Reader() {
    if (r_) xmlFreeTextReader(r_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  ConversionRead read() {
    ConversionRead out;
    if (!r_) return incorrect(out);
    bool any = false, in_op1 = false;
    ConversionRecord rec;
    int ret;
    while ((ret = xmlTextReaderRead(r_)) == 1) {
      int type = xmlTextReaderNodeType(r_);
      const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r_));
      if (!name) continue;
      if (type == XML_READER_TYPE_END_ELEMENT && in_op1 && std::strcmp(name, "op1") == 0) {
        in_op1 = false;
        if (!finish(rec, out)) return out;
        continue;
      }
      if (type != XML_READER_TYPE_ELEMENT) continue;
      if (std::strcmp(name, "op2") == 0) break;
      if (std::strcmp(name, "op1") == 0) {
        any = true;
        rec = ConversionRecord{};
        std::memset(rec.partner_name, ' ', sizeof rec.partner_name);
        if (!attributes(rec, nullptr, out)) return out;
        if (xmlTextReaderIsEmptyElement(r_)) {
          if (!finish(rec, out)) return out;
        } else {
          in_op1 = true;
        }
      } else if (std::strcmp(name, "op11") == 0 && in_op1) {
        if (static_cast<int>(rec.products.size()) == kConversionSlots) {
          char msg[160];
          std::snprintf(msg, sizeof msg, "\nPartenerul %.40s (%.0f) are mai mult de %d produse in %s.",
                        trimmed_name(rec).c_str(), rec.fiscal_code, kConversionSlots, shown_.c_str());
          out.error = msg;
          return out;
        }
        ConversionProduct p{};
        if (!attributes(rec, &p, out)) return out;
        rec.products.push_back(p);
      }
    }
    // An unreadable document stops the reading; what stands before the
    // first op2 must be sound XML.
    if (ret < 0 || !any) return incorrect(out);
    return out;
  }

 private:
  ConversionRead& incorrect(ConversionRead& out) {
    out.records.clear();
    out.error = "\nFisier " + shown_ + " incorect.";
    return out;
  }

  static std::string trimmed_name(const ConversionRecord& rec) {
    size_t n = sizeof rec.partner_name;
    while (n > 0 && rec.partner_name[n - 1] == ' ') --n;
    return std::string(rec.partner_name, n);
  }

  // The attributes of the current element into the record (or product).
  bool attributes(ConversionRecord& rec, ConversionProduct* product, ConversionRead& out) {
    line_ = xmlGetLineNo(xmlTextReaderCurrentNode(r_));
    while (xmlTextReaderMoveToNextAttribute(r_) == 1) {
      const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r_));
      const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(r_));
      int row = name ? attribute_row(name) : -1;
      if (row < 0) continue;  // an attribute not read (taraP ...)
      std::string v = value ? value : "";
      size_t width = row == kDenP ? kNameRoom : structura[row].width;
      if (v.size() > width) {
        out.error = "\nFisier " + shown_ + ": valoare prea lunga " + structura[row].name + "='" +
                    plat::utf8_to_cp852(v.substr(0, 40)) + "...'.";
        return false;
      }
      if (!store(rec, product, row, v, out)) return false;
    }
    xmlTextReaderMoveToElement(r_);
    return true;
  }

  // `completez`: one value by its row.
  bool store(ConversionRecord& rec, ConversionProduct* product, int row, const std::string& v, ConversionRead& out) {
    double n = 0;
    if (row != kTip && row != kDenP && !number_of(v, n)) {
      // A value no number holds would be taken as 0 or drop its line: the
      // file is refused, naming the line.
      out.error = "\nFisier " + shown_ + " linia " + std::to_string(line_) + ": " + structura[row].name + "='" +
                  plat::utf8_to_cp852(v.substr(0, 40)) + "' nu este un numar.";
      return false;
    }
    switch (row) {
      case kTip:
        rec.type[0] = v.size() > 0 ? v[0] : ' ';
        rec.type[1] = v.size() > 1 ? v[1] : ' ';
        return true;
      case kPartnerType: rec.partner_type = static_cast<uint8_t>(n < 0 ? 0 : n); return true;
      case kCota: rec.rate = static_cast<uint8_t>(n < 0 ? 0 : n); return true;
      case kCuiP: {
        double code = std::max(0.0, n);
        if (val_CUI(code, CuiCheck::conversion) != 0) {
          char msg[64];
          std::snprintf(msg, sizeof msg, "\nCod fiscal %.0f eronat !", code);
          out.error = msg;
          return false;
        }
        rec.fiscal_code = code;
        return true;
      }
      case kDenP: {
        // Read as every imported text is; a name the code page cannot hold
        // refuses the file, naming its line. The system's reading turns a
        // double quote into an apostrophe.
        char32_t refused = 0;
        std::string text = plat::imported_text_to_cp852(v, &refused, nullptr);
        if (refused != 0) {
          char msg[160];
          std::snprintf(msg, sizeof msg, " linia %ld: caracterul U+%04X din denP nu exista in pagina de cod 852.", line_,
                        static_cast<unsigned>(refused));
          out.error = "\nFisier " + shown_ + msg;
          return false;
        }
        std::replace(text.begin(), text.end(), '"', '\'');
        std::memset(rec.partner_name, ' ', sizeof rec.partner_name);
        std::memcpy(rec.partner_name, text.data(), std::min(text.size(), sizeof rec.partner_name));
        return true;
      }
      case kNrFact:
      case kNrFactPR: {
        if (n < 0 || n > 65535) {
          out.error = "\nFisier " + shown_ + ": numar de facturi " + v + " peste 65535.";
          return false;
        }
        if (row == kNrFact)
          rec.invoice_count = static_cast<uint32_t>(n);
        else if (product)
          product->count += static_cast<uint32_t>(n);
        return true;
      }
      case kBaza: rec.base = n; return true;
      case kTva: rec.vat = n; return true;
      case kCodPR:
        if (product) product->row = cereal_row(static_cast<uint32_t>(std::max(0.0, n)));
        return true;
      case kBazaPR:
        if (product) product->base += n;
        return true;
      case kTvaPR:
        if (product) product->vat += n;
        return true;
    }
    return true;
  }

  // `scriu`: an element with a fiscal code is kept.
  bool finish(ConversionRecord& rec, ConversionRead& out) {
    if (rec.fiscal_code != 0) out.records.push_back(rec);
    return true;
  }

  xmlTextReaderPtr r_ = nullptr;
  std::string shown_;
  long line_ = 0;  // the line of the element being read
};

// The exchange record's rate slot of a rate; a rate not in the table goes
// to slot 1 (but see the declaration's other rates below).
int exchange_slot(uint8_t rate) {
  for (int s = 0; s < kSlots; ++s)
    if (cote_from_aug_2025[s] == rate) return s;
  return 1;
}

}  // namespace

ConversionRead read_d394_operations(const std::string& path, const std::string& shown) {
  Reader r(path, shown);
  return r.read();
}

std::vector<vat_transaction_record> exchange_records(const std::vector<ConversionRecord>& records, uint8_t month) {
  std::vector<vat_transaction_record> out;
  out.reserve(records.size());
  uint32_t position = 0;
  for (const ConversionRecord& c : records) {
    ++position;
    vat_transaction_record r;
    std::memset(&r, 0, sizeof r);
    r.side = (c.type[0] == 'A' || c.type[0] == 'C') ? kPurchase : kSale;
    r.flags = c.type[1] == 'I' ? 1 : 0;
    r.operation = (c.type[0] == 'C' || c.type[0] == 'V') ? 2 : 1;
    r.fiscal_code = c.fiscal_code;
    r.doc_kind = c.partner_type == 1 ? 3 : 2;
    std::memcpy(r.partner_name, c.partner_name, sizeof r.partner_name);
    r.day = 1;
    r.month = month;
    r.doc_number = position;
    int slot = exchange_slot(c.rate);
    // A rate the declaration takes but no slot stands for (24, 20 %) stays
    // with the amounts of slot 0, as the generator keeps it.
    if (slot == 1 && c.rate != cote_from_aug_2025[1] && declared_rate(c.rate)) {
      slot = 0;
      r.other_rate = c.rate;
    }
    // Counts above 65535 were refused when read.
    r.invoice_count = static_cast<uint16_t>(c.invoice_count);
    double base = c.base * 100, vat = c.vat * 100;
    if (c.products.empty()) {
      if (r.operation == 1) {
        if (slot == 0 && r.other_rate == 0) base = 0;
        if (std::fabs(vat) < 50) continue;
      }
      r.base[slot] = base;
      r.vat[slot] = vat;
      out.push_back(r);
      continue;
    }
    if (c.products.size() == 1) {
      r.product_code = c.products[0].row;
      r.base[slot] = base;
      r.vat[slot] = vat;
      out.push_back(r);
      continue;
    }
    double base_left = base, vat_left = vat;
    for (const ConversionProduct& p : c.products) {
      vat_transaction_record s = r;
      s.product_code = p.row;
      s.base[slot] = p.base * 100;
      s.vat[slot] = p.vat * 100;
      base_left -= p.base * 100;
      vat_left -= p.vat * 100;
      out.push_back(s);
      r.invoice_count = 0;
    }
    if (base_left != 0 || vat_left != 0) {
      r.product_code = 0;
      r.base[slot] = base_left;
      r.vat[slot] = vat_left;
      out.push_back(r);
    }
  }
  return out;
}

namespace {

constexpr int kEsc = 79;  // Esc and End both end the editor with 79

// Why the file's number is refused: none typed; a number past the list
// (the number, the last one).
constexpr char kFileNumberKeys[] = "Tastati numarul fisierului din lista (0 iese din program).";
constexpr char kNoSuchFile[] = "Fisierul %lu nu este in lista: tastati un numar de la 0 la %lu.";

// "Disc cu fisier XML de citit": a letter A-Z, or Esc/End to stop.
char ask_source_drive() {
  cprintf("\nDisc cu fisier XML de citit (A-Z sau END):");
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    char out[8] = "";
    int k = read_choice(1, out);
    if (k == kEsc) plat::exit_program(0);
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    if (k == 0 && c >= 'A' && c <= 'Z') return c;
    note.refuse(kNotAnOption);
  }
}

bool is_xml_name(const std::string& f) {
  return f.size() > 4 && strcasecmp(f.c_str() + f.size() - 4, ".xml") == 0;
}

// The number of the chosen file, 1 to n.
uint32_t choose_file(const std::vector<std::string>& names) {
  uint32_t n = static_cast<uint32_t>(names.size());
  int w = std::snprintf(nullptr, 0, "%u", n);
  uint32_t rows = n < 24 ? n : (n + 1) / 2;
  for (uint32_t i = 0; i < rows; ++i) {
    cprintf("\n%*u) %-30.30s", w, i + 1, names[i].c_str());
    if (n >= 24 && i + rows < n) {
      gotoxy(41, wherey());
      cprintf("%*u) %-30.30s", w, i + rows + 1, names[i + rows].c_str());
    }
  }
  cprintf("\nNumar fisier de citit (0-%*lu):", w, static_cast<unsigned long>(n));
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    char out[16] = "";
    int k = citire_numar(static_cast<uint8_t>(w), 0, 0, out);
    unsigned long v = std::strtoul(out, nullptr, 10);
    if (k == 0 && v <= n) {
      if (v == 0) plat::exit_program(0);
      return static_cast<uint32_t>(v);
    }
    if (k != 0) {
      note.refuse(kFileNumberKeys);
      continue;
    }
    char why[96];
    std::snprintf(why, sizeof why, kNoSuchFile, v, static_cast<unsigned long>(n));
    note.refuse(why);
  }
}

}  // namespace

void run_conversion(int argc, char** argv) {
  start_vat_program(argc, argv, "V I M P W A 2 5", "Conversie 394 XML --> KIVO");
  char drive = ask_source_drive();
  std::string root = std::string(1, drive) + ":\\";
  // Names are kept whole; the list shows their first 30 characters, in
  // the byte order of those.
  std::vector<std::string> names;
  for (const std::string& f : plat::list_dir(root.c_str()))
    if (is_xml_name(f)) names.push_back(f);
  // The unit's XML folder on that drive, where the suite writes its D394
  // files (xml\<fiscal code>\394_mmyy.XML): its files are listed by that
  // folder's name.
  std::string unit_folder;
  if (record_file_exists(start.pathd, patch_name(nume_decl))) {
    const declaration_identification id = read_declaration_for_vat("");
    for (char c : id.fiscal_code)
      if (c >= '0' && c <= '9') unit_folder += c;
    if (!unit_folder.empty()) unit_folder = "xml\\" + unit_folder + "\\";
  }
  // A declaration left half-replaced there by a stopped run is finished or
  // undone before its files are listed.
  if (!unit_folder.empty()) replacement::settle_declaration_folder(root + unit_folder);
  if (!unit_folder.empty())
    for (const std::string& f : plat::list_dir((root + unit_folder).c_str()))
      if (is_xml_name(f) && f.find_first_of("\\/") == std::string::npos) names.push_back(unit_folder + f);
  if (names.empty()) {
    if (unit_folder.empty()) fail_fast("\nNu exista fisiere XML pe discul %c:", drive);
    fail_fast("\nNu exista fisiere XML pe discul %c: nici in %s%s", drive, root.c_str(), unit_folder.c_str());
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    char x[31], y[31];
    std::snprintf(x, sizeof x, "%-30.30s", a.c_str());
    std::snprintf(y, sizeof y, "%-30.30s", b.c_str());
    return std::memcmp(x, y, 30) < 0 || (std::memcmp(x, y, 30) == 0 && a < b);
  });
  std::string path = root + names[choose_file(names) - 1];
  if (plat::access_file(path.c_str()) != 0) fail_fast("\nFisier %s negasit.", path.c_str());

  ConversionRead in = read_d394_operations(plat::local_path(path), path);
  if (!in.error.empty()) fail_fast("%s", in.error.c_str());
  std::vector<vat_transaction_record> records = exchange_records(in.records, start.ILUNA);

  char name[32];
  std::snprintf(name, sizeof name, "394_%02u%02u_%4.4s.FFF", static_cast<unsigned>(start.ILUNA),
                static_cast<unsigned>(start.IANUL % 100), start.unit_code);
  write_file_whole(root.c_str(), name, records.data(), static_cast<uint64_t>(records.size()) * RCS394);
  cprintf("\nS-au scris %lu inregistrari in %s%s.", static_cast<unsigned long>(records.size()), root.c_str(), name);
  gatov();
}

}  // namespace vat

// What the D394 writer gathers from the unit's work file before it writes
// the declaration: the summaries by operation type, partner type and rate
// (`rezumat1`) and by rate (`rezumat2`), the partner counts, the invoice
// series and lists, the lists by activity code, the other sections' forms,
// and the partner lines in the order of their `op1`, one per partner, rate
// and operation type, whose lines are summed as the op1 are given.
//
// Everything is held in memory (the partner lines as their record numbers
// in the work file); amounts are whole lei.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/d394_work.h"
#include "records/record_file.h"
#include "vat/d394_tables.h"
#include "vat/transaction.h"

namespace vat {

// Rate slots of the declaration (`cote`): 0, 21, 11, 19, 9, 5 %, then the
// rates the schema takes beyond them, 24 and 20 %.
constexpr int kD394Slots = kDeclaredRates;
inline const uint8_t (&d394_cote)[kD394Slots] = declared_rates;
// The slot of a rate; -1 for a rate the declaration does not take.
int d394_slot(uint8_t rate);

// Operation types (`Tip`): A, L, C, V, AI, LS, AS.
enum OperationType : uint8_t { kOpA = 0, kOpL, kOpC, kOpV, kOpAI, kOpLS, kOpAS, kOperationTypes };
extern const char* const Tip[kOperationTypes];

constexpr int kPartnerTypes = 4;   // 1 VAT payer, 2 not a payer, 3 EU, 4 outside the EU
constexpr int kProductGroups = 15;  // groups 21 to 35
constexpr int kRezumat2Columns = 11;

struct Amounts {
  uint32_t count = 0;
  double base = 0, vat = 0;
  void add(uint32_t n, double b, double v) {
    count += n;
    base += b;
    vat += v;
  }
  bool zero() const { return count == 0 && base == 0 && vat == 0; }
};

struct Rezumat1Cell {
  Amounts total;
  Amounts groups[kProductGroups];
};

// A product line of a partner line.
struct ProductLine {
  uint32_t code = 0;
  uint32_t count = 0;
  double base = 0, vat = 0;
};

// The key of a partner line's op1: its partner's code and type, its rate's
// slot and its operation type, in the order the op1 are written.
struct OperationKey {
  double fiscal_code = 0;  // 0 for a partner without a code (synthetic codes included)
  uint8_t partner_type = 1;
  uint8_t slot = 0;
  uint8_t type = kOpA;
  bool operator==(const OperationKey& o) const = default;
  bool operator<(const OperationKey& o) const;
};

// One `op1`: the lines of one partner at one rate and operation type,
// summed. Every product line is kept. Its partner is named by its first
// line, read where the records are held or, for lines read from the file,
// where Operations keeps it until its next op1.
struct OperationLine : OperationKey {
  uint8_t vat_rate = 0;     // as the first line gives it
  uint32_t invoice_count = 0;
  double base = 0, vat = 0;
  const d394_work_record* first = nullptr;  // the first line, valid while the op1 is
  std::vector<ProductLine> products;
  // The first line, whose partner's name and address the op1 gives.
  partner_line texts() const { return d394::as<partner_line>(*first); }
  // A text field of the first line (its offset in partner_line).
  const char* text(size_t offset) const { return reinterpret_cast<const char*>(first) + offset; }
};

// Whether `rezumat1` has a place for an operation type at a rate slot of
// a partner type: a VAT payer's reverse-charge sales (and the simplified
// operations) at 0 %, its purchases and sales at every other rate; another
// partner's sales at every rate but 0 %.
bool rezumat1_allowed(int partner_type, int slot, int type);

// The op1 key of a partner line (side 1 or 2, partner type 1 to 4, a rate
// the declaration takes): a purchase is A, C under reverse charge, AI under
// VAT on collection; a sale is L, V under reverse charge to a VAT payer.
OperationKey operation_key(const d394_work_record& w);
// The partner line as an op1 of its own into `o` (its products' room
// reused): a sale to a VAT payer keeps its products where reverse charge is
// marked (no or yes), another sale none; a product line after an empty one
// is empty.
void read_operation(const d394_work_record& w, OperationLine& o);

// An entry of the series list, ordered by kind, series, first and second.
struct SeriesEntry {
  uint8_t kind;  // 0 range allocated, 1 range used, 2 EB, 3 ET, 4 FR, 5 FS, 6 FA, 7 FB
  char series[10];
  uint32_t first, second;
  // EB and ET: the issuer; FA: the five bases and VAT at 21, 11, 19, 9, 5 %.
  double issuer_code = 0;
  char issuer_name[40] = {};
  double fa_base[5] = {}, fa_vat[5] = {};
};
bool series_before(const SeriesEntry& a, const SeriesEntry& b);

// A month block of the cash-register section (VM).
struct CashMonth {
  uint8_t month;
  uint8_t registers;
  uint32_t receipts;
  uint32_t base[2][4], vat[2][4];  // cash registers, other means; rates 21, 11, 19, 9
};

struct D394Aggregate {
  Rezumat1Cell rezumat1[kOperationTypes][kPartnerTypes][kD394Slots];
  Amounts rezumat2[kD394Slots - 1][kRezumat2Columns];  // the slots 1 to 7: rates 21, 11, 19, 9, 5, 24, 20
  double oper[kActivities][2][6] = {};    // total without VAT, VAT at 21, 11, 19, 9, 5
  double deductibil_colectat[5][3] = {};
  double regim_special[2][4] = {};
  uint8_t detaliere[16][8] = {};
  uint32_t CUIX[kPartnerTypes] = {};
  uint32_t fact[3] = {};  // sales invoices, EB, ET
  uint64_t BF = 0, I1 = 0, I2 = 0;
  bool op_ef = false;
  bool Afiliat = false;
  double Total = 0;
  // The first partner line that cannot stand whole in the summaries (no
  // place for its type and rate, VAT at 0 %, reverse charge without a
  // product the declaration knows), as the writer's refusal; empty when
  // every line does.
  std::string refusal;
  std::vector<SeriesEntry> series;        // sorted
  D394WorkFile work;                      // the records the lines were taken from
  // Or, where the lines came in key order, none held: the work file kept
  // open, read again a block at a time as the lines are written.
  struct HeldFile {
    int16_t handle = -1;
    uint32_t count = 0;
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile();
  } work_file;
  // The record numbers of the partner lines declared, in the order of
  // their op1 keys, in file order within a key.
  RecordVector<uint32_t> lines;
  std::vector<CashMonth> cash;            // in file order

  // Total = the partner counts plus the bases of the purchases, sales and
  // purchases under VAT on collection of every rate.
  void total();
};

// Whether a fiscal code written as "%013.0f" begins with `prefix` (the
// synthetic codes of partners known by their address begin 1000...);
// formatted only when it is not a whole number below 10^15.
bool code_begins(double code, const char* prefix);

// The partner lines' record numbers, in file order, put in the order of
// their op1 keys (file order within a key). `codes_in_order`: the codes
// already come in order, as the import writes them.
void order_lines(const D394WorkFile& work, RecordVector<uint32_t>& lines, bool codes_in_order);

// The op1 lines of the aggregate, one at a time in key order: the lines of
// one key summed into the first of them, their products merged by code.
// Nothing is held but the line being given.
class Operations {
 public:
  explicit Operations(const D394Aggregate& a);
  // The next op1, or nullptr after the last; valid until the next call.
  const OperationLine* next();

 private:
  // Record `number` (each asked for after the one before): held, or read
  // from the work file kept open.
  const d394_work_record& record(uint32_t number);
  const D394Aggregate& a_;
  size_t at_ = 0;  // the next record number of a_.lines to read
  OperationLine line_;  // the op1 given
  OperationLine same_;  // a later line of its key, summed into it
  std::optional<BlockReader> blocks_;  // the work file's, when its records are not held
  d394_work_record first_;             // the op1's first line, read from the file
};

}  // namespace vat

// The journal's rows, counts, totals and transactions, and the journal
// steps of the chain.
#include "auditfile/ledger/journal_entries.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/accounts.h"
#include "auditfile/ledger/damaged_amount.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/ledger/partner_postings.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/ledger/tax_table.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/process.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace ledger {

NoteReader::NoteReader(const char* folder, const char* name, unsigned month, unsigned year, const NoteRange& range,
                       bool shown)
    : name_(name), month_(month), year_(year), range_(range), whole_range_(range.whole(31)) {
  for (unsigned m = 1; m <= 12; ++m) days_[m] = static_cast<uint8_t>(last_day(m, year));
  CheckedFile f = open_checked_records(folder, name, kJournalEntrySize);
  handle_ = f.handle;
  pieces_.emplace(handle_, f.count);
  if (shown) {
    cprintf(msg::kReading, name, static_cast<unsigned long>(f.count));
    progress_ = std::make_unique<reference::ReadCount>();
  }
}

NoteReader::~NoteReader() { CLOSE(handle_); }

void NoteReader::sorted(uint32_t rows) {
  if (progress_)
    progress_->sorted(rows);
  else
    cprintf(msg::kSorting, static_cast<unsigned long>(rows));
}

bool NoteReader::refill() {
  at_ = 0;
  return pieces_->next();
}

bool NoteRange::takes(const NoteRow& row, unsigned month, unsigned year) const {
  const bool own_month = row.year == year - 1900 && row.month == month;
  if (own_month && (row.day < first_day || row.day > last_day)) return false;
  return row.number >= first_note && row.number <= last_note;
}

bool NoteRange::before(const NoteRow& row, unsigned month, unsigned year) const {
  return row.year == year - 1900 && row.month == month && row.day < first_day;
}

bool NoteReader::next(NoteRow& row) {
  for (;;) {
    if (at_ == pieces_->size() && !refill()) return false;
    const journal_entry& e = pieces_->data()[at_++];
    // The record's 1-based place in the file.
    const uint32_t ordinal = pieces_->first() + static_cast<uint32_t>(at_);
    if (progress_) progress_->at(ordinal - 1);
    const uint16_t number = e.number;
    if (number == 0) continue;
    const double amount = e.amount;
    const uint8_t day = e.day, month = e.month;
    // Only a damaged journal holds a date that is no day, or an amount that
    // is no number or more than the D406 holds; either would reach the
    // file as it is.
    if (month < 1 || month > 12 || day < 1 || day > days_[month]) refuse_damaged(name_.c_str());
    require_amount(amount, name_.c_str(), ordinal - 1);
    const uint32_t debit = e.debit, credit = e.credit;
    if (off_balance(debit) || off_balance(credit)) continue;
    row.number = number;
    row.year = static_cast<uint8_t>(e.year <= 49 ? e.year + 100u : e.year);
    row.month = month;
    row.day = day;
    if (!whole_range_ && !range_.takes(row, month_, year_)) continue;
    row.explanation = e.explanation;
    row.debit = debit;
    row.credit = credit;
    row.ordinal = ordinal;
    row.amount = amount;
    row.partner = e.partner;
    return true;
  }
}

JournalMonth read_notes(const char* folder, const char* name, unsigned month, unsigned year,
                        const NoteRange& range) {
  JournalMonth m;
  {
    NoteReader notes(folder, name, month, year, range);
    NoteRow row;
    double all = 0;
    while (notes.next(row)) {
      m.rows.push_back(row);
      m.total += written_hundredths(row.amount);
      all += std::fabs(row.amount);
    }
    // Amounts that each fit can still add up past what the D406 holds.
    if (!amount_fits(all, kAuditFileDigits, 100)) refuse_damaged(name);
    notes.sorted(static_cast<uint32_t>(m.rows.size()));
  }
  return m;
}

// ---- writing ----

const JournalStyle kJournalStepStyle{&kMonthlyHeader, "1", "Registru Jurnal", "1", false};
const JournalStyle kQuarterJournalStepStyle{&kMonthlyHeader, "1", "Registru Jurnal", "1", true};
const JournalStyle kCompleteMonthlyJournal{&kCompleteMonthlyHeader, "0", "JurnalContabil", "JC", false};

void write_entry_totals(const JournalStyle& style, const EntryTally& tally) {
  const HeaderStyle& st = *style.lines;
  char debit[kSumRoom], credit[kSumRoom];
  format_sum(tally.debit, debit);
  format_sum(tally.credit, credit);
  put_line(st, "     \t", "<NumberOfEntries>%llu</NumberOfEntries>",
           static_cast<unsigned long long>(tally.transactions));
  put_line(st, "     \t", "<TotalDebit>%s</TotalDebit>", debit);
  put_line(st, "     \t", "<TotalCredit>%s</TotalCredit>", credit);
}

bool lowered_entry_totals(const char* path, const EntryTally& left_out, EntryLowering& lowering) {
  int16_t h = OPEN(path, kModeRead);
  TotalsLines lines;
  bool ok = read_totals_lines(h, "<GeneralLedgerEntries>", lines) && lines.values.entries >= left_out.transactions;
  CLOSE(h);
  if (!ok) return false;
  lowering.from = lines.values;
  SectionTotals& lowered = lowering.to;
  lowered = lines.values;
  lowered.entries -= left_out.transactions;
  lowered.debit -= left_out.debit;
  lowered.credit -= left_out.credit;
  return relay_totals(lines, lowered, lowering.patch);
}

void write_journal_open(const JournalStyle& style) {
  const HeaderStyle& st = *style.lines;
  put_line(st, "     \t", "<Journal>");
  put_line(st, "         \t", "<JournalID>%s</JournalID>", style.journal_id);
  put_line(st, "         \t", "<Description>%s</Description>", style.description);
  put_line(st, "         \t", "<Type>%s</Type>", style.type);
}

void JournalFrame::begin(const char* path) {
  if (begun_) return;
  begun_ = true;
  open_ = d406_journal_open(path);
}

void JournalFrame::open() {
  // Monthly and quarterly journal steps open it alike.
  write_journal_open(kJournalStepStyle);
  open_ = true;
}

void JournalFrame::end() {
  XmlWriter& o = xml_out;
  if (open_) o.fixed_line("        ", "</Journal>");
  o.fixed_line("    ", "</GeneralLedgerEntries>");
}

namespace {

// The transaction, line by line: the prefix of blanks and tabs, then the
// text, in which @ and a letter stand for a value:
//   M the note's month     E its day (2 digits each)
//   B the note's ID, TransactionID and BatchID: its number, after its month
//     and '-' ("02-12") in a style with month_in_ids
//   T the description      t the line's description
//   S SystemID             d debit account   c credit account   A amount
//   Y the year             P and a digit: a CustomerID or SupplierID (the
//                          PartnerSlot), "00" and the unit's own fiscal
//                          code unless the line is a partner's
struct TemplateLine {
  const char* prefix;
  const char* text;
};

constexpr TemplateLine kHead[] = {
    {"         \t", "<Transaction>"},
    {"             \t", "<TransactionID>@B</TransactionID>"},
    {"             \t", "<Period>@M</Period>"},
    {"             \t", "<PeriodYear>@Y</PeriodYear>"},
    {"             \t", "<TransactionDate>@Y-@M-@E</TransactionDate>"},
    {"             \t", "<Description>@T</Description>"},
    {"             \t", "<BatchID>@B</BatchID>"},
    {"             \t", "<SystemEntryDate>@Y-@M-@E</SystemEntryDate>"},
    {"             \t", "<GLPostingDate>@Y-@M-@E</GLPostingDate>"},
    {"             \t", "<CustomerID>@P0</CustomerID>"},
    {"             \t", "<SupplierID>@P1</SupplierID>"},
    {"             \t", "<SystemID>@S</SystemID>"},
    {"             \t", "<TransactionLine>"},
    {"                 ", "<RecordID>1</RecordID>"},
    {"                 ", "<AccountID>@d</AccountID>"},
    {"                 ", "<CustomerID>@P2</CustomerID>"},
    {"                 ", "<SupplierID>@P3</SupplierID>"},
    {"                 ", "<Description>@t</Description>"},
    {"                 ", "<DebitAmount>"},
};
constexpr TemplateLine kAmounts[] = {
    {"                     ", "<Amount>@A</Amount>"},
    {"                     ", "<CurrencyCode>RON</CurrencyCode>"},
    {"                     ", "<CurrencyAmount>@A</CurrencyAmount>"},
    {"                     ", "<ExchangeRate>1.0000</ExchangeRate>"},
};
constexpr TemplateLine kDebitEnd[] = {
    {"                 ", "</DebitAmount>"},
};
// The tax information every line carries.
constexpr TemplateLine kTaxInformation[] = {
    {"                 ", "<TaxInformation>"},
    {"                     ", "<TaxType>000</TaxType>"},
    {"                     ", "<TaxCode>000000</TaxCode>"},
    {"                     ", "<TaxAmount>"},
    {"                         ", "<Amount>0.00</Amount>"},
    {"                         ", "<CurrencyCode>RON</CurrencyCode>"},
    {"                         ", "<CurrencyAmount>0.00</CurrencyAmount>"},
    {"                         ", "<ExchangeRate>1.0000</ExchangeRate>"},
    {"                     ", "</TaxAmount>"},
    {"                 ", "</TaxInformation>"},
};
constexpr TemplateLine kCreditStart[] = {
    {"             ", "</TransactionLine>"},
    {"             ", "<TransactionLine>"},
    {"                 ", "<RecordID>2</RecordID>"},
    {"                 ", "<AccountID>@c</AccountID>"},
    {"                 ", "<CustomerID>@P4</CustomerID>"},
    {"                 ", "<SupplierID>@P5</SupplierID>"},
    {"                 ", "<Description>@t</Description>"},
    {"                 ", "<CreditAmount>"},
};
constexpr TemplateLine kCreditEnd[] = {
    {"                 ", "</CreditAmount>"},
};
constexpr TemplateLine kTail[] = {
    {"             ", "</TransactionLine>"},
    {"         ", "</Transaction>"},
};
constexpr std::span<const TemplateLine> kTransaction[] = {
    kHead, kAmounts, kDebitEnd, kTaxInformation, kCreditStart, kAmounts, kCreditEnd, kTaxInformation, kTail,
};

constexpr char kNoExplanations[] = "Articol contabil";
constexpr char kNoExplanationsLine[] = "Articol Contabil";

}  // namespace

TransactionWriter::TransactionWriter(const JournalStyle& style, unsigned year,
                                     const reference::Explanations* explanations, NotePartners* partners)
    : explanations_(explanations),
      partners_(partners),
      none_(auditfile::kNoPartnerId),
      month_in_ids_(style.month_in_ids) {
  char year_text[8];
  std::snprintf(year_text, sizeof year_text, "%04u", year);

  // Constants go into the text; every other value ends a segment. Lines
  // are joined by CR LF.
  Segment current{"", 0, 0};
  bool first = true;
  for (std::span<const TemplateLine> part : kTransaction) {
    for (const TemplateLine& line : part) {
      if (!first) current.text += "\r\n";
      first = false;
      for (const char* p = line.prefix; *p; ++p)
        if (*p != '\t' || style.lines->tabs) current.text += *p;
      for (const char* p = line.text; *p; ++p) {
        if (*p != '@') {
          current.text += *p;
          continue;
        }
        char field = *++p;
        const uint8_t slot = field == 'P' ? static_cast<uint8_t>(*++p - '0') : 0;
        if (field == 'Y') {
          current.text += year_text;
        } else if (field == 'P' && !partners_) {
          current.text += none_;
        } else if ((field == 'T' || field == 't') && !explanations_) {
          current.text += field == 'T' ? kNoExplanations : kNoExplanationsLine;
        } else {
          current.field = field;
          current.slot = slot;
          segments_.push_back(std::move(current));
          current = {"", 0, 0};
        }
      }
    }
  }
  segments_.push_back(std::move(current));
  if (explanations_) text_of_code_.assign(65536, -1);
}

const std::string& TransactionWriter::description(uint16_t code) {
  int32_t& at = text_of_code_[code];
  if (at < 0) {
    // The text as stored, escaped whole, without the blanks around it, in
    // UTF-8; a code without a text (or 0) gives an empty description.
    const char* text = code != 0 ? explanations_->caut_exp(code) : nullptr;
    std::string value;
    if (text) {
      char escaped[ghilimez_room(60)];
      std::string_view e(escaped, ghilimez_value(text, 60, escaped));
      // A control character becomes a blank, which may now end the text.
      while (!e.empty() && e.front() == ' ') e.remove_prefix(1);
      while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
      value = plat::cp852_to_utf8(e);
    }
    at = static_cast<int32_t>(texts_.size());
    texts_.push_back(std::move(value));
  }
  return texts_[static_cast<size_t>(at)];
}

TransactionWriter::Prepared TransactionWriter::prepare(const NoteRow& row) {
  Prepared p{row, explanations_ ? &description(row.explanation) : nullptr, {}};
  // A row with a partner number: its line on the partner's account is the
  // partner's, and so is the transaction.
  if (partners_ && row.partner != 0)
    for (int l = 0; l < 2; ++l) p.lines[l] = partners_->line(row.partner, l == 0 ? row.debit : row.credit);
  return p;
}

template <class Out>
void TransactionWriter::format(Out& o, const Prepared& p) const {
  const NoteRow& row = p.row;
  const uint16_t number = row.number;
  const unsigned month = row.month, day = row.day;
  const uint32_t ordinal = row.ordinal;
  char amount[kAmountRoom];
  size_t amount_len = format_amount(row.amount, amount);
  std::string_view ids[kSlots];
  if (partners_) {
    for (std::string_view& id : ids) id = none_;
    for (int l = 1; l >= 0; --l) {
      const NotePartners::Line& line = p.lines[l];
      if (line.side == NotePartners::Line::none) continue;
      const int place = line.side == NotePartners::Line::customer ? 0 : 1;
      ids[kDebitCustomer + 2 * l + place] = line.id;
      ids[kHeadCustomer + place] = line.id;
    }
  }

  // Every byte is ASCII but the descriptions and the partners'
  // identifiers, which are UTF-8 already.
  for (const Segment& s : segments_) {
    o.raw(s.text);
    switch (s.field) {
      case 0:
        break;
      case 'M':
        o.number(month, 2);
        break;
      case 'E':
        o.number(day, 2);
        break;
      case 'T':
      case 't':
        o.raw(*p.text);
        break;
      case 'B':
        if (month_in_ids_) o.number(month, 2).raw('-');
        o.number(number);
        break;
      case 'S':
        if (month_in_ids_) o.number(month, 2).raw('-');
        o.number(ordinal);
        break;
      case 'd':
        o.account(row.debit);
        break;
      case 'c':
        o.account(row.credit);
        break;
      case 'A':
        o.raw({amount, amount_len});
        break;
      case 'P':
        o.raw(ids[s.slot]);
        break;
    }
  }
  o.eol();
}

void TransactionWriter::write(const NoteRow& row) { format(xml_out, prepare(row)); }

// ---- the journal steps ----

namespace {

// The months whose journals a step reads: the month, or the three months
// of the quarter ending in it.
struct MonthSpan {
  unsigned first, last;
};

MonthSpan months_of(const JournalEdition& e) {
  unsigned m = start.ILUNA;
  return e.quarterly ? MonthSpan{m - 2, m} : MonthSpan{m, m};
}

// Transactions formatted in memory: what the XML writer's values write, in
// a buffer that grows (by doubling, seldom) to the largest batch.
class TransactionBytes {
 public:
  TransactionBytes& raw(std::string_view bytes) {
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
    return *this;
  }
  TransactionBytes& raw(char c) {
    *room(1) = c;
    ++used_;
    return *this;
  }
  // "%0*llu", as XmlWriter::number.
  TransactionBytes& number(uint64_t v, int width = 0) {
    used_ += format_padded_uint(v, static_cast<size_t>(std::clamp(width, 0, static_cast<int>(kNumberRoom))),
                                room(kNumberRoom));
    return *this;
  }
  // The account's symbol without its blanks, as XmlWriter::account.
  TransactionBytes& account(uint32_t code) {
    char symbol[10];
    return raw(account_symbol(code, symbol));
  }
  TransactionBytes& eol() { return raw(std::string_view("\r\n", 2)); }

  const char* data() const { return bytes_.get(); }
  size_t size() const { return used_; }
  void clear() { used_ = 0; }

 private:
  char* room(size_t n) {
    if (capacity_ - used_ < n) grow(n);
    return bytes_.get() + used_;
  }
  void grow(size_t n) {
    const size_t capacity = std::max({used_ + n, 2 * capacity_, size_t{64 * 1024}});
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0, used_ = 0;
};

// A whole number from the environment; `otherwise` when unset or not one.
size_t environment_count(const char* name, size_t otherwise) {
  const char* v = std::getenv(name);
  if (!v || !*v) return otherwise;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(v, &end, 10);
  return *end == '\0' ? static_cast<size_t>(n) : otherwise;
}

// The journal step's transactions formatted a batch of rows at a time on
// other threads and appended to the file in the rows' order: the rows are
// read and prepared here (TransactionWriter::prepare, in order); a thread
// formats a batch into the batch's own buffer, and the thread that finds
// the oldest batch not yet in the file formatted appends it and those
// after it that are formatted (xml_out.write), one thread at a time. No
// thread waits for another's turn: a wake-up can cost more than a
// batch's writing. At most four batches a thread are in flight (about
// 2 MB), so the memory held is a few buffers whatever the journal's
// length.
class ParallelTransactions {
 public:
  // Rows of a batch: about 2 KB of the file each.
  static constexpr size_t kBatchRows = 256;

  // Starts up to `threads` threads; started() is false when none could be.
  ParallelTransactions(TransactionWriter& writer, JournalFrame& journal, unsigned threads, size_t batch_rows)
      : writer_(writer), journal_(journal), batch_rows_(std::max<size_t>(batch_rows, 1)) {
    places_ = 4 * static_cast<size_t>(threads);
    batches_ = std::make_unique<Batch[]>(places_);
    for (size_t i = 0; i < places_; ++i) batches_[i].rows.reserve(batch_rows_);
    // The threads take no signal: one that ends the program is taken on
    // this thread, as without them.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
      for (unsigned t = 0; t < threads; ++t) pool_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  ~ParallelTransactions() { stop(); }
  ParallelTransactions(const ParallelTransactions&) = delete;
  ParallelTransactions& operator=(const ParallelTransactions&) = delete;

  bool started() const { return !pool_.empty(); }

  void add(const NoteRow& row) {
    Batch& b = batches_[filled_ % places_];
    // The Journal's opening goes before its first transaction, written
    // here before any batch is.
    if (filled_ == 0 && b.rows.empty()) journal_.transaction();
    b.rows.push_back(writer_.prepare(row));
    if (b.rows.size() == batch_rows_) submit();
  }

  // Test hook: `stop` is called as the batch numbered `batch` (from 1)
  // goes to the threads, once a thread's next write to the file waits
  // until the file is put back (plat::hold_next_write); the batch takes
  // more than the writer's buffer, so a write comes.
  void stop_at(uint64_t batch, std::function<void()> stop) {
    stop_batch_ = batch;
    stop_ = std::move(stop);
  }

  // Everything added, in the file; the threads ended.
  void finish() {
    if (!batches_[filled_ % places_].rows.empty()) submit();
    wait_written(filled_);
    stop();
  }

 private:
  struct Batch {
    std::vector<TransactionWriter::Prepared> rows;
    TransactionBytes bytes;
    bool formatted = false;
  };

  // The batch being filled goes to the threads. When every place is taken,
  // the next batch waits until half of them are in the file.
  void submit() {
    bool full;
    const bool stopping = stop_batch_ != 0 && filled_ + 1 == stop_batch_;
    if (stopping) plat::hold_next_write();
    {
      std::lock_guard lock(mutex_);
      ++filled_;
      full = filled_ - written_ == places_;
    }
    work_ready_.notify_one();
    if (stopping) {
      while (!plat::write_held()) std::this_thread::yield();
      stop_();
    }
    if (full) wait_written(filled_ - places_ / 2);
  }

  // Waits until `n` batches are in the file; what a thread could not do
  // (memory) is thrown here.
  void wait_written(uint64_t n) {
    std::unique_lock lock(mutex_);
    wanted_ = n;
    written_some_.wait(lock, [&] { return written_ >= n || failed_; });
    wanted_ = 0;
    if (failed_) std::rethrow_exception(failed_);
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [&] { return ending_ || taken_ < filled_; });
      if (taken_ == filled_) return;
      Batch& b = batches_[taken_++ % places_];
      lock.unlock();
      try {
        for (const TransactionWriter::Prepared& p : b.rows) writer_.format(b.bytes, p);
      } catch (...) {
        lock.lock();
        if (!failed_) failed_ = std::current_exception();
        written_some_.notify_one();
        continue;
      }
      lock.lock();
      b.formatted = true;
      if (writing_ || failed_) continue;  // the writing thread sees it
      writing_ = true;
      for (Batch* w; (w = &batches_[written_ % places_])->formatted;) {
        lock.unlock();
        xml_out.write(w->bytes.data(), w->bytes.size());
        w->rows.clear();
        w->bytes.clear();
        lock.lock();
        w->formatted = false;
        ++written_;
        if (wanted_ != 0 && written_ >= wanted_) written_some_.notify_one();
      }
      writing_ = false;
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : pool_) t.join();
    pool_.clear();
  }

  TransactionWriter& writer_;  // prepare here, format on the threads
  JournalFrame& journal_;
  const size_t batch_rows_;
  size_t places_;
  std::unique_ptr<Batch[]> batches_;  // batch n in place n % places_
  // Batches counted from the first: handed to the threads, taken by one,
  // in the file.
  uint64_t filled_ = 0, taken_ = 0, written_ = 0;
  uint64_t wanted_ = 0;   // what the reading thread waits for; 0 none
  bool writing_ = false;  // a thread appends formatted batches
  bool ending_ = false;
  uint64_t stop_batch_ = 0;  // the test hook's batch; 0 none
  std::function<void()> stop_;
  std::exception_ptr failed_;
  std::mutex mutex_;
  std::condition_variable work_ready_, written_some_;
  std::vector<std::thread> pool_;
};

}  // namespace

void run_journal_step(const JournalEdition& edition, int argc, char** argv) {
  LedgerStart in = start_ledger_piece(argc, argv, edition.title, edition.subtitle, *edition.declaration,
                                      edition.quarterly);
  const unsigned year = start.IANUL;

  // Every input is read and checked before the D406 file is touched.
  const bool explained = in.antet.explanations_kept != 0;
  const int chart_code = in.antet.chart_index;
  reference::Explanations explanations;
  FileName expl = patch_name(reference::nume_expl, {.chart = chart_code});
  if (explained && record_file_exists(start.pathd, expl)) explanations.read(start.pathd, expl);

  // The journals are read twice, a piece at a time: once to check every
  // note and count the rows before the file is touched, once to write them.
  // The count and totals are of what the finished file holds: the rows of
  // the ordinary notes (and of notes 905 and 915 that post no partner
  // document), each a transaction of one debit and one credit line, and
  // what the partner journal pieces write for the partner documents,
  // counted by their own rules.
  MonthSpan span = months_of(edition);
  // The partners the notes name, by the master data's identifiers; the
  // notes checked against what the partner journals post.
  auto partners = std::make_unique<NotePartners>();
  const LedgerFolders folders = ledger_folders(in.antet.ledger_generations, start.pathd);
  partners->read(folders);
  PartnerPostingCheck postings(*partners, folders, year);
  EntryTally tally;
  for (unsigned m = span.first; m <= span.last; ++m) {
    NoteReader notes(start.pathd, patch_name(nume_doc, {.month = static_cast<int>(m)}), m, year);
    uint32_t rows = 0;
    // Every row's amount: a journal whose amounts add up past what the D406
    // holds is damaged.
    double all = 0;
    for (NoteRow row; notes.next(row); ++rows) {
      all += std::fabs(row.amount);
      postings.check(row);
      if (postings.documents_post(row)) continue;
      // A line on an account the chart lacks would name an account the
      // file does not list.
      for (uint32_t account : {row.debit, row.credit}) {
        if (in_chart(account)) continue;
        cprintf(msg::kNoteOutsideChart, static_cast<unsigned>(row.number), static_cast<unsigned>(row.day),
                static_cast<unsigned>(row.month), year);
        refuse_account_not_in_chart(account);
      }
      const HundredthsSum written = written_hundredths(row.amount);
      tally += {1, written, written};
    }
    if (!amount_fits(all, kAuditFileDigits, 100))
      refuse_damaged(patch_name(nume_doc, {.month = static_cast<int>(m)}));
    notes.sorted(rows);
    postings.finish(m);
  }
  bool partners_counted = false;
  for (PartnerJournalTally count : edition.partner_journals) {
    if (!count) continue;
    for (unsigned m = span.first; m <= span.last; ++m) tally += count(argc, argv, m);
    partners_counted = true;
  }
  if (partners_counted) {
    // The partner ledgers' readers showed their own banner.
    banner.aplic = kLedgerModule;
    prez(edition.title, edition.subtitle);
  }
  // The unit's chart is read as every journal writer reads it: a chart
  // that is missing or damaged stops the step.
  reference::UnitChart chart;
  chart.read(start.pathd, patch_name(reference::nume_cont, {.chart = chart_code}));

  read_system_drive();
  D406Path file = d406_path(start.disk_sistem, in.antet.fiscal_code, start.ILUNA, year);
  append_d406(file.Nume, D406Stage::suppliers, edition.quarterly ? D406Period::quarter : D406Period::month,
              msg::kNotesAdded);
  write_master_files_tail(edition.tax_entries);
  xml_line(" \t<GeneralLedgerEntries>");
  const JournalStyle& style = edition.quarterly ? kQuarterJournalStepStyle : kJournalStepStyle;
  write_entry_totals(style, tally);
  // No Journal is open yet: the first transaction opens it, here or in a
  // partner journal piece.
  JournalFrame journal;
  TransactionWriter writer(style, year, explained ? &explanations : nullptr, partners.get());
  // The transactions are formatted and appended by threads on the other
  // processors the program may run on, up to three (this thread reads the
  // rows; more threads only wait for the file); on one processor, or when
  // no thread can be had, here.
  // SUITE_JOURNAL_THREADS and SUITE_JOURNAL_BATCH set the threads (0: none)
  // and the rows of a batch.
  const size_t threads = environment_count("SUITE_JOURNAL_THREADS", std::min(plat::usable_processors(), 4u) - 1);
  std::optional<ParallelTransactions> parallel;
  if (threads > 0)
    parallel.emplace(writer, journal, static_cast<unsigned>(std::min<size_t>(threads, 64)),
                     environment_count("SUITE_JOURNAL_BATCH", ParallelTransactions::kBatchRows));
  if (parallel && !parallel->started()) parallel.reset();
  // Test hook: SUITE_JOURNAL_STOP_AT_BATCH "k:signal" ends the step as its
  // k-th batch goes to the threads, right as a thread writes the file: by
  // the signal, or for 0 as when the journal changed between the passes.
  FileName journal_name{};
  const char* stop_at = std::getenv("SUITE_JOURNAL_STOP_AT_BATCH");
  unsigned long long stop_batch = 0;
  int stop_signal = 0;
  if (parallel && stop_at && std::sscanf(stop_at, "%llu:%d", &stop_batch, &stop_signal) == 2 && stop_batch > 0)
    parallel->stop_at(stop_batch, [&journal_name, stop_signal] {
      if (stop_signal > 0) ::raise(stop_signal);
      refuse_damaged(journal_name.c_str());
    });
  for (unsigned m = span.first; m <= span.last; ++m) {
    journal_name = patch_name(nume_doc, {.month = static_cast<int>(m)});
    NoteReader notes(start.pathd, journal_name.c_str(), m, year, {}, false);
    for (NoteRow row; notes.next(row);) {
      if (postings.documents_post(row)) continue;
      if (parallel) {
        parallel->add(row);
        continue;
      }
      journal.transaction();
      writer.write(row);
    }
  }
  if (parallel) parallel->finish();
  xml_out.close();
  say_part_added();
  gatov();
}

}  // namespace ledger

// The journal's rows, counts, totals and transactions, and the journal
// steps of the chain.
#include "auditfile/ledger/journal_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auditfile/ledger/accounts.h"
#include "auditfile/ledger/damaged_amount.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/ledger/partner_postings.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/ledger/tax_table.h"
#include "platform/cp852.h"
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

TransactionWriter::TransactionWriter(const JournalStyle& style, double fiscal_code, unsigned year,
                                     const reference::Explanations* explanations, NotePartners* partners)
    : explanations_(explanations), partners_(partners), month_in_ids_(style.month_in_ids) {
  char own[40];
  std::snprintf(own, sizeof own, "00%.0f", fiscal_code);
  own_ = own;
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
          current.text += own;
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

void TransactionWriter::write(const NoteRow& row) {
  const uint16_t number = row.number;
  const unsigned month = row.month, day = row.day;
  const uint32_t ordinal = row.ordinal;
  char amount[kAmountRoom];
  size_t amount_len = format_amount(row.amount, amount);
  const std::string* text = explanations_ ? &description(row.explanation) : nullptr;
  // A row with a partner number: its line on the partner's account is the
  // partner's, and so is the transaction.
  std::string_view ids[kSlots];
  if (partners_) {
    for (std::string_view& id : ids) id = own_;
    const uint32_t partner = row.partner;
    if (partner != 0) {
      const NotePartners::Line lines[2] = {partners_->line(partner, row.debit), partners_->line(partner, row.credit)};
      for (int l = 1; l >= 0; --l) {
        if (lines[l].side == NotePartners::Line::none) continue;
        const int place = lines[l].side == NotePartners::Line::customer ? 0 : 1;
        ids[kDebitCustomer + 2 * l + place] = lines[l].id;
        ids[kHeadCustomer + place] = lines[l].id;
      }
    }
  }

  // Every byte is ASCII but the descriptions and the partners'
  // identifiers, which are UTF-8 already.
  XmlWriter& o = xml_out;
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
        o.raw(*text);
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
  // the ordinary notes, each a transaction of one debit and one credit
  // line, and what the partner journal pieces write for notes 905 and 915,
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
      if (partner_note(row.number)) continue;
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
  TransactionWriter writer(style, in.antet.fiscal_code, year, explained ? &explanations : nullptr, partners.get());
  for (unsigned m = span.first; m <= span.last; ++m) {
    NoteReader notes(start.pathd, patch_name(nume_doc, {.month = static_cast<int>(m)}), m, year, {}, false);
    for (NoteRow row; notes.next(row);) {
      if (partner_note(row.number)) continue;
      journal.transaction();
      writer.write(row);
    }
  }
  xml_out.close();
  say_part_added();
  gatov();
}

}  // namespace ledger

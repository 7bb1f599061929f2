#include "treasury/order_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "treasury/messages.h"
#include "treasury/text.h"

namespace treasury {

namespace {

bool slot_used(const payer_bank_slot& s) { return s.iban[0] == 'R'; }
bool slot_blank(const payer_bank_slot& s) {
  const char* p = reinterpret_cast<const char*>(&s);
  return std::all_of(p, p + sizeof s, [](char c) { return c == ' ' || c == '\0'; });
}

}  // namespace

std::string address_line(const declaration_identification& id) {
  constexpr size_t kWidth = 40;
  // A street cut shorter than this says too little: the parts after it
  // give way first.
  constexpr size_t kShortestStreet = 12;
  const std::string locality = trimmed(id.locality), street = trimmed(id.street);
  const std::string sector = id.sector != 0 ? std::to_string(id.sector) : "";
  // The parts after the street that may give way, the last first.
  const std::string block = trimmed(id.block), staircase = trimmed(id.staircase), apartment = trimmed(id.apartment);
  // The line with the labels given, the street cut to `street_room` (and
  // without the blanks its cut leaves at its end), the block, staircase
  // and apartment up to `kept` of them.
  auto line_of = [&](const char* const labels[7], size_t street_room, int kept) {
    std::string line;
    auto part = [&](const char* label, const std::string& value) {
      if (!value.empty()) line += label + value + ",";
    };
    part(labels[0], locality);
    std::string cut = street.substr(0, street_room);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    part(labels[1], cut);
    part(labels[2], trimmed(id.street_number));
    if (kept > 0) part(labels[3], block);
    if (kept > 1) part(labels[4], staircase);
    if (kept > 2) part(labels[5], apartment);
    part(labels[6], sector);
    if (!line.empty()) line.pop_back();
    return line;
  };
  static const char* const kLabels[7] = {"", "str:", "nr:", "bl:", "sc:", "apt:", "sector:"};
  std::string line = line_of(kLabels, street.size(), 3);
  if (line.size() <= kWidth || sector.empty()) {
    if (line.size() > kWidth) line.resize(kWidth);
    return line;
  }
  // A Bucharest address keeps its sector, its street and every label with
  // its value: shorter labels, then the street cut to what is left; where
  // that leaves the street too short, the apartment, the staircase and the
  // block give way, whole, in that order; what is then left goes to the
  // street again.
  static const char* const kShort[7] = {"", "", "nr:", "bl:", "sc:", "ap:", "sect:"};
  const size_t least = std::min(street.size(), kShortestStreet);
  for (int kept = 3; kept >= 0; --kept) {
    const size_t without = line_of(kShort, 0, kept).size();
    // The street and its comma in what the other parts leave.
    const size_t room = without + 1 < kWidth ? kWidth - without - 1 : 0;
    line = line_of(kShort, room, kept);
    if (line.size() <= kWidth && room >= least) break;
  }
  // The locality, number and sector fields cannot fill the line by
  // themselves (20 + 9 + 8 characters with their labels).
  if (line.size() > kWidth) line.resize(kWidth);
  return line;
}

payment_order_header header_from_declaration(const declaration_identification& id, uint16_t treasury_code) {
  payment_order_header h;
  std::memset(&h, ' ', sizeof h);
  std::memcpy(h.unit_name, id.name, sizeof id.name);
  std::string digits;
  for (char c : id.fiscal_code)
    if (c >= '0' && c <= '9') digits += c;
  put_padded(h.unit_fiscal_code, digits);
  put_padded(h.unit_address, address_line(id));
  h.treasury_code = treasury_code;
  payer_bank_slot& s = h.bank_slots[0];
  std::memcpy(s.bank_name, id.bank, sizeof id.bank);
  std::memcpy(s.iban, id.iban, sizeof id.iban);
  return h;
}

std::vector<unsigned> bad_slots(const payment_order_header& h) {
  std::vector<unsigned> bad;
  for (unsigned k = 1; k <= 15; ++k) {
    const payer_bank_slot& s = h.bank_slots[k - 1];
    if (!slot_used(s) && !slot_blank(s)) bad.push_back(k);
  }
  return bad;
}

void OrderFile::open(const char* folder, const std::string& name, const std::string& last_year_name,
                     const payment_order_header& fresh) {
  folder_ = folder;
  name_ = name;
  records_.clear();
  if (!record_file_exists(folder, name.c_str())) {
    antetd_ordine_ = fresh;
    // Last year's header is carried over when that file holds one whole.
    if (record_file_exists(folder, last_year_name.c_str())) {
      int16_t h = Open(folder, last_year_name.c_str(), kModeRead);
      if (file_length(h) >= RCSORD_ANTET) read_all(h, &antetd_ordine_, RCSORD_ANTET);
      CLOSE(h);
    }
    rewrite();
  }
  // One program at a time keeps the orders: the file is held from before
  // it is read until the program ends, so a second copy is refused here
  // rather than write back a list without the first one's orders.
  claim_for_writing((folder_ + name_).c_str());
  // A length that does not fit is refused and the file kept: it holds
  // the year's orders.
  CheckedFile f = open_checked_records(folder, name.c_str(), RCSORD, RCSORD_ANTET);
  read_all(f.handle, &antetd_ordine_, RCSORD_ANTET);
  records_.resize(f.count);
  read_all(f.handle, records_.data(), static_cast<uint64_t>(f.count) * RCSORD);
  CLOSE(f.handle);

  cprintf("\n%s citire:%lu/", name.c_str(), static_cast<unsigned long>(records_.size()));
  cprintf("%lu Sortare", static_cast<unsigned long>(records_.size()));
  build_index();
}

void OrderFile::build_index() {
  index_.clear();
  index_.reserve(records_.size() + 1);
  for (uint32_t r = 0; r < records_.size(); ++r) index_.push_back({records_[r].order_number, r});
  std::stable_sort(index_.begin(), index_.end(),
                   [](const OrderIndexEntry& a, const OrderIndexEntry& b) { return a.order_number < b.order_number; });
}

void OrderFile::replace_all(std::vector<payment_order> records) {
  records_ = std::move(records);
  rewrite();
  cprintf("\n%lu ordine. Sortare", static_cast<unsigned long>(records_.size()));
  build_index();
}

Search OrderFile::caut(uint16_t number) const {
  int64_t left = -1, right = static_cast<int64_t>(index_.size());
  while (right - 1 > left) {
    int64_t mid = (left + right) / 2;
    uint16_t at = index_[static_cast<size_t>(mid)].order_number;
    if (number < at)
      right = mid;
    else if (number > at)
      left = mid;
    else
      return {true, static_cast<uint32_t>(mid)};
  }
  return {false, static_cast<uint32_t>(right)};
}

uint32_t OrderFile::add(const payment_order& order) {
  uint32_t r;
  if (!index_.empty() && index_[0].order_number == 0) {
    // A deleted record's place is reused; its entry moves up to its place.
    r = index_[0].record;
    records_[r] = order;
    size_t i = 0;
    index_[0].order_number = order.order_number;
    while (i + 1 < index_.size() && index_[i + 1].order_number < order.order_number) {
      std::swap(index_[i], index_[i + 1]);
      ++i;
    }
  } else {
    r = static_cast<uint32_t>(records_.size());
    records_.push_back(order);
    index_.push_back({order.order_number, r});
    size_t i = index_.size() - 1;
    while (i > 0 && index_[i - 1].order_number > order.order_number) {
      std::swap(index_[i], index_[i - 1]);
      --i;
    }
  }
  rewrite();
  return r;
}

void OrderFile::replace(uint32_t r, const payment_order& order) {
  records_[r] = order;
  rewrite();
}

void OrderFile::remove(uint32_t pos) {
  OrderIndexEntry e = index_[pos];
  records_[e.record].order_number = 0;
  e.order_number = 0;
  index_.erase(index_.begin() + pos);
  index_.insert(index_.begin(), e);
  rewrite();
}

void OrderFile::write_header() { rewrite(); }

void OrderFile::rewrite() {
  // All or nothing: the file takes its new contents only at CLOSE.
  std::string full = folder_ + name_;
  int16_t h = open_declaration(full.c_str(), kModeCreate);
  write_all(h, &antetd_ordine_, RCSORD_ANTET);
  write_all(h, records_.data(), static_cast<uint64_t>(records_.size()) * RCSORD);
  CLOSE(h);
}

}  // namespace treasury

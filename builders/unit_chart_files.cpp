// Builders of the unit's chart and explanations files.
#include "builders/unit_chart_files.h"

#include "records/file_names.h"
#include "records/record_file.h"

namespace builders {

namespace {

FileName chart_name(const UnitFiles& unit, const char* tmpl, int chart_index) {
  return patch_name(tmpl, {.year = unit.year, .chart = chart_index});
}

}  // namespace

reference::unit_chart_record make_chart_entry(const ChartEntry& e) {
  // Starts from an empty record, so fields not set here don't hold stray values. The parent length
  // is stored as given, without comparing it with the symbol.
  reference::unit_chart_record r{};
  r.account = account(e.symbol);
  r.parent_length = e.parent_length;
  return r;
}

std::vector<reference::unit_chart_record> unit_chart_records(const std::vector<ChartEntry>& entries) {
  std::vector<reference::unit_chart_record> records;
  // Keeps the order of the entries and any duplicates.
  for (const ChartEntry& e : entries) records.push_back(make_chart_entry(e));
  return records;
}

std::vector<ChartEntry> chart_of(const std::vector<std::string>& symbols) {
  std::vector<ChartEntry> entries;
  for (const std::string& s : symbols) {
    // Stays 0 when no shorter symbol begins this one, which marks a top-level account. Requiring a
    // strictly shorter prefix rules out the symbol itself and its duplicates, and requiring one
    // longer than the best so far makes the order of the list irrelevant: for 51211, finding 5121
    // gives 4, and a later 512 can't lower it to 3.
    size_t parent = 0;
    for (const std::string& p : symbols)
      if (p.size() < s.size() && p.size() > parent && s.compare(0, p.size(), p) == 0) parent = p.size();
    // The length is narrowed to one byte, so parent symbols must stay under 256 characters.
    entries.push_back({s, static_cast<uint8_t>(parent)});
  }
  return entries;
}

fs::path write_unit_chart(const UnitFiles& unit, int chart_index, const std::vector<ChartEntry>& entries) {
  FileName name = chart_name(unit, reference::nume_cont, chart_index);
  write_record_file(unit.data().c_str(), name, unit_chart_records(entries));
  return unit.data_folder / name.c_str();
}

fs::path write_explanations(const UnitFiles& unit, int chart_index, const std::vector<Explanation>& texts) {
  std::vector<reference::explanation_record> records;
  for (const Explanation& t : texts) {
    // A fresh record for each text, so nothing of a longer previous one carries over.
    reference::explanation_record r{};
    r.code = t.code;
    put_text(r.text, t.text);
    records.push_back(r);
  }
  FileName name = chart_name(unit, reference::nume_expl, chart_index);
  write_record_file(unit.data().c_str(), name, records);
  return unit.data_folder / name.c_str();
}

}  // namespace builders

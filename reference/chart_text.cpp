// Columns of the chart rows.
#include <cstring>

#include "reference/chart.h"

namespace reference {

// Lays a chart row out as one fixed-width text line: chart_text blanks all 121 columns, then
// copies in the dotted symbol, the bare digits from chart_digits and the type chosen by
// chart_type.
int chart_digits(const ChartRow& row, char out[5]) {
  int n = 0;
  for (const char* p = row.dotted; *p && n < 4; ++p)
    if (*p >= '0' && *p <= '9') out[n++] = *p;
  out[n] = '\0';
  return n;
}

const char* chart_type(const ChartRow& row, const ChartEdition& edition) {
  switch (row.type) {
    case ChartRowType::Activ: return "Activ";
    case ChartRowType::Pasiv: return "Pasiv";
    case ChartRowType::Bifunctional: return "Bifunctional";
    case ChartRowType::ByClass: break;
  }
  // ByClass rows end up here: a symbol starting with 6 takes the class 6 type, any other the class
  // 7 type.
  return row.dotted[0] == '6' ? edition.class6_type : edition.class7_type;
}

void chart_text(const ChartRow& row, const ChartEdition& edition, char out[121]) {
  std::memset(out, ' ', 121);
  // Text longer than its column is cut; shorter text leaves the blanks already there.
  auto put = [&](int at, int width, const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(out + at, s, n < static_cast<size_t>(width) ? n : static_cast<size_t>(width));
  };
  char id[5];
  chart_digits(row, id);
  put(0, 5, row.dotted);
  put(5, 4, id);
  put(9, 12, chart_type(row, edition));
  put(21, 100, row.description);
}

}  // namespace reference

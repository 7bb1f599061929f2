// The administrator's declaration on the statements and the activity
// report (`model`): two boxed pages of a text listing, or one HTML page
// without boxes and with the signature images. The annual editions and the
// quarterly variant differ only in the period sentences.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "statements/annual/reference_tables.h"
#include "statements/annual/report_text.h"
#include "statements/annual/reports.h"
#include "toolkit/console.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace annual {

namespace {

// Box-drawing bytes of the DOS code pages: 196 is the horizontal bar and 179 the vertical one. The
// corner and tee codes passed to border() come from the same set, so the frame joins up only when
// the output is shown in such a code page.
constexpr char kH = static_cast<char>(196), kV = static_cast<char>(179);

// The format attribute makes the compiler check the arguments against the format string. vsnprintf
// cuts the result at 1023 characters plus the terminator, so a longer text is shortened rather
// than overrunning buf.
std::string printf_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Returns exactly `width` characters, cut or padded on the right: "abc" at width 5 gives "abc" and
// two blanks. A width of zero or less gives an empty string, which keeps a negative number from
// turning into a huge size_t.
std::string fitted(const std::string& s, int width) {
  if (width <= 0) return {};
  std::string out = s.substr(0, static_cast<size_t>(width));
  out.append(static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

// An amount of the report: whole lei with thousands dots, "0" when zero.
std::string amount(double v) {
  char t[kNumberTextRoom];
  Scr0(v, t);
  return t[0] ? t : "0";
}

// N is deduced from the array type, so the full width of a fixed-length record field goes to
// trimmed() without a separate size. A plain pointer does not compile here.
template <size_t N>
std::string field(const char (&f)[N]) {
  return trimmed(f, N);
}

// `Adresa`: the locality, the sector and each part of the address that is
// not blank; with_telephone for the report's line.
std::string address(const balance_sheet_head& h, const char* lead, bool with_telephone) {
  // The locality is written even when blank, while sector 0 counts as no sector. With locality
  // Cluj, street Lunga and number 5 the result is "Adresa: Cluj, str.Lunga, nr.5".
  std::string a = lead + field(h.locality);
  if (h.sector) a += printf_text(", Sector %u", static_cast<unsigned>(h.sector));
  // Adds the label together with its value, so a blank field leaves no stray ", bl." in the line.
  auto part = [&](const char* label, const std::string& v) {
    if (!v.empty()) a += label + v;
  };
  part(", str.", field(h.street));
  part(", nr.", field(h.street_number));
  part(", bl.", field(h.block));
  part(", apt.", field(h.apartment));
  part(", sc.", field(h.staircase));
  if (with_telephone) part(", tel.", field(h.telephone));
  return a;
}

// Builds the report's pieces; `box` true for the framed text pages.
class ReportBuilder {
 public:
  ReportBuilder(bool html) : html_(html) {}

  // Must be called before the first framed line, because w_ starts at 0 and the helpers work with
  // w_ - 2. It may be called again to change the width of the lines that follow; pieces already
  // stored keep theirs.
  void width(int w) { w_ = w; }
  void line(const std::string& s) { pieces_.push_back({false, s}); }
  // The flag travels with the text: model() hands raw pieces to listing_raw unchanged and sends
  // the others through Scr.
  void raw(const std::string& s) { pieces_.push_back({true, s}); }

  // A framed line (text) or the same content between blanks (HTML report).
  void boxed(const std::string& content) {
    // Both variants come out w_ characters long, one character at either side of a content fitted
    // to w_ - 2. Longer content is cut so that the right edge stays in its column.
    if (html_)
      line(std::string(1, ' ').append(fitted(content, w_ - 2)).append(1, ' '));
    else
      line(kV + fitted(content, w_ - 2) + kV);
  }
  void border(char left, char right) {
    // In HTML mode this adds no piece at all, not even an empty line, so callers need not test the
    // mode themselves.
    if (!html_) line(left + std::string(static_cast<size_t>(w_ - 2), kH) + right);
  }
  void blank() { boxed(""); }
  void centre(const std::string& s) { boxed(centred(s, w_ - 2)); }
  void space(const std::string& s) { boxed(spaced(s, w_ - 2)); }

  // Moves the pieces out, so this has to be the last call made on the builder.
  std::vector<ReportPiece> take() { return std::move(pieces_); }

 private:
  bool html_;
  int w_ = 0;
  std::vector<ReportPiece> pieces_;
};

}  // namespace

std::vector<ReportPiece> declaration_report(const DeclarationReport& r, bool html) {
  const balance_sheet_head& h = *r.head;
  const ReportPeriod& p = r.period;
  const ActivityFigures& f = r.figures;
  // Quarter 0 stands for the annual edition; any other value selects the quarterly sentences and
  // the quarterly title of the activity report.
  const bool quarterly = p.quarter != 0;
  const double cf = h.fiscal_code;

  const std::string adresa = address(h, "Adresa: ", true);
  // The address is the one line that can widen the page. Four extra characters cover the two frame
  // columns, the leading blank and one spare blank: an address of 90 gives 94, whose inner width
  // of 92 holds the 91 characters of " " + adresa.
  const int base = static_cast<int>(adresa.size()) + 4;
  // The declaration and the activity report have separate minimum widths. With a 50-character
  // address, base is 54 and the text pages stay at 88 and 60.
  const int wd = std::max(base, html ? 89 : 88);
  const int wr = std::max(base, html ? 80 : 60);

  const char* county = county_row(h.county);
  // The name starts after the first two characters of the county row and is read as exactly 15, so
  // a row must hold at least 17 characters. An unknown county becomes 15 blanks, which keeps the
  // line layout.
  const std::string county_name = county ? std::string(county + 2, 15) : std::string(15, ' ');
  std::string ownership;
  if (const char* o = ownership_row(h.ownership)) ownership = trimmed(o + 3, std::strlen(o + 3));
  const uint16_t caen = h.caen;
  // May be null for a class code without a name; the name line is then left out of the
  // identification block below.
  const char* activity = caen_name(r.caen_classes, caen);
  const std::string admin = field(h.administrator);

  std::string period_made, period_confirm, policies1, policies2, fair1, fair2;
  if (quarterly) {
    period_made = printf_text("S-au intocmit situatiile financiare trimestriale la %02u/%02u/%04u pentru :", p.last_day,
                              p.month, p.year);
    period_confirm = printf_text(
        "pentru intocmirea situatiilor financiare trimestriale la %02u/%02u/%04u si confirma ca:", p.last_day, p.month,
        p.year);
    // The sentences on policies and on the fair view are split over two lines by hand, because
    // centring a line does not wrap it. In the quarterly wording the period opens the second half.
    policies1 = "a) Politicile contabile utilizate la intocmirea situatiilor financiare";
    policies2 = printf_text("trimestrul %u/%u sunt in conformitate cu reglementarile contabile aplicabile.", p.quarter,
                            p.year);
    fair1 = printf_text("b) Situatiile financiare trimestrul %u/%u ofera o imagine fidela a pozitiei", p.quarter, p.year);
    fair2 = "financiare, performantei financiare si a celorlalte informatii referitoare la activitatea";
  } else {
    period_made = printf_text("S-au intocmit situatiile financiare anuale la 31/12/%04u pentru :", p.year);
    period_confirm = printf_text("pentru intocmirea situatiilor financiare anuale la 31/12/%04u si confirma ca:", p.year);
    policies1 = "a) Politicile contabile utilizate la intocmirea situatiilor financiare anuale";
    policies2 = "sunt in conformitate cu reglementarile contabile aplicabile.";
    fair1 = "b) Situatiile financiare anuale ofera o imagine fidela a pozitiei financiare,";
    fair2 = "performantei financiare si a celorlalte informatii referitoare la activitatea";
  }

  ReportBuilder b(html);
  // ---- the declaration ----
  b.width(wd);
  // A precision such as %50.50s fixes the printed width and also limits how far the record field
  // is read, so a field filled to its end without a terminator does not run on into the next one.
  std::vector<std::string> ident = {
      printf_text(" Entitate: %50.50s", h.name),
      printf_text(" Judetul: %02u -- %15.15s", static_cast<unsigned>(h.county), county_name.c_str()),
      " " + adresa,
      printf_text(" Cod unic de inregistrare: %18.18s", h.trade_register),
      printf_text(" Forma de proprietate: %02u-%s", static_cast<unsigned>(h.ownership), ownership.c_str()),
      printf_text(" Activitatea preponderenta (cod si denumire clasa CAEN): %04u", static_cast<unsigned>(caen)),
  };
  if (activity) ident.push_back(" " + trimmed(activity, std::strlen(activity)));
  ident.push_back(printf_text(" Cod de identificare fiscala: %.0f", cf));

  // Empty strings stand for blank lines; both output branches below turn them into a full line of
  // blanks. "desfasurata." ends the sentence begun in fair1 and fair2.
  const std::vector<std::string> confirm = {
      "Administratorul societatii, " + admin + ", isi asuma raspunderea", period_confirm, "", policies1, policies2, "",
      fair1, fair2, "desfasurata.", "", "c) Persoana juridica isi desfasoara activitatea in conditii de continuitate.",
      "", "", "Semnatura,", admin};

  if (!html) {
    b.border(static_cast<char>(218), static_cast<char>(191));
    b.blank();
    b.space("DECLARATIE");
    b.blank();
    b.centre("in conformitate cu prevederile art.30 din Legea contabilitatii nr.82/1991");
    b.blank();
    b.centre(period_made);
    b.border(static_cast<char>(195), static_cast<char>(180));
    for (const std::string& l : ident) b.boxed(l);
    b.border(static_cast<char>(195), static_cast<char>(180));
    b.blank();
    b.blank();
    for (const std::string& l : confirm) l.empty() ? b.blank() : b.centre(l);
    b.blank();
    b.blank();
    b.border(static_cast<char>(192), static_cast<char>(217));
  } else {
    // Without a frame the text is centred over the full wd instead of wd - 2, and the
    // identification lines go out at their natural length.
    b.line(spaced("DECLARATIE", wd));
    b.line("");
    b.line(centred("in conformitate cu prevederile art.30 din Legea contabilitatii nr.82/1991", wd));
    b.line(std::string(static_cast<size_t>(wd), ' '));
    b.line(std::string(static_cast<size_t>(wd), ' '));
    b.line(centred(period_made, wd));
    b.line("");
    for (const std::string& l : ident) b.line(l);
    b.line("");
    for (const std::string& l : confirm) b.line(l.empty() ? std::string(static_cast<size_t>(wd), ' ') : centred(l, wd));
    // The signature table is added only when an image name is present. Its tags go out as raw
    // pieces so that they skip the Scr path.
    if (!field(h.image3).empty()) {
      b.raw("\n<table border=0 width=80% cellspacing=0 cellpadding=0 valign=top>");
      b.raw("\n<tr>");
      b.raw(image_cell("width=80% align=center", h.image3, sizeof h.image3));
      b.raw("</tr>");
      b.raw("\n</table>");
    }
  }

  // ---- the activity report ----
  b.width(wr);
  b.line("");
  b.border(static_cast<char>(218), static_cast<char>(191));
  b.boxed(printf_text(" %50.50s", h.name));
  b.boxed(printf_text(" Judetul: %15.15s", county_name.c_str()));
  b.boxed(std::string(1, ' ').append(address(h, "Adresa: ", true)));
  b.boxed(printf_text(" Cod de identificare fiscala: %.0f", cf));
  b.blank();
  b.blank();
  // Kept in a variable because the underline below is derived from the same spaced text.
  const std::string title = spaced("RAPORT DE ACTIVITATE", wr - 2);
  b.boxed(title);
  {
    // Replaces everything from the first to the last non-blank character with dashes, gaps between
    // letters included, and leaves the outer blanks so the line sits exactly under the title. For
    // an all-blank title `first` is npos and the size test ends the loop at once.
    std::string under = title;
    size_t first = under.find_first_not_of(' '), last = under.find_last_not_of(' ');
    for (size_t i = first; i <= last && i < under.size(); ++i) under[i] = '-';
    b.boxed(under);
  }
  // Quarterly figures are headed as running from the first quarter: quarter 2 of 2025 prints "pe
  // trimestrul 1-2/2025".
  b.centre(quarterly ? printf_text("pe trimestrul 1-%u/%04u", p.quarter, p.year) : printf_text("pe anul %04u", p.year));
  b.blank();
  // The amount is right-aligned in 14 characters and cut there, so 1.234.567 gets five leading
  // blanks. The labels are padded to a common length; a label of another length would shift its
  // colon once the line is centred.
  auto figure = [&](const char* label, double v) {
    b.centre(printf_text("%s:%14.14s LEI", label, amount(v).c_str()));
  };
  if (r.short_figures) {
    figure(html ? "Venituri totale.................." : "Venituri totale .................", f.total_income);
    figure(html ? "Cheltuieli totale................" : "Cheltuieli totale ...............", f.total_expenses);
    b.blank();
    b.blank();
    figure("Impozit .........................", f.profit_tax);
    // A non-zero loss replaces the profit line, so one of the two is printed. When both are zero
    // the profit line appears with "0".
    if (f.net_loss != 0)
      figure("Pierdere neta ...................", f.net_loss);
    else
      figure(html ? "Profit neta ....................." : "Profit net ......................", f.net_profit);
  } else {
    figure("Venituri totale, din care:.......", f.total_income);
    figure("         din activitatea de baza ", f.operating_income);
    figure("         financiare .............", f.financial_income);
    b.blank();
    figure("Cheltuieli totale, din care:.....", f.total_expenses);
    figure("         de exploatare ..........", f.operating_expenses);
    figure("         financiare .............", f.financial_expenses);
    b.blank();
    b.blank();
    if (f.gross_loss != 0)
      figure("Pierdere bruta...................", f.gross_loss);
    else
      figure("Profit brut .....................", f.gross_profit);
    // The same choice for the tax: a non-zero other_taxes prints the micro-enterprise line in
    // place of the profit tax.
    if (f.other_taxes != 0)
      figure("Impozit pe venitul microintrepr..", f.other_taxes);
    else
      figure("Impozit pe profit................", f.profit_tax);
    if (f.net_loss != 0)
      figure("Pierdere neta ...................", f.net_loss);
    else
      figure("Profit net ......................", f.net_profit);
  }
  b.blank();
  {
    // Shares out what remains after "Administrator," (14) and "Intocmit," (9). For wr = 60 that is
    // 35, split into 11, 12 and 12; the right part takes the rounding remainder, so the line fills
    // wr - 2 exactly.
    const int free = wr - 2 - 14 - 9;
    const int left = free / 3, middle = (free - left) / 2, right = free - left - middle;
    b.boxed(std::string(static_cast<size_t>(left), ' ') + "Administrator," + std::string(static_cast<size_t>(middle), ' ') +
            "Intocmit," + std::string(static_cast<size_t>(right), ' '));
  }
  for (int i = 0; i < 4; ++i) b.blank();
  b.border(static_cast<char>(192), static_cast<char>(217));

  if (html) {
    // Ends the preformatted text first, so the images are laid out as an ordinary table.
    b.raw("\n</tt></pre>");
    // One image is enough to write both cells, so a single signature stays in its own half of the
    // page.
    if (!field(h.image1).empty() || !field(h.image2).empty()) {
      b.raw("\n<table border=0 width=80% cellspacing=0 cellpadding=0 valign=top>");
      b.raw("\n<tr>");
      b.raw(image_cell("width=50% align=right", h.image1, sizeof h.image1));
      b.raw(image_cell("width=50% align=left", h.image2, sizeof h.image2));
      b.raw("</tr>");
      b.raw("\n</table>");
    }
    b.raw("\n<pre><tt>");
    b.raw("\n</tt></pre>");
    b.raw("\n</body></html>\n");
  }
  return b.take();
}

void model(const DeclarationReport& r) {
  // A true result from apasa() ends the call before any output is produced or the listing closed.
  if (apasa()) return;
  const bool html = listing.tip_iesire == kHtmlFile;
  for (ReportPiece& p : declaration_report(r, html)) {
    if (p.raw) {
      listing_raw(p.text.c_str());
    } else {
      // Scr is given a writable buffer, so it works on a copy of the piece.
      std::string l = p.text;
      Scr(l.data());
    }
  }
  // gatov belongs to the text listing alone; the two closing calls after it run for both kinds of
  // output.
  if (!html) gatov();
  end_listing_file();
  html_close_out();
}

}  // namespace annual

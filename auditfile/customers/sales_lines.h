// What the sales journal and the sales invoices share: the lines they write
// (a fixed prefix of blanks and tabs, then an element whose value carries
// no outer blank), the customer ledger's look-ups they make for an invoice
// line (its customer, its revenue destination), the TaxCodes chosen by the
// VAT rate or the customer's foreign category, and what goes wrong on the
// way (a destination code the ledger does not hold, a county that matches
// no row), reported rather than filled from another record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/partners/frame.h"
#include "toolkit/xml_writer.h"
#include "records/customer_ledger.h"

namespace customers {

// ---- lines ----
// Blank-and-tab prefixes of the customer sections' lines.
inline constexpr char P12[] = "            ";
inline constexpr char P16[] = "                ";
inline constexpr char P16t[] = "                \t";
inline constexpr char P20[] = "                    ";
inline constexpr char P24[] = "                        ";
inline constexpr char P28[] = "                            ";

// prefix and text as one line, through the XML writer.
void put_line(const char* prefix, const char* text);
// prefix, "<tag>", the value without its leading and trailing blanks,
// "</tag>", as one line. Texts from the ledger go in escaped.
void put_value(const char* prefix, const char* tag, const char* value, size_t n);
void put_value(const char* prefix, const char* tag, const char* value);
// The same with the value formatted.
void put_element(const char* prefix, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// A whole number in decimal.
void put_number(const char* prefix, const char* tag, unsigned long value);
// An amount of hundredths as lei with two decimals ("%.2f"), locale-free.
void put_amount(const char* prefix, const char* tag, double hundredths);
// "<tag>yyyy-mm-dd</tag>".
void put_date(const char* prefix, const char* tag, unsigned year, unsigned month, unsigned day);
// The four lines of an amount in lei (Amount, CurrencyCode RON,
// CurrencyAmount, ExchangeRate 1.0000) at prefix.
void put_ron_amount(const char* prefix, double hundredths);
// The writers append a document's lines to the XML writer piece by
// piece; these two append what put_date and put_ron_amount write.
XmlWriter& date_element(XmlWriter& o, std::string_view prefix, std::string_view tag, unsigned year, unsigned month,
                        unsigned day);
// The text of such a date into out (kDateRoom bytes); returns its length.
size_t date_text(unsigned year, unsigned month, unsigned day, char* out);
XmlWriter& ron_amount(XmlWriter& o, std::string_view prefix, double hundredths);

// A fixed-width field without its leading and trailing blanks (a NUL ends
// it), escaped whole.
ledger::Escaped escaped_field(const char* field, size_t width);

// ---- the customer ledger as the frame read it ----
// The writers look customers and destinations up through the frame's
// CustomerLedger (partner, destination: constant time, the answers of
// caut and Caut_dest) and take the TaxCode column from whether the unit
// applies VAT on collection.
using partners::CustomerLedger;

// What an invoice line takes from its revenue destination.
struct DestinationValues {
  bool named = false;         // the line names a destination (code not 0)
  bool found = false;         // and the ledger holds it
  ledger::Escaped text{};     // its first 27 characters without outer blanks, escaped
  char account[14] = {};      // the digits of its account
  uint8_t foreign_tax_flag = 0;
};
// A code of 0, or one the ledger does not hold, gives empty values.
DestinationValues destination_of(const CustomerLedger& ledger, uint8_t code);

// ---- TaxCodes ----
// A domestic line's code by its VAT rate (19, 9, 5, 21, 11): the codes of
// supplies under VAT on collection when the unit applies it
// (partners::sells_on_collection); nullptr for any other rate.
const char* rate_tax_code(uint8_t vat_rate, bool on_collection);
// A foreign customer's code: by its destination's flag and whether the
// customer is outside the EU (category 4).
const char* foreign_tax_code(uint8_t category, uint8_t foreign_tax_flag);
// A foreign customer's line that is charged VAT (goods that stay in the
// country) is posted and taxed as a domestic one: the VAT on its own
// lines, under the code of its rate.
inline bool charges_domestic_vat(const customer_invoice& line) {
  return line.reverse_charge == 0 && line.vat_amount != 0;
}

// ---- what goes wrong, reported ----
// The writers never take a missing record's fields from another one: they
// say what is missing through this, and the program shows it.
struct Reports {
  std::function<void(const std::string&)> note;  // may be empty: nothing shown
  void unknown_destination(uint32_t document_number, uint8_t destination_code) const;
  void unknown_county(uint16_t customer_code, const char* county, size_t width) const;
};

}  // namespace customers

// The identification look-ups: IBAN check, bank name, postal codes, CAEN
// classes and the fiscal-code query page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "declarations/editor.h"
#include "toolkit/iban.h"

namespace editor {

namespace {

// `BANCI`: the banks by BIC, searched before the public table.
constexpr BankRow BANCI[42] = {
    {"ABNAROBU", "ABN AMRO BANK (ROMANIA) SA"},
    {"BUCUROBU", "ALPHA BANK"},
    {"BPOSROBU", "BANC POST"},
    {"CARPRO22", "BANCA COMERCIALA CARPATICA"},
    {"RNCBROBU", "BANCA COMERCIALA ROMANA"},
    {"BROMROBU", "BANCA DI ROMA - BUCHAREST BRANCH"},
    {"ARBLROBU", "ANGLO ROMANIAN BANK"},
    {"ROINROBU", "IDEA BANK S.A."},
    {"BITRROBU", "BANCA ITALO-ROMENA"},
    {"NBORROBP", "BANCA NATIONALA A ROMANIEI"},
    {"BRDEROBU", "BANCA ROMANA DE DEZVOLTARE"},
    {"BRMAROBU", "BANCA ROMANEASCA"},
    {"BTRLRO22", "BANCA TRANSILVANIA"},
    {"CAIXROBX", "CAJA DE AHORROS Y PENS.DE BARCEL"},
    {"CECEROBU", "CEC"},
    {"CITIROBU", "CITI BANK ROMANIA"},
    {"CRCOROBU", "BANCA CENTRALA COOPERATISTA CRED"},
    {"DAROROBU", "CR FIRENZE ROMANIA S.A."},
    {"EGNAROBX", "EGNATIA BANK"},
    {"BSEAROBU", "EMPORIKI BANK"},
    {"DAFBRO22", "BANK LEUMI ROMANIA SA"},
    {"EXIMROBU", "EXIMBANK"},
    {"FNNBROBU", "CREDIT EUROPE BANK ROMANIA SA"},
    {"BACXROBU", "UNICREDIT BANK SA"},
    {"HVBLROBU", "HVB BANCA PENTRU LOCUINTE"},
    {"INGBROBU", "ING BANK ROMANIA"},
    {"BRELROBU", "LIBRA BANK"},
    {"MINDROBU", "ATE BANK ROMANIA SA"},
    {"MIROROBU", "PROCREDIT BANK"},
    {"BLOMROBU", "BLOM BANK FRANCE PARIS SUC.ROM."},
    {"OTPVROBU", "OTP BANK ROMANIA SA"},
    {"PIRBROBU", "FIRST BANK ROMANIA"},
    {"PORLROBU", "PORSHE LEASING ROMANIA"},
    {"RZBRROBU", "RAIFFEISEN BANK"},
    {"RZBLROBU", "RAIFFEISEN BANK PENTRU LOCUINTE"},
    {"CRDZROBU", "MKB ROMEXTERRA BANK"},
    {"WBANRO22", "SAN PAOLO IMI BANK"},
    {"TREZROBU", "TREZORERIA STATULUI ROMAN"},
    {"UGBIROBU", "GARANTIBANK INTL NV"},
    {"VBBUROBU", "VOLKSBANK ROMANIA"},
    {"BCYPROBU", "BANK OF CYPRUS SUCURSALA ROMANIA"},
    {"MILBROBU", "BANCA MILLENNIUM SA"},
};

// The first bank, of BANCI then of the public table, whose BIC begins with
// the n characters of key.
const BankRow* find_bank(const char* key, size_t n) {
  for (const BankRow& b : BANCI)
    if (std::strncmp(b.bic, key, n) == 0) return &b;
  for (size_t i = 0; i < kCsvBankCount; ++i)
    if (std::strncmp(kCsvBanks[i].bic, key, n) == 0) return &kCsvBanks[i];
  return nullptr;
}

void put_bank(char bank[24], const char* prefix, const char* name) {
  char text[80];
  std::snprintf(text, sizeof text, "%s%s%24s", prefix, name, "");
  std::memcpy(bank, text, 24);
}

}  // namespace

int ver_IBAN(const char* iban) { return iban_refusal(iban) ? 1 : 0; }

bool bank_name(const char* iban, char bank[24]) {
  if (std::strncmp(iban + 4, "TREZ", 4) == 0) {
    const BankRow* b = find_bank(iban + 4, 7);
    if (!b) return false;
    put_bank(bank, "Trezoreria ", b->name);
    return true;
  }
  const BankRow* b = find_bank(iban + 4, 4);
  if (!b) return false;
  put_bank(bank, "", b->name);
  return true;
}

bool caut_codp(uint32_t code) {
  if (code < 10000 || code > 999999 || code % 1000 == 0) return false;
  // Below 70000: the capital, whose codes go by street; the data holds
  // none of them, so every code of its range stands.
  if (code < 70000) return true;
  if (std::binary_search(kLocalityPostalCodes, kLocalityPostalCodes + kLocalityPostalCodeCount, code)) return true;
  // A county whose towns go by street: their street codes are not in the
  // data, so a code of the county's prefix stands.
  uint32_t prefix = code / 10000;
  return std::find(kStreetCodedPrefixes, kStreetCodedPrefixes + kStreetCodedPrefixCount, prefix) !=
         kStreetCodedPrefixes + kStreetCodedPrefixCount;
}

const CaenClass* find_caen(const EditorEdition& e, uint16_t code) {
  const CaenClass* end = e.caen->rows + e.caen->count;
  const CaenClass* c = std::lower_bound(e.caen->rows, end, code, [](const CaenClass& a, uint16_t k) { return a.code < k; });
  return c != end && c->code == code ? c : nullptr;
}

uint16_t next_CAEN(uint16_t pozk, int key, size_t count) {
  if (key == 73) return pozk < 12 ? 0 : static_cast<uint16_t>(pozk - 12);
  if (key == 81 && pozk + 12u <= count - 1) return static_cast<uint16_t>(pozk + 12);
  return pozk;
}

std::string fiscal_code_page(const char fiscal_code[13]) {
  double v = 0;
  for (int i = 0; i < 13; ++i)
    if (fiscal_code[i] >= '0' && fiscal_code[i] <= '9') v = 10 * v + (fiscal_code[i] - '0');
  v = std::floor(v + 0.1);
  if (v < 100 || v > 1e10) return "";
  char url[160];
  std::snprintf(url, sizeof url, "https://www.anaf.ro/infocodfiscal.html?pagina=domenii&cod=%.0f", v);
  return url;
}

}  // namespace editor

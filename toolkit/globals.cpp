// The definitions of every mutable global of the toolkit (globals.h).
#include "toolkit/globals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/xml_writer.h"

namespace {

// The build's date and time in the banner's form: dd-Mmm-yyyy, hh:mm:ss.
struct BuildStamp {
  char date[12];
  char time[9];
  BuildStamp() {
    static const char* const kMonths[12] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun",
                                            "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};
    static const char kEnglish[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* built = __DATE__;  // "Mmm dd yyyy"
    int month = static_cast<int>((std::strstr(kEnglish, std::string(built, 3).c_str()) - kEnglish) / 3);
    int day = std::atoi(built + 4);
    std::snprintf(date, sizeof date, "%02d-%s-%.4s", day, kMonths[month], built + 7);
    std::snprintf(time, sizeof time, "%s", __TIME__);
  }
};

const BuildStamp kBuilt;

}  // namespace

// ---- start-up ----
StartupGlobals start;
char adrese[99][kRecordedNameRoom];

// ---- console and field editors ----
// Created and updated when the suite was built; a deliverable may set its own.
BannerTexts banner{"", kBuilt.date, kBuilt.time, kBuilt.date, kBuilt.time};
uint8_t INSERT = 0;
char clip[100];
uint16_t ix, iy;

// ---- shared services ----
char man[4096];
DateRecord d;
uint8_t tz[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
uint8_t* O = nullptr;
uint32_t GOL = 0;
uint8_t _alloc = 0;

// ---- sort and searches ----
const uint8_t* bz1 = nullptr;
const uint8_t* bz2 = nullptr;
uint8_t NEGASIT = 1;
int32_t LOC = 0;
int32_t stanga = 0;
int32_t dreapta = 0;
int32_t mijloc = 0;
uint8_t* qa = nullptr;
uint32_t narta = 0;
uint8_t* pa = nullptr;

// ---- the listing ----
ListingState listing;

// ---- XML ----
XmlWriter xml_out;

/*
 * Answers a request for help on behalf of a whole suite of command-line programs, from one
 * constant table of names and sentences. The calls go in this order: help_asked over argc and
 * argv, then, when it returns true, show_help, which does not return. show_help strips argv[0] to
 * a bare name, looks up the sentence through program_description, prints it with the caller's
 * usage text or the common one, and exits with code 0. Lookup and display share one stripping
 * helper, so a program started through a folder, in another letter case or with an .EXE suffix
 * still finds its row.
 */
#include "toolkit/program_help.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One row of the table that program_description scans from top to bottom. Both pointers lead to
// string literals, so the table is built at compile time, owns no memory, and a sentence taken
// from it stays valid until the program ends. A program without a row still gets its help:
// show_help prints a general phrase in place of the sentence.
struct Help {
  // Written without folder and without .EXE, since that is the form bare_name leaves to compare
  // with. Letter case is free: the row AUDFLAL1 also answers for audflal1. Punctuation counts, and
  // it alone separates some rows: audfcs-2, audfcs_2 and audfcs!2 are three different programs.
  const char* name;
  // The sentence printed after the name and a colon. It reaches printf as an argument, not as the
  // format, so a percent sign in it would print as itself. It carries its own full stop but no
  // line break, which show_help adds.
  const char* does;
};

// The D406 pieces run by the launchers (runr426l ...), one line each; a
// generation's letter: A 2024 - iulie 2025, B august-decembrie 2025, C din
// 2026 (lunar); L august-decembrie 2025, M din 2026 (trimestrial).
constexpr Help kHelp[] = {
    // D406, the monthly chain's pieces
    {"AUDFLAL1", "D406 lunar, generatia A, primul pas: antetul, conturile si soldurile din balanta."},
    {"audflbl1", "D406 lunar, generatia B, primul pas: antetul, conturile si soldurile din balanta."},
    {"audflcl1", "D406 lunar, generatia C, primul pas: antetul, conturile si soldurile din balanta."},
    {"AUDFLAL2", "D406 lunar, generatia A: notele contabile ale lunii (jurnalul) si tabela de taxe."},
    {"audflbl2", "D406 lunar, generatia B: notele contabile ale lunii (jurnalul) si tabela de taxe."},
    {"audflcl2", "D406 lunar, generatia C: notele contabile ale lunii (jurnalul) si tabela de taxe."},
    {"audflal4", "D406 lunar, generatia A: tabela de taxe."},
    {"audflal3", "D406 lunar, generatia A: platile si incasarile lunii (registrele de casa si banca)."},
    {"audflbl3", "D406 lunar, generatia B: platile si incasarile lunii (registrele de casa si banca)."},
    {"audflcl3", "D406 lunar, generatia C: platile si incasarile lunii (registrele de casa si banca)."},
    {"audfcsn", "D406 lunar: datele clientilor (MasterFiles, Customers)."},
    {"audfspn", "D406 lunar: datele furnizorilor (MasterFiles, Suppliers)."},
    {"audfcsn2", "D406 lunar: jurnalul clientilor (nota 915: facturile clientilor in jurnal)."},
    {"audfspn2", "D406 lunar: jurnalul furnizorilor (nota 905: documentele furnizorilor in jurnal)."},
    {"audfcsn0", "D406 lunar: antetul facturilor de vanzare (SalesInvoices)."},
    {"audfcsn1", "D406 lunar: facturile de vanzare."},
    {"audfcsn3", "D406 lunar: vanzarile cu bon fiscal."},
    {"audfspn1", "D406 lunar: facturile de cumparare (PurchaseInvoices)."},
    // D406, the quarterly chain's pieces (luna-2, luna-1, luna curenta: the
    // quarter's first, second and last month)
    {"audfll01", "D406 trimestrial, generatia L, primul pas: antetul, conturile si soldurile din balanta."},
    {"audflm01", "D406 trimestrial, generatia M, primul pas: antetul, conturile si soldurile din balanta."},
    {"audfll02", "D406 trimestrial, generatia L: notele contabile ale trimestrului si tabela de taxe."},
    {"audflm02", "D406 trimestrial, generatia M: notele contabile ale trimestrului si tabela de taxe."},
    {"audfll_2", "D406 trimestrial, generatia L: platile primei luni a trimestrului."},
    {"audfll_1", "D406 trimestrial, generatia L: platile lunii a doua a trimestrului."},
    {"audfll_0", "D406 trimestrial, generatia L: platile ultimei luni a trimestrului."},
    {"audflm_2", "D406 trimestrial, generatia M: platile primei luni a trimestrului."},
    {"audflm_1", "D406 trimestrial, generatia M: platile lunii a doua a trimestrului."},
    {"audflm_0", "D406 trimestrial, generatia M: platile ultimei luni a trimestrului."},
    {"audfll00", "D406 trimestrial, generatia L: totalurile platilor trimestrului."},
    {"audflm00", "D406 trimestrial, generatia M: totalurile platilor trimestrului."},
    {"audfcs01", "D406 trimestrial: datele clientilor (MasterFiles, Customers)."},
    {"audfsp01", "D406 trimestrial: datele furnizorilor (MasterFiles, Suppliers)."},
    {"audfcs-2", "D406 trimestrial: jurnalul clientilor, prima luna a trimestrului."},
    {"audfcs-1", "D406 trimestrial: jurnalul clientilor, luna a doua a trimestrului."},
    {"audfcs-0", "D406 trimestrial: jurnalul clientilor, ultima luna a trimestrului."},
    {"audfsp-2", "D406 trimestrial: jurnalul furnizorilor, prima luna a trimestrului."},
    {"audfsp-1", "D406 trimestrial: jurnalul furnizorilor, luna a doua a trimestrului."},
    {"audfsp-0", "D406 trimestrial: jurnalul furnizorilor, ultima luna a trimestrului."},
    {"audfcs00", "D406 trimestrial: antetul facturilor de vanzare (SalesInvoices)."},
    {"audfcs_2", "D406 trimestrial: facturile de vanzare, prima luna a trimestrului."},
    {"audfcs_1", "D406 trimestrial: facturile de vanzare, luna a doua a trimestrului."},
    {"audfcs_0", "D406 trimestrial: facturile de vanzare, ultima luna a trimestrului."},
    {"audfcs!2", "D406 trimestrial: vanzarile cu bon fiscal, prima luna a trimestrului."},
    {"audfcs!1", "D406 trimestrial: vanzarile cu bon fiscal, luna a doua a trimestrului."},
    {"audfcs!0", "D406 trimestrial: vanzarile cu bon fiscal, ultima luna a trimestrului."},
    {"audfsp00", "D406 trimestrial: antetul facturilor de cumparare (PurchaseInvoices)."},
    {"audfsp_2", "D406 trimestrial: facturile de cumparare, prima luna a trimestrului."},
    {"audfsp_1", "D406 trimestrial: facturile de cumparare, luna a doua a trimestrului."},
    {"audfsp_0", "D406 trimestrial: facturile de cumparare, ultima luna a trimestrului."},
    // D406, the complete files and the fixed assets
    {"audflal", "D406 lunar complet intr-un singur program (solduri si jurnal, fara parteneri), generatia A."},
    {"audflbl", "D406 lunar complet intr-un singur program (solduri si jurnal, fara parteneri), generatia B."},
    {"audflcl", "D406 lunar complet intr-un singur program (solduri si jurnal, fara parteneri), generatia C."},
    {"audflalt", "D406 trimestrial complet, numai cu solduri, 2024 - iulie 2025."},
    {"audflblt", "D406 trimestrial complet, numai cu solduri, august-decembrie 2025."},
    {"audflclt", "D406 trimestrial complet, numai cu solduri, din 2026."},
    {"audffxa0", "D406 anual al mijloacelor fixe (406_12AA_Mijloace_Fixe.xml)."},
    // D406 launchers
    {"runr426l", "Lanseaza lantul D406 lunar din 2026 (generatia C), piesa dupa piesa, si verifica fisierul."},
    {"runr406l", "Lanseaza lantul D406 lunar din august-decembrie 2025 (generatia B) si verifica fisierul."},
    {"runr416l", "Lanseaza lantul D406 lunar din 2024 - iulie 2025 (generatia A) si verifica fisierul."},
    {"runr4162", "Lanseaza lantul D406 trimestrial din 2026 (generatia M), cu luna de sfarsit a trimestrului."},
    {"runr4062", "Lanseaza lantul D406 trimestrial din august-decembrie 2025 (generatia L)."},
    {"runr4061", "Meniul pieselor D406 lunar, pe generatia perioadei."},
    {"runr406t", "Meniul pieselor D406 trimestrial, pe generatia perioadei."},
    {"runr35", "Porneste D406 lunar complet al perioadei (audflal, audflbl, audflcl)."},
    {"runr36", "Porneste D406 trimestrial complet, numai cu solduri (audflalt, audflblt, audflclt)."},
    {"runr38", "Porneste lantul D406 trimestrial al perioadei (runr4062, runr4162)."},
    // edition selectors
    {"runr02", "Porneste editorul datelor declaratiilor (35) al perioadei (identc25, identcz5, identc26)."},
    {"runr08", "Porneste introducerea datelor D394 a perioadei (vde39425, vde39426)."},
    {"runr09", "Porneste situatiile financiare semestriale ale anului (fsrh2025)."},
    {"runr10", "Porneste selectorul situatiilor financiare anuale (fsry2024, fsry2025)."},
    {"runr12", "Porneste conversia unui D394 XML in fisier de schimb a perioadei (vimpwa25)."},
    {"runr15", "Porneste ordinele de plata catre trezorerie ale perioadei (budpay24, budpay25, budpay26)."},
    {"runr21", "Porneste generatorul bazei de tranzactii TVA al perioadei (vtxbva24, vtxbva25, vtxbva26)."},
    {"runr22", "Porneste lista de control D394 a perioadei (vcklwa25, vcklwa26)."},
    {"runr32", "Porneste situatiile financiare trimestriale ale anului (fsrq2025), in luna de sfarsit a trimestrului."},
    {"runr33", "Porneste declaratia 205 a anului (ben20524, ben20525, ben20526)."},
    {"runr34", "Porneste hubul declaratiilor (36) al perioadei (dchubk24, dchubk25, dchubk26)."},
    {"fsrq2025", "Alege situatiile trimestriale dupa marimea entitatii (fssq2025 mica, fsmq2025 micro)."},
    {"fsrh2025", "Alege situatiile semestriale ale entitatii (fssh2025)."},
    {"fsry2024", "Alege situatiile anuale 2024 dupa marimea entitatii (fsgy2024, fssy2024, fsmy2024)."},
    {"fsry2025", "Alege situatiile anuale din 2025 dupa marimea entitatii (fsgy2025, fssy2025, fsmy2025)."},
    // declarations
    {"identc26", "Editorul datelor declaratiilor (35) din 2026: identificarea, decontul de TVA, obligatiile D100."},
    {"identcz5", "Editorul datelor declaratiilor (35) pentru august-decembrie 2025."},
    {"identc25", "Editorul datelor declaratiilor (35) pentru 2024 - iulie 2025."},
    {"dchubk26", "Hubul declaratiilor (36) din 2026: scrie D100 si D300, valideaza, face PDF si semneaza declaratiile."},
    {"dchubk25", "Hubul declaratiilor (36) pentru august-decembrie 2025."},
    {"dchubk24", "Hubul declaratiilor (36) pentru 2024 - iulie 2025."},
    {"notar", "Taxele incasate de notari pe unitati administrative si declaratia B900."},
    {"ben20526", "Beneficiarii de venituri cu impozit retinut si declaratia 205 din 2026."},
    {"ben20525", "Beneficiarii de venituri cu impozit retinut si declaratia 205 a anului 2025."},
    {"ben20524", "Beneficiarii de venituri cu impozit retinut si declaratia 205 a anului 2024."},
    // statements
    {"fsgy2025", "Situatiile financiare anuale ale entitatilor mijlocii si mari, din 2025."},
    {"fsgy2024", "Situatiile financiare anuale ale entitatilor mijlocii si mari, 2024."},
    {"fssy2025", "Situatiile financiare anuale ale entitatilor mici, din 2025."},
    {"fssy2024", "Situatiile financiare anuale ale entitatilor mici, 2024."},
    {"fsmy2025", "Situatiile financiare anuale ale microentitatilor, din 2025."},
    {"fsmy2024", "Situatiile financiare anuale ale microentitatilor, 2024."},
    {"fssq2025", "Raportarea trimestriala a entitatilor mici (S1121), din 2025."},
    {"fsmq2025", "Raportarea trimestriala a microentitatilor (S1120), din 2025."},
    {"fssh2025", "Raportarea semestriala a entitatilor mici (S1027), din 2025."},
    {"fsmh2025", "Raportarea semestriala a microentitatilor (S1050), din 2025."},
    // VAT
    {"vtxbva26", "Baza de tranzactii TVA a lunii din registrele clientilor si furnizorilor, din 2026."},
    {"vtxbva25", "Baza de tranzactii TVA a lunii, august-decembrie 2025."},
    {"vtxbva24", "Baza de tranzactii TVA a lunii, octombrie 2024 - iulie 2025."},
    {"vde39426", "Datele declaratiei 394 din 2026: importul din baza de tranzactii, editarea, pornirea scrierii."},
    {"vde39425", "Datele declaratiei 394 pentru august-decembrie 2025."},
    {"vxm39426", "Scrie declaratia 394 (394_LLAA.XML) din datele importate, din 2026."},
    {"vxm39425", "Scrie declaratia 394 pentru august-decembrie 2025."},
    {"vcklwa26", "Lista de control a declaratiei 394, din 2026."},
    {"vcklwa25", "Lista de control a declaratiei 394, august-decembrie 2025."},
    {"vimpwa25", "Converteste un D394 XML inapoi intr-un fisier de schimb, din august 2025."},
    // treasury and utilities
    {"budpay26", "Ordinele de plata catre trezorerie din 2026: import, editare, ORDINE.TXT, F1129 (BUDPAY.xml)."},
    {"budpay25", "Ordinele de plata catre trezorerie, august-decembrie 2025."},
    {"budpay24", "Ordinele de plata catre trezorerie, 2024 - iulie 2025."},
    {"combiner", "Cumuleaza unitati cu coduri numerice din acelasi folder de date intr-o unitate rezultat."},
    {"eutrader", "Registrul operatorilor intracomunitari ai unitatii (OPERuuuu.BAL)."},
    {"closing3", "Inchiderea lunii pentru marfurile tinute la pret de vanzare cu TVA (378, 4428)."},
    {"divlistx", "Declaratia 205 a unui client, cu lista compilata in program; nu primeste argumente."},
    {"divvarno", "Declaratia 205 a unui client, cu lista compilata in program; nu primeste argumente."},
    // tools
    {"VWR", "Vizualizatorul listarilor (fisiere text in pagina de cod 852)."},
};

// The name without its folder and a final ".EXE".
std::string bare_name(const char* argv0) {
  // A null argv0 becomes empty text, because building a std::string from a null pointer is
  // undefined. The result is then an empty name, which matches no row of the table.
  std::string name = argv0 ? argv0 : "";
  // Both separators are searched, so DOS and Unix paths are cut alike and the last separator of
  // either kind decides. In /opt/suite/RUNR02.EXE it stands at index 10, and erasing 11 characters
  // leaves RUNR02.EXE.
  const size_t slash = name.find_last_of("/\\");
  // A name without a separator is kept whole; a path that ends in one leaves an empty name.
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The folder is already gone here, so the length is that of the file name alone. RUNR02.EXE has
  // 10 characters: the last 4 are compared in any letter case and the name shrinks to 6, RUNR02.
  // The length test must come first, as it keeps size() - 4 from wrapping around on a short name;
  // being strict, it also leaves a name that is just .EXE as it is.
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".EXE") == 0) name.resize(name.size() - 4);
  return name;
}

// The common command line: the parts of the parameter string, the exit codes.
constexpr char kCommonUsage[] =
    "<cuvant> UUUULLAAMMV<director>\\\n"
    "  <cuvant>    un cuvant pe care programul nu il citeste (de ex. C)\n"
    "  UUUU        codul unitatii (4 caractere)\n"
    "  LL          luna, 01-12 (firma trimestriala: ultima luna a trimestrului)\n"
    "  AA          anul, ultimele doua cifre\n"
    "  MM          marginea din stanga a listarilor, doua cifre\n"
    "  V           modul vizualizatorului, o cifra (4: chenare ASCII)\n"
    "  <director>\\ folderul de date al unitatii, terminat cu \\ (C: este DRIVE_C, altfel $HOME)\n"
    "Exemplu: %s C 'DEMO0126001C:\\GLX70\\DEMO\\'\n"
    "Cod de iesire: 0 treaba facuta, 1 refuzat sau oprit (motivul pe ecran),\n"
    "3 tastele date pe intrare s-au terminat, 130 Ctrl+C.\n";

}  // namespace

// A linear scan in which the first matching row wins. The returned pointer belongs to the constant
// table: the caller may keep it and must not free it. A null name is accepted and gives nullptr,
// since bare_name turns it into empty text and no row has an empty name.
const char* program_description(const char* name) {
  // Stripping here lets a caller pass argv[0] as it stands. show_help passes a name already
  // stripped, and one with no folder or suffix left goes through unchanged.
  const std::string bare = bare_name(name);
  // Whole names are compared, not beginnings: audflal, audflal1 and audflalt are separate rows and
  // cannot answer for each other. The order of the rows therefore matters only if two names differ
  // in letter case alone.
  for (const Help& h : kHelp)
    if (strcasecmp(h.name, bare.c_str()) == 0) return h.does;
  // No match is an ordinary result, for example after the executable was renamed. show_help tests
  // for it before printing, because a null pointer given to %s is undefined.
  return nullptr;
}

// Only looks at the arguments and prints nothing, so a program can call it before it touches any
// data. The match is exact and case-sensitive: -H or --help=x does not count as a request.
bool help_asked(int argc, char** argv) {
  // Starts at 1 because argv[0] is the program's name; with argc 0 or 1 the loop does not run.
  // Position is free, so a -h that follows the word and the parameter string still counts. The
  // null test protects strcmp, which must not be given a null pointer.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) return true;
  return false;
}

// The two layouts differ in who supplies the heading: a caller's usage text must bring its own
// heading and line breaks, while nullptr selects the common command line, whose heading is added
// here. A null argv0 is tolerated and prints an empty name with the general phrase.
void show_help(const char* argv0, const char* usage) {
  // The heading, the command line and the example all use this stripped name, so the user sees
  // runr02 rather than a full path.
  const std::string name = bare_name(argv0);
  const char* does = program_description(name.c_str());
  // The name is printed in the letter case it was started with, not in the table's spelling. A
  // tool with no row prints its name followed by "program al suitei."
  std::printf("%s: %s\n", name.c_str(), does ? does : "program al suitei.");
  if (usage) {
    // Passed through %s so that percent signs in the caller's text come out as written.
    std::printf("%s", usage);
  } else {
    // No line break here: kCommonUsage begins with the rest of this same line, the word and the
    // parameter string.
    std::printf("Linia de comanda: %s ", name.c_str());
    // Here the common text is itself the format, and its one %s, in the example line, takes the
    // name. A literal percent sign added to that text has to be doubled, and a second conversion
    // would need another argument.
    std::printf(kCommonUsage, name.c_str());
  }
  // Sends the text out before std::exit runs the atexit handlers and destroys static objects.
  std::fflush(stdout);
  // Keeps the header's [[noreturn]] promise. std::exit does not unwind the stack, so the local
  // objects of the callers are not destroyed: anything they must save or release has to be done
  // before the call.
  std::exit(0);
}

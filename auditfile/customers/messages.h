// Messages of the customer-section programs. The system's own are byte for
// byte; the reports of codes the ledger does not hold are this suite's.
#pragma once

namespace customers::msg {

// An invoice line whose destination the ledger does not hold, a customer
// whose county has no row: reported, never given another record's fields
// (the frame reports a customer the ledger does not hold).
inline constexpr char kUnknownDestination[] = "Doc %lu: destinatia %u lipseste din fisierul destinatiilor";
// A taken line whose destination the ledger does not hold stops the piece
// before the D406 file is touched (destination, document type and number,
// customer): its revenue line would have no account.
inline constexpr char kDestinationMissing[] =
    "\nDestinatia %u lipseste: documentul %u/%lu al clientului %u nu se poate scrie."
    "\nCompletati destinatia si reluati.";
// Before the refusal of an account the audit file's chart lacks.
inline constexpr char kDestinationAccount[] = "Destinatia %u (documentul %u/%lu al clientului %u)";
inline constexpr char kUnknownCounty[] = "Clientul %u: judetul '%.*s' nu e in tabela judetelor";

}  // namespace customers::msg

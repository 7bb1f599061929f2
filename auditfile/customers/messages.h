// Messages of the customer-section programs. The system's own are byte for
// byte; the reports of codes the ledger does not hold are this suite's.
#pragma once

namespace customers::msg {

// An invoice line whose customer, destination or county the ledger does
// not hold: the line is reported and never takes another record's fields.
inline constexpr char kUnknownCustomer[] = "Doc %lu: clientul %u lipseste din fisierul clientilor";
inline constexpr char kUnknownDestination[] = "Doc %lu: destinatia %u lipseste din fisierul destinatiilor";
inline constexpr char kUnknownCounty[] = "Clientul %u: judetul '%.*s' nu e in tabela judetelor";

}  // namespace customers::msg

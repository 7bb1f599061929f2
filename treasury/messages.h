// The payment-order program's messages, byte for byte.
#pragma once

namespace treasury::msg {

inline constexpr const char kCorrupt[] = "\nFisier %s corupt.";
inline constexpr const char kNotReplaced[] = "\nFisier %s neinlocuit.";
inline constexpr const char kNumberInUse[] = "Numar existent.";
// Order numbers are 16 bits in the file.
inline constexpr const char kNumberTooLarge[] = "Numar prea mare (maxim 65535).";
inline constexpr const char kSubtitle[] = "Actualizare ORDINE de plata TREZORERIE";
inline constexpr const char kMenu[] =
    "\nD=Datele societatii      A=Adaugari"
    "\nM=Modificari             S=Stergeri"
    "\nI=Import din declaratii  E=Editare"
    "\nF=Borderou Foi Varsamant O=Borderou Ordine de Plata"
    "\nX=Export in OP FINANTE   T=Terminare program"
    "\nZ=Export FINANTE XML"
    "\nOptiune (D,A,M,S,I,E,B,O,X,Z,T):";
inline constexpr const char kSumTooLarge[] =
    "\nSuma cumulata a unei obligatii trimestriale depaseste 2147483647 lei.";
inline constexpr const char kNotBuilt[] = "Optiune indisponibila in aceasta versiune.";

}  // namespace treasury::msg

#pragma once

#include <QString>
#include <QStringList>

// The report variables handed to every printed report: exactly 101 texts. The firm login
// fills the firm's header fields, the rates, the year and the cost centre; printing code
// replaces single entries for one print.
inline constexpr int PocetPromennychSestav = 101;

namespace PromenneIndex {
inline constexpr int Nazev = 0;
inline constexpr int Ucet = 6;
inline constexpr int Sazba1 = 16;
inline constexpr int Sazba2 = 17;
inline constexpr int Mena = 18;
inline constexpr int Rok = 19;
inline constexpr int Stredisko = 20;
inline constexpr int Sklad = 21;
inline constexpr int Filtry = 22;
inline constexpr int NazevSestavy = 23;
}  // namespace PromenneIndex

extern QStringList Promenne_sestav;

// 101 empty texts.
void VyprazdniPromenneSestav();
// Sets one entry; the list is first filled up to 101 entries when shorter.
void NastavPromennouSestavy(int index, const QString& value);

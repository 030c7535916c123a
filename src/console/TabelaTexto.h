#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace talvora {

// Rows of a grid as text for other programs, their titles first.

// What a spreadsheet takes from the clipboard: one line per row, fields separated by tabs; a tab or line break
// inside a field becomes a blank, as it would split the row.
QString textoTabulado(const QStringList& titulos, const QList<QStringList>& linhas);

// CSV as a spreadsheet set to Brazilian Portuguese opens it by a double-click: UTF-8 with a byte-order mark (or
// Excel reads the accents as Latin-1), fields separated by ";" (the list separator where the comma is the decimal
// mark), lines ended by CR LF; a field holding ";", a double quote, CR or LF is written between double quotes,
// its quotes doubled.
QByteArray csv(const QStringList& titulos, const QList<QStringList>& linhas);

} // namespace talvora

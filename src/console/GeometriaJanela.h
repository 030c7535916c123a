#pragma once

#include "app/Configuracao.h"

#include <QString>

class QWidget;

namespace talvora {

// Where the operator left the main window: its size, and its place where the desktop lets a program place its
// windows (a place off every screen of this run is brought back onto one). Kept as [Janela] Geometria in
// janela.ini, in the folder of the last-connection file: the per-user state the program already keeps there.
class GeometriaJanela {
public:
    explicit GeometriaJanela(const Configuracao& config);

    const QString& arquivo() const { return arquivo_; }
    // Puts the window where it was left; nothing when nothing was kept or the file cannot be read (the window
    // keeps its size), which is told in the returned text (empty when restored or nothing kept).
    QString restaurar(QWidget& janela) const;
    // Keeps the window's size and place; returns why it could not (empty when kept).
    QString guardar(const QWidget& janela) const;

private:
    QString arquivo_;
};

} // namespace talvora

#pragma once

#include "comum/Avisos.h"

#include <QObject>
#include <optional>

class QWidget;

namespace talvora {

// Real modal message boxes: the event loop keeps running while one is open, timers included, as the
// behaviour's boxes did. A box asked for from another thread is shown by the window's thread, and the caller
// waits for the answer.
class AvisosCaixa : public QObject, public Avisos {
    Q_OBJECT
public:
    explicit AvisosCaixa(QObject* parent = nullptr) : QObject(parent) {}

    void mostrar(const QString& texto, Icone icone = Icone::Informacao, const QString& titulo = {}) override;
    bool perguntar(const QString& texto, const QString& titulo, Padrao padrao = Padrao::Sim) override;

private:
    int exibir(const QString& texto, Icone icone, const QString& titulo, std::optional<Padrao> pergunta);
};

} // namespace talvora

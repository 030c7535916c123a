#pragma once

#include "comum/Relogio.h"
#include "db/Conexao.h"

#include <QObject>
#include <QString>

namespace talvora {

// The sending window: the time of day (local clock of this machine) within which messages may go out, from
// the service parameters. The window shows its state as a caption and the configured range as a hint.
class JanelaEnvio : public QObject {
    Q_OBJECT
public:
    JanelaEnvio(Conexao& conexao, const Relogio& relogioLocal, QObject* parent = nullptr);

    // Reloads AutoEnvioHr1, AutoEnvioHr2 and AutoEnvioHrHabilitar. Errors reach the caller and the previous
    // settings stay in force.
    void AutoConfiguracao();
    // Puts settings in force as AutoConfiguracao does with the ones it reads.
    void definir(const QString& hr1, const QString& hr2, bool habilitar);
    // Whether sending is allowed now: always when the window is not enforced or an hour is empty, otherwise
    // when start <= now <= end. Sets the caption. An hour that is no time ("HH:mm" or "HH:mm:ss") throws Erro.
    bool TestarJanela();

    const QString& AutoEnvioHr1() const { return AutoEnvioHr1_; }
    const QString& AutoEnvioHr2() const { return AutoEnvioHr2_; }
    bool AutoEnvioHrHabilitar() const { return AutoEnvioHrHabilitar_; }

    // "Aguardando Status...", then "Dentro do Horário" or "Fora de Horário".
    const QString& estado() const { return estado_; }
    // "Habilitado entre " + start + " e " + end; shown only while the window is enforced.
    const QString& dica() const { return dica_; }
    bool dicaVisivel() const { return AutoEnvioHrHabilitar_; }

Q_SIGNALS:
    void alterada();

private:
    Conexao& conexao_;
    const Relogio& relogio_;
    QString AutoEnvioHr1_;
    QString AutoEnvioHr2_;
    bool AutoEnvioHrHabilitar_ = false;
    QString estado_ = QStringLiteral("Aguardando Status...");
    QString dica_;
};

} // namespace talvora

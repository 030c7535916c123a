#include "queue/MarcacaoPendente.h"

#include "comum/Erro.h"

namespace talvora {

bool MarcacaoPendente::gravar(QString& motivo) {
    try {
        tentativas_.marcarEnviado(ordem_, idMsg_);
        if (tentativas_.marcadoEnviado(ordem_))
            return true;
        motivo = QStringLiteral("a marcação não foi gravada");
    } catch (const Erro& e) {
        motivo = e.mensagem();
    }
    return false;
}

bool MarcacaoPendente::marcar(const QString& ordem, const QString& idMsg) {
    ordem_ = ordem;
    idMsg_ = idMsg;
    QString motivo;
    if (gravar(motivo)) {
        ordem_.clear();
        return true;
    }
    falhas_ = 1;
    espera_.conseguiu();
    espera_.falhou(relogio_.agora());
    registro_.adicionar(QStringLiteral("Erro: registro %1 entregue, mas a marcação de enviado falhou (%2); nenhuma "
                                       "outra mensagem será enviada até gravá-la.")
                            .arg(ordem_, motivo));
    return false;
}

bool MarcacaoPendente::resolver() {
    if (!ativa())
        return true;
    const QDateTime agora = relogio_.agora();
    if (!espera_.podeTentar(agora))
        return false;
    QString motivo;
    if (!gravar(motivo)) {
        ++falhas_;
        espera_.falhou(agora);
        return false;
    }
    registro_.adicionar(QStringLiteral("Marcação de enviado do registro %1 gravada após %2 tentativas; envio retomado.")
                            .arg(ordem_)
                            .arg(falhas_ + 1));
    ordem_.clear();
    espera_.conseguiu();
    return true;
}

} // namespace talvora

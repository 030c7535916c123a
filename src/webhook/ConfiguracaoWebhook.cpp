/*
 * Parses the instance list and checks the [Webhook] settings, throwing Erro with a message that
 * names the faulty setting.
 */
#include "webhook/ConfiguracaoWebhook.h"

#include "comum/Erro.h"

#include <QStringList>

namespace talvora {

QMap<QString, QString> ConfiguracaoWebhook::lerInstancias(const QString& texto) {
    QMap<QString, QString> instancias;
    // Example: "loja=1, filial=4" gives loja->1 and filial->4, and "a=b=c" gives a->"b=c", since
    // only the first '=' splits. A repeated name keeps its last session.
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        const QString nome = parte.left(igual).trimmed();
        const QString sessao = parte.mid(igual + 1).trimmed();
        // A part without '=' (igual is -1) or with an empty side throws; a part of blanks only, as
        // in "loja=1, ,", also throws.
        if (igual < 0 || nome.isEmpty() || sessao.isEmpty())
            throw Erro(QStringLiteral("Configuração inválida: [Webhook] Instancias: '%1' (esperado instância=sessão, "
                                      "como loja=1, filial=4)")
                           .arg(parte.trimmed()));
        instancias.insert(nome, sessao);
    }
    return instancias;
}

void ConfiguracaoWebhook::conferir() const {
    // Without a port the listener is off and nothing else is checked.
    if (!ativo())
        return;
    // The length only: the secret itself never goes into a message.
    if (segredo.size() < kSegredoMinimo)
        throw Erro(QStringLiteral("Configuração inválida: [Webhook] Segredo tem %1 caracteres; com Porta definida são "
                                  "necessários pelo menos %2")
                       .arg(segredo.size())
                       .arg(kSegredoMinimo));
    // Exactly one of the two being set throws; both or neither pass.
    if (certificado.isEmpty() != chavePrivada.isEmpty())
        throw Erro(QStringLiteral("Configuração inválida: [Webhook] Certificado e ChavePrivada vão juntos (HTTPS com "
                                  "os dois; HTTP sem nenhum)"));
}

} // namespace talvora

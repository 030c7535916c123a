#include "queue/EntregaPorCodigo.h"

#include "queue/ConferenciaLinha.h"

namespace talvora {
namespace {

// Codes delivered as text. The schedulers' rows are messages like any text row.
bool entregaTexto(const QString& rotina) {
    return rotina == QLatin1String("Msg1") || rotina == QLatin1String("M7Mov1") || rotina == QLatin1String("M7Mov2");
}

// An answer given in this tick whose code has no delivery of its own goes out as a text answer.
bool respostaSemEntregaPropria(const QString& rotina) {
    return rotina.isEmpty() || rotina == QLatin1String("base64") || rotina == QLatin1String("Scp1");
}

PlanoEntrega semEnvio(const QString& motivo) {
    return {QString(), motivo, {}};
}

// "latitude, longitude" as the lookups give it; false when it is not two numbers.
bool lerCoordenadas(const QString& texto, double& latitude, double& longitude) {
    const QStringList partes = texto.split(QLatin1Char(','));
    if (partes.size() != 2)
        return false;
    bool okLat = false, okLon = false;
    latitude = partes[0].trimmed().toDouble(&okLat);
    longitude = partes[1].trimmed().toDouble(&okLon);
    return okLat && okLon;
}

} // namespace

PlanoEntrega EntregaPorCodigo::planejar(const LinhaFila& linha, const QString& Rotina_Origem, const QString& mensagem,
                                        const QString& Valor, bool respondida) {
    if (entregaTexto(Rotina_Origem) || (respondida && respostaSemEntregaPropria(Rotina_Origem)))
        return {mensagem, {}, [fone = linha.Fone_Contato, mensagem](EntregaMensagens& e) {
                    return e.texto(fone, mensagem);
                }};
    // Rows the ERP queued itself carry the value in Resposta.
    const QString valor = Valor.isEmpty() ? linha.Resposta : Valor;
    if (Rotina_Origem == QLatin1String("Arq1"))
        return arquivo(linha, mensagem, Valor);
    if (Rotina_Origem == QLatin1String("Loc1"))
        return localizacao(linha.Fone_Contato, valor);
    if (Rotina_Origem == QLatin1String("Cont1"))
        return contato(linha.Fone_Contato, valor);
    if (Rotina_Origem == QLatin1String("QN_1") && linha.ID_Relatorio == QLatin1String("0"))
        return fotoProduto(linha, mensagem);
    return semEnvio(QStringLiteral("sem entrega para o código \"%1\"").arg(Rotina_Origem));
}

PlanoEntrega EntregaPorCodigo::arquivo(const LinhaFila& linha, const QString& mensagem, const QString& Valor) {
    // An answered row sends the answer's file with a caption naming the request; the ERP's row its own file
    // with its text.
    const QString legenda =
        Valor.isEmpty() ? mensagem : QStringLiteral("Resp. a solicitação \"") + linha.Mensagem + QLatin1Char('"');
    const QString caminho = Valor.isEmpty() ? linha.Resposta : Valor;
    // A missing, unreadable or empty file is not sent at all: it would arrive as an empty document.
    if (const QString problema = problemaArquivo(caminho); !problema.isEmpty())
        return semEnvio(problema);
    return {legenda, {}, [fone = linha.Fone_Contato, legenda, caminho](EntregaMensagens& e) {
                return e.arquivo(fone, legenda, caminho);
            }};
}

PlanoEntrega EntregaPorCodigo::localizacao(const QString& fone, const QString& valor) {
    QString texto = valor.isEmpty() ? QString() : buscas_.Buscar_Localizacao_Filial(valor);
    if (texto.isEmpty() && !valor.isEmpty())
        texto = buscas_.Buscar_Localizacao_Cliente(valor);
    if (texto.isEmpty())
        return semEnvio(QStringLiteral("localização não encontrada para \"%1\"").arg(valor));
    double latitude = 0, longitude = 0;
    if (!lerCoordenadas(texto, latitude, longitude))
        return semEnvio(QStringLiteral("localização inválida para \"%1\": %2").arg(valor, texto));
    return {texto, {}, [fone, valor, latitude, longitude](EntregaMensagens& e) {
                return e.localizacao(fone, valor, latitude, longitude);
            }};
}

PlanoEntrega EntregaPorCodigo::contato(const QString& fone, const QString& valor) {
    const BuscasErp::ContatoCliente c = valor.isEmpty() ? BuscasErp::ContatoCliente() : buscas_.contatoCliente(valor);
    if (c.Telefone.isEmpty())
        return semEnvio(QStringLiteral("contato não encontrado para \"%1\"").arg(valor));
    return {c.Nome + QStringLiteral(": ") + c.Telefone, {}, [fone, c](EntregaMensagens& e) {
                return e.contato(fone, c.Nome, c.Telefone);
            }};
}

PlanoEntrega EntregaPorCodigo::fotoProduto(const LinhaFila& linha, const QString& mensagem) {
    const std::optional<QStringList> linhas = gerais_.BuscaFotoBase64(linha.Ordem_Registro, linha.Filtro);
    if (!linhas)
        return semEnvio(QStringLiteral("produto sem foto"));
    const QByteArray bytes = QByteArray::fromBase64(linhas->join(QString()).toLatin1());
    const QString nome = bytes.startsWith("\x89PNG") ? QStringLiteral("foto.png") : QStringLiteral("foto.jpg");
    return {mensagem, {}, [fone = linha.Fone_Contato, mensagem, bytes, nome](EntregaMensagens& e) {
                return e.imagem(fone, mensagem, bytes, nome);
            }};
}

} // namespace talvora

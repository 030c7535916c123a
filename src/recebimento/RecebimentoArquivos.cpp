/*
 * Handles a queue row that delivered a file. Gravar_Base64_Receber reads the row's request date,
 * contact and filter together with the receive action's settings, routes the staged file by
 * Indice_Destino to a photo, document or screen writer, and deletes the staging rows once the file
 * is stored. The photo, document and screen writers all share the one connection and the
 * filaBase64_ reader. The other public methods only read a configured reply text, or pass calls
 * through to the staging reader and to tela92_.
 */
#include "recebimento/RecebimentoArquivos.h"

#include "db/DataHora.h"
#include "db/Transacao.h"
#include "erp/TGerais.h"

#include <optional>

namespace talvora {
namespace {

// The destination whose two rows are reported one by one and stand on their own.
constexpr int kDestinoCards = 8;

} // namespace

// The receive action's settings: its branch, the destination index that gravarNoDestino switches
// on, the reply text returned to the caller, and the search field passed to the screen writers.
struct RecebimentoArquivos::Configuracao {
    QString Ordem_Filial;
    int Indice_Destino = 0;
    QString Mensagem;
    QString Campo_Busca;
};

// The queue row's request date, contact and Filtro; Filtro is the code, sequence or number used to
// find the target record.
struct RecebimentoArquivos::LinhaRecebida {
    QDateTime Data_Solicitacao;
    QString Nome_Contato;
    QString Fone_Contato;
    QString Filtro;
};

RecebimentoArquivos::RecebimentoArquivos(Conexao& conexao, Avisos& avisos)
    : conexao_(conexao), filaBase64_(conexao), documento_(conexao), fotos_(conexao, filaBase64_),
      documentos_(conexao, filaBase64_, documento_), telas_(conexao, filaBase64_, documento_, avisos),
      tela92_(conexao) {}

TValoresBase RecebimentoArquivos::Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila) {
    return filaBase64_.Retorna_Dados_Fila_Base64(pOrdem_Fila);
}

// Returns an empty text when the action has no settings row, and an error text when Filtro is not
// numeric. Otherwise it returns the action's Mensagem, whether or not the file was stored.
QString RecebimentoArquivos::Gravar_Base64_Receber(const QString& pOrdem_Fila, const QString& pOrdem_Acao,
                                                   const TValoresBase& pValores) {
    LinhaRecebida linha;
    {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral(" Select Data_Solicitacao, Nome_Contato, Fone_Contato, Filtro "
                                        " From QN_Principal..QN_Whatsapp_Fila Where Ordem = :pOrdem_Fila "),
                         QStringLiteral(" Select Data_Solicitacao, Nome_Contato, Fone_Contato, Filtro "
                                        " From QN_Principal.QN_Whatsapp_Fila Where Ordem = :pOrdem_Fila ")),
            {{QStringLiteral("pOrdem_Fila"), pOrdem_Fila}});
        // When the queue row is missing, linha keeps empty fields, and its empty Filtro goes to
        // the numeric test.
        if (q.next())
            linha = {lerDataHora(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    Configuracao acao;
    {
        QSqlQuery q = conexao_.executar(
            conexao_.sql(QStringLiteral(" Select top 1 Ordem_Filial, Indice_Destino, Mensagem, Campo_Busca "
                                        " From QN_Principal..QN_Whatsapp_Acao_Base64_Receber "
                                        " Where Ordem_Whatsapp_Acao = :pOrdem_Acao "),
                         QStringLiteral(" Select Ordem_Filial, Indice_Destino, Mensagem, Campo_Busca "
                                        " From QN_Principal.QN_Whatsapp_Acao_Base64_Receber "
                                        " Where Ordem_Whatsapp_Acao = :pOrdem_Acao Limit 1 ")),
            {{QStringLiteral("pOrdem_Acao"), pOrdem_Acao}});
        // A missing action ends here, before Filtro is tested.
        if (!q.next())
            return {};
        acao = {q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
    }
    // A Filtro of "12a", for example, returns "Erro: Valor <<12a>> inválido, tente novamente!" and
    // writes nothing.
    if (!TGerais::IsNumeric(linha.Filtro))
        return QStringLiteral("Erro: Valor <<") + linha.Filtro + QStringLiteral(">> inválido, tente novamente!");

    // A file stored without its staging row deleted would be stored again when the row is retried.
    std::optional<Transacao> transacao;
    // Destination 8 runs without an enclosing transaction; every other destination stores the file
    // and deletes its staging rows inside one.
    if (acao.Indice_Destino != kDestinoCards)
        transacao.emplace(conexao_);
    // The staging rows are deleted only when the writer reports the file stored, so a false result
    // leaves them in place for the row to be tried again.
    if (gravarNoDestino(acao.Indice_Destino, acao, linha, pOrdem_Fila, pValores))
        filaBase64_.Apagar_Base64_Fila(pOrdem_Fila);
    // An exception thrown by a writer skips confirmar and leaves this method.
    if (transacao)
        transacao->confirmar();
    return acao.Mensagem;
}

// Maps each destination index to its writer: 0 to 2 are photos, 3 to 6 documents, 7 and 8 screens.
// An unknown index returns false, so the staging rows are kept.
bool RecebimentoArquivos::gravarNoDestino(int destino, const Configuracao& acao, const LinhaRecebida& linha,
                                          const QString& pOrdem_Fila, const TValoresBase& pValores) {
    const QString& filtro = linha.Filtro;
    switch (destino) {
    case 0:
        return fotos_.Gravar_Produto_Foto_Principal(filtro, pOrdem_Fila);
    case 1:
        return fotos_.Gravar_Cliente_Foto(filtro, pOrdem_Fila);
    case 2:
        return fotos_.Gravar_Funcionario_Foto(filtro, pOrdem_Fila);
    case 3:
        return documentos_.Gravar_Produto_Documento(filtro, pOrdem_Fila, pValores);
    case 4:
        return documentos_.Gravar_Cliente_Documento(filtro, pOrdem_Fila, pValores);
    case 5:
        return documentos_.Gravar_Movimento_Documento(filtro, pOrdem_Fila, acao.Ordem_Filial, pValores);
    case 6:
        return documentos_.Gravar_OS_Documento(filtro, pOrdem_Fila, acao.Ordem_Filial, pValores);
    case 7:
        // Destination 7 also takes the action's branch, which the cards destination below does
        // not.
        return telas_.Gravar_Tela_90_Canhoto(acao.Campo_Busca, linha.Data_Solicitacao, filtro, linha.Nome_Contato,
                                             linha.Fone_Contato, pOrdem_Fila, acao.Ordem_Filial, pValores);
    case kDestinoCards:
        return telas_.Gravar_Imagem_Fixa_Tela_132_Cards(acao.Campo_Busca, linha.Data_Solicitacao, filtro,
                                                        linha.Nome_Contato, linha.Fone_Contato, pOrdem_Fila, pValores);
    default:
        return false;
    }
}

// The queue row is not used here: the reply depends only on the action, taken from the first row
// returned, and is empty when there is none.
QString RecebimentoArquivos::Retorna_Resposta_Base64_Enviar(const QString& /*pOrdem_Fila*/,
                                                            const QString& pOrdem_Acao) {
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select top 1 Mensagem From QN_Principal..QN_Whatsapp_Acao_Base64_Enviar "
                                    " Where Ordem_Whatsapp_Acao = :pOrdem_Acao "),
                     QStringLiteral(" Select Mensagem From QN_Principal.QN_Whatsapp_Acao_Base64_Enviar "
                                    " Where Ordem_Whatsapp_Acao = :pOrdem_Acao Limit 1 ")),
        {{QStringLiteral("pOrdem_Acao"), pOrdem_Acao}});
    return q.next() ? q.value(0).toString() : QString();
}

QString RecebimentoArquivos::Retorna_Resposta_Tela92(const QString& pOrdem_Fila, const QString& pOrdem_Whatsapp_Acao,
                                                     const QString& Ordem_Registro_Pendente,
                                                     const QString& Ordem_Fila_Pendente) {
    return tela92_.Retorna_Resposta_Tela92(pOrdem_Fila, pOrdem_Whatsapp_Acao, Ordem_Registro_Pendente,
                                           Ordem_Fila_Pendente);
}

} // namespace talvora

/*
 * Implements each file-and-screen operation by throwing Erro naming the action types that need it,
 * so a row of such a type fails visibly instead of doing nothing.
 */
#include "interpreter/OperacoesArquivoTelaIndisponiveis.h"

#include "comum/Erro.h"

namespace talvora {
namespace {

// Being noreturn lets each override end without a return statement; the message names the type
// codes passed in.
[[noreturn]] void indisponivel(const char* tipos) {
    throw Erro(QStringLiteral("ações do tipo %1 não estão disponíveis nesta versão").arg(QLatin1String(tipos)));
}

} // namespace

TValoresBase OperacoesArquivoTelaIndisponiveis::Retorna_Dados_Fila_Base64(const QString&) {
    indisponivel("R_B/E_B");
}

QString OperacoesArquivoTelaIndisponiveis::Gravar_Base64_Receber(const QString&, const QString&, const TValoresBase&) {
    indisponivel("R_B");
}

QString OperacoesArquivoTelaIndisponiveis::Retorna_Resposta_Base64_Enviar(const QString&, const QString&) {
    indisponivel("E_B");
}

QString OperacoesArquivoTelaIndisponiveis::Retorna_Resposta_Tela92(const QString&, const QString&, const QString&,
                                                                   const QString&) {
    indisponivel("T92");
}

} // namespace talvora

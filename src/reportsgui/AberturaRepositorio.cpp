#include "reportsgui/AberturaRepositorio.h"

#include "comum/Erro.h"
#include "reports/PreparacaoRepositorio.h"

#include <QApplication>

namespace talvora {
namespace {

// The explorer a former Ctrl+R opened and the operator has not closed (closing deletes it).
ExploradorRelatorios* exploradorAberto(QWidget* pai) {
    if (pai)
        return pai->findChild<ExploradorRelatorios*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* explorador = qobject_cast<ExploradorRelatorios*>(janela))
            return explorador;
    return nullptr;
}

} // namespace

ExploradorRelatorios* abrirRepositorioRelatorios(QWidget* pai, Conexao& conexao, Perguntas& perguntas,
                                                 RegistroAtividade& registro,
                                                 const std::function<void(const QString& erro)>& gravarLog,
                                                 const std::function<void()>& mostrarPrincipal) {
    try {
        prepararRepositorioRelatorios(conexao);
        // One explorer: a second Ctrl+R brings the open one to the front, reloaded, with its folder kept.
        ExploradorRelatorios* aberto = exploradorAberto(pai);
        auto* explorador = aberto ? aberto : new ExploradorRelatorios(conexao, perguntas, pai);
        explorador->setAttribute(Qt::WA_DeleteOnClose);
        QString erro;
        if (explorador->executar(erro))
            return explorador;
        delete explorador;
        registro.adicionar(erro);
        mostrarPrincipal();
    } catch (const Erro& e) {
        gravarLog(QStringLiteral("Erro na procedure 'FormKeyDown'") + e.mensagem());
        registro.erro(e.mensagem());
    }
    return nullptr;
}

} // namespace talvora

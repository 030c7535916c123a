#include "reportsgui/AberturaRepositorio.h"

#include "comum/Erro.h"
#include "reports/PreparacaoRepositorio.h"

namespace talvora {

ExploradorRelatorios* abrirRepositorioRelatorios(QWidget* pai, Conexao& conexao, Perguntas& perguntas,
                                                 RegistroAtividade& registro,
                                                 const std::function<void(const QString& erro)>& gravarLog,
                                                 const std::function<void()>& mostrarPrincipal) {
    try {
        prepararRepositorioRelatorios(conexao);
        auto* explorador = new ExploradorRelatorios(conexao, perguntas, pai);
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

#pragma once

#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"
#include "comum/Relogio.h"
#include "erp/ListaContatos.h"
#include "queue/ErroFila.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvora {

class ServicoTalvora;
class Conexao;

// The operator's actions on the running service, apart from the window that offers them: start with the
// system, emptying the queue, retrying failed rows, the contact list, the report repository and the test
// panel's sends. Each logs its failures as its handler in the window always did.
class OperacoesConsole {
public:
    OperacoesConsole(ServicoTalvora& servico, Conexao& conexao, RegistroAtividade& registro, Avisos& avisos,
                     const Relogio& relogio)
        : servico_(servico), conexao_(conexao), registro_(registro), avisos_(avisos), relogio_(relogio) {}

    // "Colocar" / "Tirar": registers or removes the start with the system and says so ("Valor Gravado!",
    // "Valor Excluido!"); a failure is logged, with no box.
    void Colocar(const QString& programa);
    void Tirar();

    // "Apagar Toda Fila": after the operator confirms, every row of the queue goes. Errors reach the caller.
    // Returns whether the queue was emptied.
    bool ApagarTodaFila();

    // "Tentar reenvio": the rows `ordens` become due again (with their attempts counted afresh), then the error
    // list is read again. nullopt when it failed (logged with " erro ao enviar: "); no row is also a failure.
    std::optional<PaginaErros> TentarReenvio(const QStringList& ordens);
    // The error list's page after row `ordem`, as the grid is scrolled; a failure is logged and ends the list
    // where it is (empty).
    QList<ErroFila> maisErros(const QString& ordem);

    // "Listar Contatos". Errors reach the caller.
    QList<Contato> ListarContatos();

    // Ctrl+R: opens the report explorer through the repository the application wired. Returns the explorer's
    // failure text (empty when it opened, or when an error was logged instead).
    QString AbrirRelatorios();

    // "Teste": sends the test message through the configured gateway. Returns the text for the return memo, or
    // nullopt to leave it as it is (nothing to send, the ticket system, or no gateway). May run off the window's
    // thread.
    std::optional<QString> Teste(const QString& fone, const QString& mensagem, const QString& arquivo);
    // "Existe Whats": the compact JSON of the number check, or the client's error text when there is no array;
    // nullopt when the number is blank. May run off the window's thread.
    std::optional<QString> ExisteWhats(const QString& fone);

private:
    void falhaInicioAutomatico(const QString& procedimento, const QString& mensagem);

    ServicoTalvora& servico_;
    Conexao& conexao_;
    RegistroAtividade& registro_;
    Avisos& avisos_;
    const Relogio& relogio_;
};

} // namespace talvora

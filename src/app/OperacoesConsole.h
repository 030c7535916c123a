#pragma once

#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"
#include "comum/Relogio.h"
#include "erp/ListaContatos.h"
#include "queue/ErroFila.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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
    // "Valor Excluido!"); a failure is logged, with no box. The program is started with the settings file
    // `configuracao`.
    void Colocar(const QString& programa, const QString& configuracao);
    void Tirar();

    // "Apagar Toda Fila": the question names how many rows go (sent ones included) and defaults to No; after
    // the operator confirms, every row of the queue goes and an activity line says how many. Errors reach the
    // caller. Returns whether the queue was emptied.
    bool ApagarTodaFila();

    // Told after each batch of a mass action: rows done so far, of `total`.
    using Progresso = std::function<void(qsizetype feitas, qsizetype total)>;
    // Rows changed by one statement: small enough that the window's frame stays short between batches.
    static constexpr qsizetype kLote = 250;

    // "Tentar reenvio": the rows `ordens` become due again (with their attempts counted afresh) in batches, then
    // the error list is read again; an activity line says how many went back. nullopt when it failed (logged
    // with " erro ao enviar: "); no row is also a failure.
    std::optional<PaginaErros> TentarReenvio(const QStringList& ordens, const Progresso& progresso = {});
    // "Descartar": the failed rows `ordens` leave the error list and are never sent; the row and its Erro stay
    // in the queue. The question defaults to No. nullopt when not confirmed or failed (logged).
    std::optional<PaginaErros> Descartar(const QStringList& ordens);
    // The error list's page after row `ordem`, as the grid is scrolled; a failure is logged and ends the list
    // where it is (empty).
    QList<ErroFila> maisErros(const QString& ordem);

    // "Listar Contatos". Errors reach the caller.
    QList<Contato> ListarContatos();

    // Ctrl+R: opens the report explorer through the repository the application wired. Returns the explorer's
    // failure text (empty when it opened, or when an error was logged instead).
    QString AbrirRelatorios();

    // "Teste": sends the test message through the configured gateway. Returns the text for the return memo: why
    // nothing was sent (no number, a number the queue would refuse, no message, a file that cannot be sent), the
    // message id, or the gateway's failure in words; nullopt to leave it as it is (the ticket system, or no
    // gateway). May run off the window's thread.
    std::optional<QString> Teste(const QString& fone, const QString& mensagem, const QString& arquivo);
    // "Existe Whats": the number check in words ("Erro número sem WhatsApp: <número>" for a number without it),
    // or why it could not be asked. May run off the window's thread.
    std::optional<QString> ExisteWhats(const QString& fone);

private:
    // Runs `sqlServer`/`sqlite`, each ending in "Ordem In ", over `ordens` in batches; throws Erro for an ordem
    // that is not a number, before any row changes.
    void emLotes(const QStringList& ordens, const QString& sqlServer, const QString& sqlite,
                 const Progresso& progresso);
    void falhaInicioAutomatico(const QString& procedimento, const QString& mensagem);

    ServicoTalvora& servico_;
    Conexao& conexao_;
    RegistroAtividade& registro_;
    Avisos& avisos_;
    const Relogio& relogio_;
};

} // namespace talvora

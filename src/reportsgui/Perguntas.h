#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace talvora {

// The questions the report windows ask the operator. The windows use real dialogs; tests answer them.
class Perguntas {
public:
    virtual ~Perguntas() = default;
    // A name (empty optional: cancelled).
    virtual std::optional<QString> texto(QWidget* pai, const QString& titulo, const QString& rotulo,
                                         const QString& inicial) = 0;
    // One of `opcoes` (its index), e.g. the destination folder of a move.
    virtual std::optional<int> escolha(QWidget* pai, const QString& titulo, const QStringList& opcoes) = 0;
    virtual std::optional<QString> arquivoAbrir(QWidget* pai, const QString& titulo, const QString& filtro) = 0;
    virtual std::optional<QString> arquivoSalvar(QWidget* pai, const QString& titulo, const QString& sugerido,
                                                 const QString& filtro) = 0;
    virtual bool confirmar(QWidget* pai, const QString& texto) = 0;
    // "Salvar as alterações?": true to save, false to discard them, empty to stay.
    virtual std::optional<bool> salvarAlteracoes(QWidget* pai, const QString& nome) = 0;
    virtual void avisar(QWidget* pai, const QString& texto) = 0;
};

// The real dialogs.
class PerguntasDialogos : public Perguntas {
public:
    std::optional<QString> texto(QWidget* pai, const QString& titulo, const QString& rotulo,
                                 const QString& inicial) override;
    std::optional<int> escolha(QWidget* pai, const QString& titulo, const QStringList& opcoes) override;
    std::optional<QString> arquivoAbrir(QWidget* pai, const QString& titulo, const QString& filtro) override;
    std::optional<QString> arquivoSalvar(QWidget* pai, const QString& titulo, const QString& sugerido,
                                         const QString& filtro) override;
    bool confirmar(QWidget* pai, const QString& texto) override;
    std::optional<bool> salvarAlteracoes(QWidget* pai, const QString& nome) override;
    void avisar(QWidget* pai, const QString& texto) override;
};

} // namespace talvora

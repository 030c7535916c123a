#pragma once

#include "comum/Avisos.h"
#include "comum/RegistroAtividade.h"
#include "comum/Relogio.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvora::teste {

// A clock the test sets; starts at a fixed weekday noon.
class RelogioFixo : public Relogio {
public:
    QDateTime agora() const override { return agora_; }
    void definir(const QDateTime& t) { agora_ = t; }
    void avancar(qint64 ms) { agora_ = agora_.addMSecs(ms); }

private:
    QDateTime agora_{QDate(2026, 12, 14), QTime(12, 0, 0)};
};

// Records every message box and answers questions with a preset value.
class AvisosGravados : public Avisos {
public:
    void mostrar(const QString& texto, Icone icone, const QString& titulo) override {
        textos << texto;
        icones.push_back(icone);
        titulos << titulo;
    }
    bool perguntar(const QString& texto, const QString& titulo, Padrao padrao = Padrao::Sim) override {
        mostrar(texto, Icone::Pergunta, titulo);
        padroes.push_back(padrao);
        return resposta;
    }
    QStringList textos;
    std::vector<Icone> icones;
    std::vector<Padrao> padroes; // of the questions
    QStringList titulos;
    bool resposta = true;
};

// Writes `conteudo` into a new file of the temporary folder and returns its path.
inline QString gravarArquivo(const QTemporaryDir& pasta, const QString& nome, const QByteArray& conteudo) {
    const QString caminho = pasta.filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
    return caminho;
}

// Collects the activity lines the code under test adds.
class ColetorAtividade {
public:
    explicit ColetorAtividade(RegistroAtividade& registro) {
        QObject::connect(&registro, &RegistroAtividade::linhaAdicionada, &registro,
                         [this](const QString& l) { linhas << l; });
    }
    QStringList linhas;
};

} // namespace talvora::teste

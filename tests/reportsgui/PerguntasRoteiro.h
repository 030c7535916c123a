/*
 * Implements Perguntas from answer queues that a test fills in advance. Each text, choice, file or
 * save-changes question pops the front answer of its queue. confirmar always returns the fixed
 * confirmacao flag, and avisar only records its text. When a queue is empty, the running test is
 * marked failed and the answer is nullopt, so a test must queue one answer for each question it
 * expects, in call order.
 */
#pragma once

#include "reportsgui/Perguntas.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace talvora::teste {

// Answers the windows' questions from a script and records the warnings they show.
struct PerguntasRoteiro : Perguntas {
    // arquivoAbrir and arquivoSalvar both draw from the single arquivos queue, so their answers
    // are consumed in the order the two dialogs are called. A queued nullopt is returned as it is.
    std::deque<std::optional<QString>> textos, arquivos;
    std::deque<std::optional<int>> escolhas;
    QStringList opcoesVistas; // the choices of the last escolha
    // Returned by every confirmar call. It is a fixed value, not a queue.
    bool confirmacao = true;
    QStringList avisos;

    std::optional<QString> texto(QWidget*, const QString&, const QString&, const QString&) override {
        return proximo(textos);
    }
    std::optional<int> escolha(QWidget*, const QString&, const QStringList& opcoes) override {
        opcoesVistas = opcoes;
        return proximo(escolhas);
    }
    std::optional<QString> arquivoAbrir(QWidget*, const QString&, const QString&) override { return proximo(arquivos); }
    std::optional<QString> arquivoSalvar(QWidget*, const QString&, const QString&, const QString&) override {
        return proximo(arquivos);
    }
    // salvarAlteracoes takes its answers from here: true, false or nullopt, one per call.
    std::deque<std::optional<bool>> salvamentos;
    QStringList confirmacoesVistas; // the texts confirmar was asked

    bool confirmar(QWidget*, const QString& texto) override {
        confirmacoesVistas << texto;
        return confirmacao;
    }
    std::optional<bool> salvarAlteracoes(QWidget*, const QString&) override { return proximo(salvamentos); }
    void avisar(QWidget*, const QString& texto) override { avisos << texto; }

private:
    template <typename T> static std::optional<T> proximo(std::deque<std::optional<T>>& fila) {
        if (fila.empty()) {
            // ADD_FAILURE marks the test failed but lets it continue, so the window under test
            // still receives an answer.
            ADD_FAILURE() << "an unexpected question";
            return std::nullopt;
        }
        auto v = fila.front();
        fila.pop_front();
        return v;
    }
};

} // namespace talvora::teste

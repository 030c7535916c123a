/*
 * Tests AvisosCaixa, which shows questions and notices as modal message boxes and returns the
 * button pressed, also when called from another thread. Resposta schedules a timer that waits for
 * the box to open, records its text, title, icon and buttons, and clicks the chosen one, so the
 * blocking call returns inside the test.
 */
#include "console/AvisosCaixa.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Answers the next modal box with `botao` once it shows, noting its text, title and icon.
struct Resposta {
    QString texto, titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QAbstractButton* padrao = nullptr;
    QAbstractButton* sim = nullptr;
    QAbstractButton* nao = nullptr;
    // The timer runs in the GUI thread with qApp as context and retries every 20 ms until a modal
    // message box is active. The lambda captures this, so the Resposta must outlive the box it
    // answers.
    void agendar(QMessageBox::StandardButton botao) {
        QTimer::singleShot(20, qApp, [this, botao] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa) {
                agendar(botao); // not shown yet
                return;
            }
            texto = caixa->text();
            titulo = caixa->windowTitle();
            icone = caixa->icon();
            padrao = caixa->defaultButton();
            sim = caixa->button(QMessageBox::Yes);
            nao = caixa->button(QMessageBox::No);
            caixa->button(botao)->click();
        });
    }
};

// perguntar returns true for Yes and false for No. Its default button is Yes unless Padrao::Nao is
// passed. mostrar shows an information box closed with Ok.
TEST(AvisosCaixaTest, BoxesAreModalAndAnswerWithTheButtonClicked) {
    AvisosCaixa avisos;
    Resposta r;
    r.agendar(QMessageBox::Yes);
    EXPECT_TRUE(avisos.perguntar(QStringLiteral("Confirmar a exclusão?"), QStringLiteral("Atenção!")));
    EXPECT_EQ(r.texto, QStringLiteral("Confirmar a exclusão?"));
    EXPECT_EQ(r.titulo, QStringLiteral("Atenção!"));
    EXPECT_EQ(r.icone, QMessageBox::Question);
    EXPECT_EQ(r.padrao, r.sim);
    // A destructive question: Enter answers No.
    r.agendar(QMessageBox::Yes);
    EXPECT_TRUE(avisos.perguntar(QStringLiteral("Apagar?"), QStringLiteral("Atenção!"), Avisos::Padrao::Nao));
    ASSERT_NE(r.nao, nullptr);
    EXPECT_EQ(r.padrao, r.nao);
    r.agendar(QMessageBox::No);
    EXPECT_FALSE(avisos.perguntar(QStringLiteral("Confirmar fechamento do Módulo?"), QStringLiteral("Atenção!")));
    r.agendar(QMessageBox::Ok);
    avisos.mostrar(QStringLiteral("Valor Gravado!"));
    EXPECT_EQ(r.texto, QStringLiteral("Valor Gravado!"));
    EXPECT_EQ(r.icone, QMessageBox::Information);
}

// A question asked from a worker thread is shown by the GUI thread while the worker blocks. The
// main thread therefore keeps processing events, in 10 ms slices, until the worker has finished.
TEST(AvisosCaixaTest, ABoxAskedForOffTheWindowsThreadIsShownByItAndTheCallerWaits) {
    AvisosCaixa avisos;
    Resposta r;
    r.agendar(QMessageBox::Yes);
    bool resposta = false;
    QThread* t =
        QThread::create([&] { resposta = avisos.perguntar(QStringLiteral("De outra thread?"), QStringLiteral("T")); });
    t->start();
    while (!t->isFinished())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // wait after isFinished makes sure the thread has fully stopped before the QThread object is
    // deleted.
    t->wait();
    delete t;
    EXPECT_TRUE(resposta);
    EXPECT_EQ(r.texto, QStringLiteral("De outra thread?"));
}

} // namespace

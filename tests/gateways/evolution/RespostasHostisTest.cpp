/*
 * Tests that answers nested 200,000 arrays deep fail each reading operation as malformed JSON
 * would, after a single request and without emitting any result signal. It also checks that a
 * background group query ending this way delivers nothing, and that the next query on the same
 * client delivers its groups normally.
 */
#include "ApiFonivoTeste.h"
#include "RespostasEvolution.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace talvora;
using teste::ApiFonivoTeste;
using teste::ServidorFalso;

namespace {

// 200,000 nested arrays (400 KB): a reader that recursed once per level would overflow its thread's 8 MB stack
// in an optimised build too (70,000 levels are enough under the sanitizers).
const QByteArray kProfundo = QByteArray(200000, '[') + QByteArray(200000, ']');

// Each case puts the deep value where a member value is expected; the number check reports through
// its error text while the others throw Erro, and the instance list reports the deep value as
// null.
TEST(RespostasHostis, ADeeplyNestedAnswerFailsLikeMalformedJson) {
    const struct Caso {
        const char* nome;
        QByteArray corpo;
        std::function<void(ApiFonivoTeste&)> verificar;
    } casos[] = {
        {"number check", R"([{"exists":true,"jid":)" + kProfundo + "}]",
         [](ApiFonivoTeste& api) {
             QString erro;
             EXPECT_FALSE(api.ExistWhats(QStringLiteral("82991234567"), erro));
             EXPECT_EQ(erro, QStringLiteral("Resposta inválida do servidor."));
         }},
        {"instance list", R"([{"instanceName":)" + kProfundo + "}]",
         [](ApiFonivoTeste& api) {
             try {
                 api.obterInstancias();
                 ADD_FAILURE() << "no error";
             } catch (const Erro& e) {
                 EXPECT_EQ(e.mensagem(), QStringLiteral("Resposta JSON inesperada: esperado um array, recebido null"));
             }
         }},
        {"contact list", R"([{"remoteJid":)" + kProfundo + "}]",
         [](ApiFonivoTeste& api) { EXPECT_THROW(api.ObterContatos(), Erro); }},
        {"message status", R"([{"status":)" + kProfundo + "}]",
         [](ApiFonivoTeste& api) {
             EXPECT_THROW(api.StatusDaMensagem(QStringLiteral("3EB0"), QStringLiteral("82991234567")), Erro);
         }},
    };
    // A fresh server and client per case, with the case name added to any failure; the two signal
    // counters must stay at zero.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorFalso s;
        s.enfileirar({200, c.corpo});
        ApiFonivoTeste api(s, TVersionOption::V2);
        int eventos = 0;
        QObject::connect(&api, &TApiFonivo::OnObterInstancias, &api, [&] { ++eventos; });
        QObject::connect(&api, &TApiFonivo::OnObterContatos, &api, [&] { ++eventos; });
        c.verificar(api);
        EXPECT_EQ(s.recebidas().size(), 1);
        EXPECT_EQ(eventos, 0);
    }
}

// The signal is connected directly, so the lambda runs on whichever thread emits it, hence the
// mutex around the delivered lists.
TEST(RespostasHostis, ADeeplyNestedGroupListEndsTheBackgroundQueryWithoutAnEvent) {
    ServidorFalso s;
    s.enfileirar({200, R"([{"id":"120363025@g.us","subject":)" + kProfundo + "}]"});
    s.enfileirar({200, R"([{"id":"120363025@g.us","subject":"Clientes"}])"});
    ApiFonivoTeste api(s, TVersionOption::V2);
    std::mutex mutex;
    QList<TGrupos> entregues;
    QObject::connect(
        &api, &TApiFonivo::OnObterGrupos, &api,
        [&](TApiFonivo*, const TGrupos& g) {
            std::lock_guard trava(mutex);
            entregues.append(g);
        },
        Qt::DirectConnection);
    const auto quantos = [&] {
        std::lock_guard trava(mutex);
        return entregues.size();
    };
    api.ObterGrupos();
    ASSERT_TRUE(s.aguardar(1));
    // qWaitFor returns false when the condition stays false for the whole 500 ms, meaning the
    // failed query delivered nothing.
    EXPECT_FALSE(QTest::qWaitFor([&] { return quantos() > 0; }, 500));
    // The process and the component carry on: the next answer is delivered.
    api.ObterGrupos();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quantos() > 0; }, 5000));
    std::lock_guard trava(mutex);
    // Only the second answer was delivered, once, with its single group.
    ASSERT_EQ(entregues.size(), 1);
    ASSERT_EQ(entregues[0].size(), 1);
    EXPECT_EQ(entregues[0][0].Subject, QStringLiteral("Clientes"));
}

} // namespace

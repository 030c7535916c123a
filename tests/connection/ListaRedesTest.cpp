/*
 * Tests the network-list reader and its helpers. GetValidTextFromTo pulls one element from a
 * single line, and interpretar builds records from a whole text. The shift scrambler
 * EmbaralhadorSenha is checked in both directions. ler is checked for a missing file, a file that
 * is not UTF-8 and a large file. TGetAliasSQL::GetConnectionString is checked for alias lookup.
 * Each test walks a table of cases and tags every mismatch with the case's name or index.
 * interpretar and ler take an optional scrambler; without one, scrambled passwords come back as
 * read and are flagged.
 */
#include "connection/ListaRedes.h"
#include "comum/Erro.h"
#include "connection/TGetAliasSQL.h"
#include "support/Apoio.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvora;

namespace {

// Every scrambled output starts with this marker, so the expected scrambled texts below are
// written without it and it is prepended at comparison.
const QString kC = QString(QChar(0x00E7)); // the scrambled-password marker

// Builds one complete record: one element per line, then a closing CONEXAO line. Records can be
// chained by concatenation. The arguments are placed in order by arg, with no escaping, so a value
// holding markup goes in as it is.
QString linhaRede(const QString& tipo, const QString& servidor, const QString& usuario, const QString& senha,
                  const QString& descricao) {
    return QStringLiteral("<CONEXAO>\n<Tipo>%1</Tipo>\n<Servidor>%2</Servidor>\n<Usuario>%3</Usuario>\n"
                          "<Senha>%4</Senha>\n<Descricao>%5</Descricao>\n</CONEXAO>\n")
        .arg(tipo, servidor, usuario, senha, descricao);
}

} // namespace

// GetValidTextFromTo looks at one line only. It takes the text between the opening tag and the
// first closing tag after it, trims blanks and control characters at both ends, and removes tab,
// CR, LF and NUL inside. It returns an empty string when the closing tag is missing or only comes
// before the opening one. Tags match case by case, and entities stay as written.
TEST(ListaRedesTest, ElementExtractionFollowsTheListRules) {
    struct Caso {
        const char* nome;
        QString linha;
        QString esperado;
    } casos[] = {
        {"plain", QStringLiteral("<Senha>abc</Senha>"), QStringLiteral("abc")},
        {"blanks and controls trimmed, inner ones kept", QStringLiteral("  <Senha> \t a b\x01 </Senha>"),
         QStringLiteral("a b")},
        {"tab, CR, LF and NUL removed inside",
         QStringLiteral("<Senha>a\tb\rc") + QChar(0) + QStringLiteral("d</Senha>"), QStringLiteral("abcd")},
        {"first pair of a line only", QStringLiteral("<Senha>um</Senha><Senha>dois</Senha>"), QStringLiteral("um")},
        {"closing tag before opening tag", QStringLiteral("</Senha>x<Senha>"), QString()},
        {"opening tag only (split over two lines)", QStringLiteral("<Senha>abc"), QString()},
        {"tag names are case-sensitive", QStringLiteral("<senha>abc</senha>"), QString()},
        {"no entity decoding", QStringLiteral("<Senha>a&amp;b</Senha>"), QStringLiteral("a&amp;b")},
        {"empty element", QStringLiteral("<Senha></Senha>"), QString()},
    };
    // EXPECT rather than ASSERT lets every row run even after an earlier one fails, each reported
    // under its name.
    for (const Caso& c : casos)
        EXPECT_EQ(ListaRedes::GetValidTextFromTo(c.linha, QStringLiteral("<Senha>"), QStringLiteral("</Senha>")),
                  c.esperado)
            << c.nome;
}

// interpretar reads a text line by line. Element lines update the current values, and a line whose
// trimmed text is the closing tag emits a record. Values not given again keep those of the
// previous record. With a scrambler, a scrambled password is unscrambled and the plain result
// carries over. Without one, it stays as read and senhaEmbaralhada is set.
TEST(ListaRedesTest, RecordsEndAtTheClosingLineAndValuesCarryOver) {
    // The same shift 3 scrambles the fixture and is handed to the reader, so the cases check a
    // full round trip.
    const EmbaralhadorSenha embaralhador(3);
    const QString embaralhada = embaralhador.Encript_Senha(QStringLiteral("s3gr3d0"));
    struct Esperado {
        QString tipo, servidor, usuario, senha, descricao;
        bool embaralhada = false;
    };
    // In the second case the byte-order mark and the declaration line are ignored, and an indented
    // closing line ending in CR still closes the record. All elements on a shared line are read,
    // while Tipo and Senha, never given, stay empty. In the third case the second record gives
    // only a description, so server, user and the already unscrambled password repeat from the
    // first.
    struct Caso {
        const char* nome;
        QString texto;
        // std::nullopt means no scrambler, which is how the reader is told to leave scrambled
        // passwords alone.
        std::optional<EmbaralhadorSenha> deslocamento;
        QList<Esperado> redes;
    } casos[] = {
        {"missing user repeats the previous one",
         linhaRede("SQL", "srv1", "sa", "a", "Loja 1") +
             QStringLiteral("<Servidor>srv2</Servidor>\n<Senha>b</Senha><Descricao>Loja 2</Descricao>\n</CONEXAO>\n"),
         embaralhador,
         {{"SQL", "srv1", "sa", "a", "Loja 1"}, {"SQL", "srv2", "sa", "b", "Loja 2"}}},
        {"indented closing line, CR LF, several elements on one line, byte-order mark",
         QChar(0xFEFF) + QStringLiteral("<?xml version=\"1.0\"?>\r\n<Servidor>srv</Servidor><Usuario>u</Usuario>"
                                        "<Descricao>D</Descricao>\r\n   </CONEXAO>\r\n"),
         embaralhador,
         {{"", "srv", "u", "", "D"}}},
        {"scrambled password unscrambled and carried over as plain text",
         linhaRede("SQL", "srv1", "sa", embaralhada, "Loja 1") +
             QStringLiteral("<Descricao>Loja 2</Descricao></CONEXAO>\n") +
             linhaRede("SQL", "srv3", "sa", "plain", "Loja 3"),
         embaralhador,
         {{"SQL", "srv1", "sa", "s3gr3d0", "Loja 1"},
          {"SQL", "srv1", "sa", "s3gr3d0", "Loja 2"},
          {"SQL", "srv3", "sa", "plain", "Loja 3"}}},
        {"without a shift a scrambled password stays scrambled and is flagged",
         linhaRede("SQL", "srv1", "sa", embaralhada, "Loja 1") + linhaRede("SQL", "srv2", "sa", "plain", "Loja 2"),
         std::nullopt,
         {{"SQL", "srv1", "sa", embaralhada, "Loja 1", true}, {"SQL", "srv2", "sa", "plain", "Loja 2"}}},
        {"values longer than their columns are kept whole",
         linhaRede(QString(30, QLatin1Char('T')), QString(50, QLatin1Char('s')), QString(20, QLatin1Char('u')),
                   QString(40, QLatin1Char('p')), QString(45, QLatin1Char('d'))),
         embaralhador,
         {{QString(30, QLatin1Char('T')), QString(50, QLatin1Char('s')), QString(20, QLatin1Char('u')),
           QString(40, QLatin1Char('p')), QString(45, QLatin1Char('d'))}}},
        {"a record without its closing line is not added",
         QStringLiteral("<Servidor>srv</Servidor>\n"),
         embaralhador,
         {}},
        {"empty text", QString(), embaralhador, {}},
    };
    for (const Caso& c : casos) {
        // interpretar takes text already in memory; ler, tested below, adds the file reading and
        // decoding.
        const QList<Rede> redes = ListaRedes::interpretar(c.texto, c.deslocamento);
        // ASSERT on the count ends the case before redes could be indexed past its end.
        ASSERT_EQ(redes.size(), c.redes.size()) << c.nome;
        for (int i = 0; i < redes.size(); ++i) {
            const Esperado& e = c.redes[i];
            EXPECT_EQ(redes[i].Tipo, e.tipo) << c.nome << " #" << i;
            EXPECT_EQ(redes[i].Servidor, e.servidor) << c.nome << " #" << i;
            EXPECT_EQ(redes[i].Usuario, e.usuario) << c.nome << " #" << i;
            EXPECT_EQ(redes[i].Senha, e.senha) << c.nome << " #" << i;
            EXPECT_EQ(redes[i].Descricao, e.descricao) << c.nome << " #" << i;
            // Esperado defaults the flag to false, so only the no-shift case expects a record
            // flagged as still scrambled.
            EXPECT_EQ(redes[i].senhaEmbaralhada, e.embaralhada) << c.nome << " #" << i;
        }
    }
}

// Encript_Senha prepends the marker and adds the shift to each 16-bit code unit, wrapping modulo
// 65536. Decript_Senha drops the first character and subtracts the shift. Worked: shift 3 turns
// "abc" into "def", and shift 2 turns 0xFFFF into 0x0001 and 0xFFFE into 0x0000. Empty input gives
// the marker alone.
TEST(ListaRedesTest, ScramblerShiftsEverySixteenBitCodeBothWays) {
    struct Caso {
        int deslocamento;
        QString claro;
        QString embaralhado; // without the marker
    } casos[] = {
        {3, QStringLiteral("abc"), QStringLiteral("def")},
        {1, QStringLiteral("Zz9 "), QStringLiteral("[{:!")},
        {2, QString(QChar(0xFFFF)) + QChar(0xFFFE), QString(QChar(0x0001)) + QChar(0x0000)}, // wraps around
        {7, QString(), QString()},
    };
    for (const Caso& c : casos) {
        const EmbaralhadorSenha e(c.deslocamento);
        // The marker is always added by Encript_Senha, even for the empty case, so it is prepended
        // to every expected scrambled text.
        EXPECT_EQ(e.Encript_Senha(c.claro), kC + c.embaralhado) << c.deslocamento;
        EXPECT_EQ(e.Decript_Senha(kC + c.embaralhado), c.claro) << c.deslocamento;
    }
    // Any text comes back, surrogate pairs, accents and control characters included.
    const QString qualquer = QStringLiteral("çãé\U0001F600\t\x7f senha;}{") + QChar(0xD800) + QChar(0);
    // Shift 65535 acts as minus one and still round-trips. The scrambler works on code units, not
    // characters, so a lone surrogate and NUL pass through unchanged.
    for (int deslocamento : {1, 5, 200, 65535})
        EXPECT_EQ(
            EmbaralhadorSenha(deslocamento).Decript_Senha(EmbaralhadorSenha(deslocamento).Encript_Senha(qualquer)),
            qualquer);
    // The marker itself is not examined.
    EXPECT_EQ(EmbaralhadorSenha(3).Decript_Senha(QStringLiteral("Xdef")), QStringLiteral("abc"));
}

// ler returns an empty list for a missing file rather than throwing. A file that is not valid
// UTF-8 throws Erro, and its message names the offending line, counted from 1. A thousand records
// are all read, up to the last one.
TEST(ListaRedesTest, FileMissingIsEmptyNotUtf8NamesTheLineLargeListsLoadWhole) {
    QTemporaryDir pasta;
    const std::optional<EmbaralhadorSenha> e = EmbaralhadorSenha(3);
    EXPECT_TRUE(ListaRedes::ler(pasta.filePath(QStringLiteral("nenhum.txt")), e).isEmpty());

    // The bad bytes sit on the third line, after a complete first record, yet the whole read fails
    // instead of returning that record.
    const QString ruim = teste::gravarArquivo(pasta, QStringLiteral("ruim.txt"),
                                              "<Servidor>a</Servidor>\n</CONEXAO>\n<Senha>\xe7\x80</Senha>\n");
    // try/catch instead of EXPECT_THROW, so the thrown message can be inspected for the line
    // number.
    try {
        ListaRedes::ler(ruim, e);
        ADD_FAILURE() << "a list that is not UTF-8 was read";
    } catch (const Erro& erro) {
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("linha 3"))) << erro.mensagem().toStdString();
    }

    // The last server name, srv999, shows that parsing reached the end of the thousandth record.
    QString texto;
    for (int i = 0; i < 1000; ++i)
        texto += linhaRede("SQL", QStringLiteral("srv%1").arg(i), "sa", "p", QStringLiteral("Loja %1").arg(i));
    const QList<Rede> redes =
        ListaRedes::ler(teste::gravarArquivo(pasta, QStringLiteral("mil.txt"), texto.toUtf8()), e);
    ASSERT_EQ(redes.size(), 1000);
    EXPECT_EQ(redes.last().Servidor, QStringLiteral("srv999"));
}

// GetConnectionString looks the alias up in the given group, ignoring case in names. In these
// cases a value with a comma loses its part before the first comma, which keeps a server followed
// by a port whole. A value without a comma is returned as it is. An alias not in the group gives
// an empty string.
TEST(ListaRedesTest, AliasValueGivesServerAndPort) {
    const AliasesSql grupo{{QStringLiteral("LOJA"), QStringLiteral("DBMSSOCN,10.0.0.5,1433")},
                           {QStringLiteral("Matriz"), QStringLiteral("srvmatriz")},
                           {QStringLiteral("Nomeado"), QStringLiteral("DBNMPNTW,\\\\srv\\pipe\\sql\\query")}};
    struct Caso {
        const char* alias;
        const char* esperado;
    } casos[] = {
        {"LOJA", "10.0.0.5,1433"},
        {"loja", "10.0.0.5,1433"}, // names compare without case, as the registry's do
        {"Matriz", "srvmatriz"},
        {"Nomeado", "\\\\srv\\pipe\\sql\\query"},
        {"srv01", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TGetAliasSQL::GetConnectionString(QLatin1String(c.alias), grupo), QLatin1String(c.esperado))
            << c.alias;
}

/*
 * Fixture for the receiving tests: a temporary installation seeded with ERP rows and a
 * RecebimentoArquivos over its connection. The helpers insert a received queue row with its
 * staging file, configure action 9 that stores files, run a store as the processor does, and count
 * or list rows. A test calls receber and configurar before gravar; gravar asks for the row's
 * description first and passes it straight to the store. SetUp runs before every test, so each one
 * starts from the same seeded rows.
 */
#pragma once

#include "recebimento/RecebimentoArquivos.h"
#include "support/Apoio.h"
#include "support/InstalacaoTemporaria.h"

#include <QBuffer>
#include <QImage>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace talvora::teste {

// Base64 of a small picture in the given format ("JPEG", "PNG").
inline QString imagemBase64(const char* formato, bool transparente = false) {
    // ARGB32 keeps the alpha channel that a transparent fill needs; RGB32 would lose it.
    QImage imagem(8, 6, transparente ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Either fully transparent or a solid opaque colour.
    imagem.fill(transparente ? QColor(0, 0, 0, 0) : QColor(200, 30, 30));
    QByteArray bytes;
    // The buffer writes into bytes and must be open for writing before save can use it.
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, formato);
    // Base64 output is ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(bytes.toBase64());
}

// An installation with an ERP to store received files in: products 123 (main photo) and 124 (none), clients
// 11 and 12 (photo), employee 21, branches 1 and 2, sales of both branches, and received queue rows.
struct BancoRecebimento : ::testing::Test {
    InstalacaoTemporaria inst;
    AvisosGravados avisos;
    // Declared after inst and avisos, since it is built from both.
    RecebimentoArquivos recebimento{inst.conexao, avisos};

    void SetUp() override {
        executar({
            "Insert Into M7_Real.Prod_Serv (Ordem, Codigo, Nome) Values (1, 123, 'Camisa'), (2, 124, 'Bermuda')",
            "Insert Into M7_Real.Prod_Serv_Fotos (Ordem, Ordem_Prod_Serv, Foto, Posicao) Values "
            "(50, 1, 'QUFB', 1), (51, 2, 'QkJC', 1)",
            "Insert Into M7_Real.Cli_For (Ordem, Codigo, Nome) Values (3, 11, 'Ana'), (4, 12, 'Bia')",
            "Insert Into M7_Real.Cli_For_Fotos (Ordem, Ordem_Cli_For, Foto) Values (60, 4, 'QkJC')",
            "Insert Into M7_Real.Funcionarios (Ordem, Codigo) Values (5, 21)",
            "Insert Into M7_Real.Filiais (Ordem, Nome) Values (1, 'Centro'), (2, 'Sul')",
            "Insert Into M7_Real.Movimento (Ordem, Ordem_Filial, Sequencia, Tipo_Operacao) Values "
            "(70, 1, 500, 'VND'), (71, 2, 500, 'GRS'), (72, 1, 501, 'ORC'), (73, 2, 502, 'vef ')",
            "Insert Into M7_Real.Movimento_Documentos_Fiscais (Ordem_Movimento, Numero) Values (70, 9001), (71, 9002)",
            "Insert Into M7_Real.Movimento_Ordem_Servico (Ordem, Ordem_Movimento, Numero, Ordem_Situacao_OS, Cancelada)"
            " Values (80, 70, 300, 4, 0), (81, 71, 301, 4, 0), (82, 70, 302, 4, 1), (83, 70, 303, 5, 0)",
        });
    }

    // Runs the statements in the given order, so a Delete can come before a Create Trigger.
    void executar(std::initializer_list<const char*> sqls) {
        for (const char* sql : sqls)
            inst.conexao.executar(QString::fromUtf8(sql));
    }

    // A received row with its value and, unless `arquivo` is null, its staging row.
    void receber(int ordem, const QString& filtro, const QString& tipo = QStringLiteral("image/jpeg"),
                 const QString& arquivo = imagemBase64("JPEG"), const QString& nome = QStringLiteral("foto")) {
        // The message is 'FOTO#' followed by the filter, joined in SQL; the filter also goes into
        // its own column.
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (Ordem, ID_Sessao, Fone_Contato, Nome_Contato, "
                           "Mensagem, Rotina_Origem, Interpretar, Filtro, Data_Solicitacao) Values (:o, '1', "
                           "'5582999990001@c.us', 'Ana', 'FOTO#' || :m, 'base64', 1, :f, '2026-12-14 09:30:00.000')"),
            {{"o", ordem}, {"m", filtro}, {"f", filtro}});
        // Passing a null arquivo skips the staging row; the default picture is generated anew on
        // each call.
        if (!arquivo.isNull())
            inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila_Base64 "
                                                 "(Ordem_Whatsapp_Fila, Tipo, Nome, Arquivo) Values (:o, :t, :n, :a)"),
                                  {{"o", ordem}, {"t", tipo}, {"n", nome}, {"a", arquivo}});
    }

    // An "R_B" action (key 9) storing into `destino` (null when invalid), answering "Recebido!".
    void configurar(const QVariant& destino, const QString& campoBusca = {}, int filial = 1) {
        // destino is a QVariant so a test can store Null as an invalid destination.
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Base64_Receber "
                                             "(Ordem_Whatsapp_Acao, Ordem_Filial, Indice_Destino, Mensagem, "
                                             "Campo_Busca) Values (9, :filial, :destino, 'Recebido!', :campo)"),
                              {{"filial", filial}, {"destino", destino}, {"campo", campoBusca}});
    }

    // Stores the row's file as the action processor does: its description first, then the file.
    QString gravar(int ordem) {
        const QString fila = QString::number(ordem);
        // If the description throws, gravar throws before anything is stored.
        return recebimento.Gravar_Base64_Receber(fila, QStringLiteral("9"),
                                                 recebimento.Retorna_Dados_Fila_Base64(fila));
    }

    // 1 while the staging row remains, 0 once the file has been stored.
    int staging(int ordem) {
        return inst
            .valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila_Base64 "
                                  "Where Ordem_Whatsapp_Fila = :o"),
                   {{"o", ordem}})
            .toInt();
    }
    int contar(const char* tabela) {
        // The table name is pasted into the SQL text, so only fixed names from the tests are
        // passed.
        return inst.valor(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(tabela))).toInt();
    }
    // Every row of a query, columns joined with "|".
    QStringList linhas(const QString& sql) {
        QStringList todas;
        QSqlQuery q = inst.conexao.executar(sql);
        while (q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.record().count(); ++i)
                colunas << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            todas << colunas.join(QLatin1Char('|'));
        }
        return todas;
    }
};

} // namespace talvora::teste

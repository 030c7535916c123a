/*
 * Builders that let the rendering tests write an item or a band in one line, plus a fixture that
 * fills M7_Real with a price list, two sales and their items. The builders layer on one another:
 * geometry first, then text with its field and format, then the aggregate and its scope.
 */
#pragma once

#include "reports/ModeloRelatorio.h"
#include "support/InstalacaoTemporaria.h"

namespace talvora::teste {

// Items written in one line each in the rendering tests.
inline ItemRelatorio forma(ItemRelatorio::Tipo tipo, double x, double y, double largura, double altura) {
    ItemRelatorio i;
    i.tipo = tipo;
    i.x = x;
    i.y = y;
    i.largura = largura;
    i.altura = altura;
    return i;
}

inline ItemRelatorio texto(double x, double y, double largura, const QString& fixo, const QString& campo = {},
                           const QString& formato = {}) {
    // Every text item gets a height of 5 mm, which the growth tests measure wrapping against.
    ItemRelatorio i = forma(ItemRelatorio::Tipo::Texto, x, y, largura, 5);
    i.texto = fixo;
    i.campo = campo;
    i.formato = formato;
    return i;
}

inline ItemRelatorio total(double x, const QString& campo, ItemRelatorio::Agregado agregado,
                           ItemRelatorio::Escopo escopo, const QString& formato = {}) {
    // Totals always sit at the top of their band, 40 mm wide, with no fixed text.
    ItemRelatorio i = texto(x, 0, 40, {}, campo, formato);
    i.agregado = agregado;
    i.escopo = escopo;
    return i;
}

inline BandaRelatorio banda(double altura, QList<ItemRelatorio> itens) {
    return BandaRelatorio{altura, std::move(itens)};
}

// A price list and two sales with their items, in M7_Real.
inline void criarLojaTeste(InstalacaoTemporaria& inst) {
    // Doubled quotes keep the apostrophe in a client name. The last item belongs to sale 1044
    // under another client, so only an item query bound to both sale and client leaves it out.
    for (const char* sql :
         {"Create Table M7_Real.Precos_Teste (Grupo varchar(20), Produto varchar(200), Preco numeric, Validade "
          "varchar(30))",
          "Insert Into M7_Real.Precos_Teste Values ('Bebidas', 'Suco', 7.5, '2026-03-02 14:05:00.000'), "
          "('Bebidas', 'Café', 12.25, '2026-03-03 08:30:00.000'), ('Limpeza', 'Sabão', 98765.4, "
          "'2026-04-10 17:45:00.000'), ('Limpeza', 'Detergente', 3, '2026-04-11 09:00:00.000'), "
          "('Limpeza', 'Esponja', 1.2, '2026-04-12 10:15:00.000')",
          "Create Table M7_Real.Vendas_Teste (Ordem int, Cliente varchar(60))",
          "Insert Into M7_Real.Vendas_Teste Values (1043, 'Carla Souza'), (1044, 'D''Ávila Ltda')",
          "Create Table M7_Real.Itens_Venda_Teste (Venda int, Cliente varchar(60), Produto varchar(60), Valor "
          "numeric)",
          "Insert Into M7_Real.Itens_Venda_Teste Values (1043, 'Carla Souza', 'Arroz', 20), (1043, 'Carla Souza', "
          "'Feijão', 9.9), (1044, 'D''Ávila Ltda', 'Óleo', 8), (1044, 'Outro', 'Não é desta venda', 1)"})
        inst.conexao.executar(QString::fromUtf8(sql));
}

} // namespace talvora::teste

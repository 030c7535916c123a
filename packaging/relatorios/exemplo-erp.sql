-- Example ERP data for the demonstration's reports, run with sqlite3 on M7_Real.db of an embedded installation
-- after the sale 501 exists. A shop's ERP keeps items, payments, product groups and service orders in tables of
-- its own: the reports' queries name these example tables, and are adapted to the real ones.
Create Table If Not Exists Movimento_Itens_Exemplo (Ordem_Movimento Int, Seq Int, Ordem_Prod_Serv Int,
    Quantidade Decimal(18,3), Preco_Unitario Decimal(18,2));
Create Table If Not Exists Movimento_Pagamentos_Exemplo (Ordem_Movimento Int, Forma Varchar(30), Valor Decimal(18,2),
    Pix_Copia_Cola Varchar(512));
Create Table If Not Exists Prod_Serv_Grupos_Exemplo (Ordem Int, Nome Varchar(60));
Create Table If Not Exists Prod_Serv_Grupo_Exemplo (Ordem_Prod_Serv Int, Ordem_Grupo Int);
Create Table If Not Exists Ordem_Servico_Exemplo (Ordem_Movimento Int, Equipamento Varchar(100), Defeito Varchar(500),
    Laudo Varchar(1000), Tecnico Varchar(60));

Insert Into Prod_Serv_Grupos_Exemplo (Ordem, Nome) Values (1, 'Eletroportáteis'), (2, 'Utilidades domésticas'),
    (3, 'Papelaria'), (4, 'Serviços');
Insert Into Prod_Serv (Ordem, Codigo, Nome) Values
    (41, 2001, 'Liquidificador 800 W com copo de vidro'), (42, 2002, 'Jogo de panelas antiaderentes 5 peças'),
    (43, 2003, 'Cafeteira elétrica 30 xícaras'), (44, 9001, 'Troca do motor'), (45, 9002, 'Mão de obra técnica');
-- More products for the price list: 48 of them in the first three groups.
With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 48)
Insert Into Prod_Serv (Ordem, Codigo, Nome)
Select 100 + i, 3000 + i, Case i % 3 When 0 Then 'Ventilador de mesa modelo ' When 1 Then 'Pote hermético tamanho '
    Else 'Caderno universitário de ' End || i From n;
Insert Into Prod_Serv_Grupo_Exemplo (Ordem_Prod_Serv, Ordem_Grupo) Values (41, 1), (42, 2), (43, 1), (44, 4), (45, 4);
Insert Into Prod_Serv_Grupo_Exemplo (Ordem_Prod_Serv, Ordem_Grupo)
Select Ordem, Case (Ordem - 100) % 3 When 0 Then 1 When 1 Then 2 Else 3 End From Prod_Serv Where Ordem > 100;
Insert Into Prod_Serv_Precos (Ordem_Prod_Serv, Ordem_Tabela_Preco, Preco) Values (41, 1, 289.9), (42, 1, 459),
    (43, 1, 242.8), (44, 1, 180), (45, 1, 95);
Insert Into Prod_Serv_Precos (Ordem_Prod_Serv, Ordem_Tabela_Preco, Preco)
Select Ordem, 1, 9.9 + (Ordem - 100) * 3.35 From Prod_Serv Where Ordem > 100;

-- The sale 501's items and payment (they add up to its total, R$ 1.234,50).
Insert Into Movimento_Itens_Exemplo Values (501, 1, 41, 1, 289.9), (501, 2, 42, 1, 459), (501, 3, 43, 2, 242.8);
Insert Into Movimento_Pagamentos_Exemplo Values (501, 'PIX', 1234.5,
    '00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266141740005204000053039865407'
    || '1234.505802BR5911Loja Centro6006Maceio62080504v5016304A1B2');

-- A service order (number 77) on a movement of its own, which no scheduler sends (operation 20).
Insert Into Movimento (Ordem, Ordem_Filial, Sequencia, Ordem_Cli_For, Ordem_Operacao, Data_Efetivado_Estoque,
    Preco_Final_Somado) Values (601, 1, 2077, 7, 20, '2026-03-02 09:40:00.000', 275);
Insert Into Movimento_Ordem_Servico (Ordem_Movimento, Numero, Ordem_Situacao_OS, Cancelada) Values (601, 77, 2, 0);
Insert Into Ordem_Servico_Exemplo Values (601, 'Liquidificador 800 W, número de série LQ-88213',
    'Não liga; cheiro de queimado depois de uso prolongado com gelo.',
    'Motor com o enrolamento queimado. Trocado o motor e revisados o acoplamento e a chave seletora; '
    || 'testado por 20 minutos em todas as velocidades.', 'Rafael Lima');
Insert Into Movimento_Itens_Exemplo Values (601, 1, 44, 1, 180), (601, 2, 45, 1, 95);

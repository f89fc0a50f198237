"""Reads a whole demo ERP through zeep: every page of the product catalogue
and the electronic invoice of each order given, each invoice parsed as XML.
argv[1] service URL, argv[2] page size, then ERP order numbers; an order the
service shows no invoice for (code 7 or 21) is skipped. Prints "products N invoices
M"; exits 1 at the first failure.
"""
import sys

import lxml.etree
import zeep


def main():
    base, page, *orders = sys.argv[1:]
    page = int(page)
    produtos = zeep.Client(f"{base}/wsdl/QK_Produto").service
    count, first = 0, 1
    while True:
        r = produtos.PesquisarPaginacao(0, "", 0, 0, 0, 0, 0, first, first + page - 1, False)
        if r.StatusRetorno.Codigo != 0:
            if count:
                break
            sys.exit(f"page from {first}: {r.StatusRetorno.Mensagem}")
        items = r.Dados.item if r.Dados is not None else []
        count += len(items)
        if len(items) < page:
            break
        first += page
    pedidos = zeep.Client(f"{base}/wsdl/QK_Pedido").service
    invoices = 0
    for order in orders:
        r = pedidos.PesquisarDocumentoEletronico(float(order), 0)
        if r.StatusRetorno.Codigo in (7, 21):
            continue
        if r.StatusRetorno.Codigo != 0:
            sys.exit(f"order {order}: {r.StatusRetorno.Mensagem}")
        lxml.etree.fromstring(r.Dados.xml_nfe.encode("utf-8"))
        invoices += 1
    print(f"products {count} invoices {invoices}")


if __name__ == "__main__":
    main()

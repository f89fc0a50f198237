<?php
// Reads a whole demo ERP through PHP's SoapClient: every page of the product
// catalogue and the electronic invoice of each order given, each invoice
// checked as UTF-8 (this PHP may lack its XML parsers; SoapClient itself
// parses every answer). argv[1] service URL, argv[2] page size, then ERP
// order numbers; an order the service shows no invoice for (code 7 or 21)
// is skipped. Prints "products N invoices M"; exits 1 at the first failure.
ini_set('soap.wsdl_cache_enabled', '0');
[$script, $base, $page] = array_slice($argv, 0, 3);
$orders = array_slice($argv, 3);
$options = ['cache_wsdl' => WSDL_CACHE_NONE, 'features' => SOAP_SINGLE_ELEMENT_ARRAYS];
function fail($what) { fwrite(STDERR, "$what\n"); exit(1); }
try {
    $produtos = new SoapClient("$base/wsdl/QK_Produto", $options);
    $count = 0;
    for ($from = 1; ; $from += $page) {
        $r = $produtos->PesquisarPaginacao(0, '', 0, 0, 0, 0, 0, $from, $from + $page - 1, false);
        if ($r['StatusRetorno']->Codigo != 0) {
            if ($count > 0) break;  // past the last page
            fail("page from $from: " . $r['StatusRetorno']->Mensagem);
        }
        $items = isset($r['Dados']->item) ? $r['Dados']->item : [];
        $count += count($items);
        if (count($items) < $page) break;
    }
    $pedidos = new SoapClient("$base/wsdl/QK_Pedido", $options);
    $invoices = 0;
    foreach ($orders as $order) {
        $r = $pedidos->PesquisarDocumentoEletronico($order, 0);
        $code = $r['StatusRetorno']->Codigo;
        if ($code == 7 || $code == 21) continue;
        if ($code != 0) fail("order $order: " . $r['StatusRetorno']->Mensagem);
        $xml = $r['Dados']->xml_nfe;
        if (preg_match('//u', $xml) !== 1 || strpos($xml, '<nfeProc') === false)
            fail("order $order: invoice XML");
        ++$invoices;
    }
} catch (Throwable $e) {
    fail(get_class($e) . ": " . $e->getMessage());
}
echo "products $count invoices $invoices\n";

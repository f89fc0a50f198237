<?php
// Runs a batch of order-tracking calls on QK_Pedido through PHP's SoapClient,
// loaded from the service's WSDL: argv[1] service URL, argv[2] a JSON array of
// [operation, [arguments in order]], argv[3] the item fields to print,
// comma-separated, in the order to print them.
//
// Prints one line per call: Codigo TAB Mensagem TAB items. Dados may be a list
// or one object (absent: no items); the items are separated by "; " and each
// item's fields, JSON-encoded, by ",". A dateTime field is cut to its local
// date and time (yyyy-mm-ddThh:nn:ss), leaving out the machine's offset. A
// fault prints "FAULT" TAB its message.
ini_set('soap.wsdl_cache_enabled', '0');
ini_set('serialize_precision', '-1');
[$script, $base, $calls, $fields] = $argv;
$fields = explode(',', $fields);
$client = new SoapClient("$base/wsdl/QK_Pedido", [
    'cache_wsdl' => WSDL_CACHE_NONE,
    'features' => SOAP_SINGLE_ELEMENT_ARRAYS,
]);

function items($dados) {
    if (is_object($dados) && isset($dados->item)) return $dados->item;
    if (is_object($dados)) return [$dados];
    if (is_array($dados)) return $dados;
    return [];
}

function value($v) {
    if (is_string($v) && preg_match('/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d/', $v, $m)) $v = $m[0];
    return json_encode($v, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES);
}

foreach (json_decode($calls, true) as [$operation, $args]) {
    try {
        $answer = $client->__soapCall($operation, $args);
        $status = $answer['StatusRetorno'];
        $rows = [];
        foreach (items($answer['Dados'] ?? null) as $item) {
            $values = [];
            foreach ($fields as $field) $values[] = value($item->$field ?? null);
            $rows[] = implode(',', $values);
        }
        echo $status->Codigo, "\t", str_replace(["\r", "\n"], ' ', $status->Mensagem), "\t",
            implode('; ', $rows), "\n";
    } catch (SoapFault $fault) {
        echo "FAULT\t", $fault->getMessage(), "\n";
    }
}

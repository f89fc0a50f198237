<?php
// Runs a batch of calls on one port type through PHP's SoapClient, loaded from
// the service's WSDL; an answer is a result class or a bare status record.
// argv[1] service URL, argv[2] port type, argv[3] a JSON array of
// [operation, [arguments in order]] (JSON types: integers, floats, booleans,
// strings), argv[4] the item fields to print, comma-separated, in the order
// to print them.
//
// Prints one line per call: Codigo TAB Mensagem TAB items, the items
// separated by "; " and each item's fields, JSON-encoded, by ",". A fault
// prints "FAULT" TAB its message.
ini_set('soap.wsdl_cache_enabled', '0');
ini_set('serialize_precision', '-1');
[$script, $base, $portType, $calls, $fields] = $argv;
$fields = explode(',', $fields);
$client = new SoapClient("$base/wsdl/$portType", [
    'cache_wsdl' => WSDL_CACHE_NONE,
    'features' => SOAP_SINGLE_ELEMENT_ARRAYS,
]);

function items($dados) {
    if (is_object($dados) && isset($dados->item)) return $dados->item;
    if (is_array($dados)) return $dados;
    return [];
}

foreach (json_decode($calls, true) as [$operation, $args]) {
    try {
        $answer = $client->__soapCall($operation, $args);
        $status = $answer['StatusRetorno'] ?? $answer['Requisicao'] ?? (object)$answer;
        $rows = [];
        foreach (items($answer['Dados'] ?? null) as $item) {
            $values = [];
            foreach ($fields as $field) {
                $values[] = json_encode($item->$field ?? null, JSON_UNESCAPED_UNICODE);
            }
            $rows[] = implode(',', $values);
        }
        echo $status->Codigo, "\t", $status->Mensagem, "\t", implode('; ', $rows), "\n";
    } catch (SoapFault $fault) {
        echo "FAULT\t", $fault->getMessage(), "\n";
    }
}

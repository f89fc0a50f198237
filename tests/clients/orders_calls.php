<?php
// Runs a batch of QK_Pedido calls that answer a bare status record, through
// PHP's SoapClient loaded from the service's WSDL: argv[1] service URL,
// argv[2] a JSON array of [operation, [arguments in order]].
//
// Prints one line per call: Codigo TAB Mensagem, or "FAULT" TAB the fault.
ini_set('soap.wsdl_cache_enabled', '0');
ini_set('serialize_precision', '-1');
[$script, $base, $calls] = $argv;
$client = new SoapClient("$base/wsdl/QK_Pedido", ['cache_wsdl' => WSDL_CACHE_NONE]);

foreach (json_decode($calls, true) as [$operation, $args]) {
    try {
        $answer = (array) $client->__soapCall($operation, $args);
        echo $answer['Codigo'], "\t", $answer['Mensagem'], "\n";
    } catch (SoapFault $fault) {
        echo "FAULT\t", $fault->getMessage(), "\n";
    }
}

<?php
// Calls one operation through PHP's SoapClient as a caller of a service that
// needs HTTP Basic credentials: argv[1] the WSDL (a URL, loaded with the same
// credentials, or a local file), argv[2] the operation, argv[3] its arguments
// as a JSON array. The credentials come from the environment, never the
// command line: QK_CALLER and QK_PASSWORD (none when unset); QK_CAFILE is the
// certificate to trust for https.
//
// Prints one line: Codigo TAB Mensagem; or "HTTP" TAB the status when the
// service refused the call; or "WSDL" TAB the message when the WSDL could not
// be loaded; or "FAULT" TAB the fault's message.
ini_set('soap.wsdl_cache_enabled', '0');
[$script, $wsdl, $operation, $args] = $argv;
$options = [
    'cache_wsdl' => WSDL_CACHE_NONE,
    'features' => SOAP_SINGLE_ELEMENT_ARRAYS,
    'trace' => true,
    'stream_context' => stream_context_create(['ssl' => [
        'cafile' => getenv('QK_CAFILE') ?: null,
        'verify_peer' => true,
        'verify_peer_name' => true,
    ]]),
];
if (getenv('QK_CALLER') !== false) {
    $options['login'] = getenv('QK_CALLER');
    $options['password'] = getenv('QK_PASSWORD');
}
try {
    $client = new SoapClient($wsdl, $options);
} catch (SoapFault $fault) {
    echo "WSDL\t", $fault->getMessage(), "\n";
    exit(0);
}
try {
    $answer = (array) $client->__soapCall($operation, json_decode($args, true));
    $status = $answer['StatusRetorno'] ?? $answer['Requisicao'] ?? (object) $answer;
    echo $status->Codigo, "\t", $status->Mensagem, "\n";
} catch (SoapFault $fault) {
    if ($fault->faultcode === 'HTTP'
        && preg_match('#^HTTP/\S+ (\d+)#', (string) $client->__getLastResponseHeaders(), $m)) {
        echo "HTTP\t", $m[1], "\n";
    } else {
        echo "FAULT\t", $fault->getMessage(), "\n";
    }
}

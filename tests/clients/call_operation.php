<?php
// Calls one operation through PHP's SoapClient, loaded from the service's
// WSDL: argv[1] service URL, argv[2] port type, argv[3] operation, then the
// arguments in order (given as text). Prints the answer as JSON, or
// "FAULT\t<faultcode>\t<faultstring>" when the service answers a fault.
ini_set('soap.wsdl_cache_enabled', '0');
[$script, $base, $portType, $operation] = array_slice($argv, 0, 4);
$args = array_slice($argv, 4);
$client = new SoapClient("$base/wsdl/$portType", [
    'cache_wsdl' => WSDL_CACHE_NONE,
    'features' => SOAP_SINGLE_ELEMENT_ARRAYS,
]);
try {
    $answer = $client->__soapCall($operation, $args);
    echo json_encode($answer, JSON_UNESCAPED_UNICODE), "\n";
} catch (SoapFault $fault) {
    echo "FAULT\t", $fault->faultcode, "\t", $fault->getMessage(), "\n";
}

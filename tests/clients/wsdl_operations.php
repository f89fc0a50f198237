<?php
// Loads the WSDL of each port type named on the command line from the
// service at argv[1] and prints its operations as PHP's SoapClient sees
// them, one "<PortType>\t<signature>" line each.
ini_set('soap.wsdl_cache_enabled', '0');
$base = $argv[1];
foreach (array_slice($argv, 2) as $portType) {
    $client = new SoapClient("$base/wsdl/$portType", ['cache_wsdl' => WSDL_CACHE_NONE]);
    foreach ($client->__getFunctions() as $signature) {
        echo "$portType\t$signature\n";
    }
}

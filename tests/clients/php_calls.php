<?php
// Runs a list of steps through PHP's SoapClient, loaded from the service's
// RPC/encoded WSDL: argv[1] service URL, argv[2] the steps file. Steps and
// output as node_calls.js describes them.
ini_set('soap.wsdl_cache_enabled', '0');
ini_set('serialize_precision', '-1');
[$script, $base, $stepsFile] = $argv;

function flatten(string $path, $value): void {
    if ($value === null) return;
    if (is_array($value) && array_is_list($value)) {
        foreach ($value as $i => $v) flatten("{$path}[{$i}]", $v);
    } elseif (is_array($value) || is_object($value)) {
        foreach ((array) $value as $key => $v) flatten($path === '' ? $key : "$path.$key", $v);
    } else {
        echo "VAL $path\t", json_encode($value, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES), "\n";
    }
}

$clients = [];
foreach (file($stepsFile, FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $step) {
    $fields = explode("\t", $step);
    if ($fields[0] === 'run') {
        $command = implode(' ', array_map('escapeshellarg', array_slice($fields, 1)));
        exec("$command > /dev/null", $ignored, $status);
        if ($status !== 0) {
            fwrite(STDERR, "failed: $step\n");
            exit(1);
        }
        continue;
    }
    [, $portType, $operation] = $fields;
    $args = [];
    foreach (array_slice($fields, 3) as $arg) $args[] = substr($arg, strpos($arg, '=') + 1);
    echo "CALL $portType $operation\n";
    try {
        $clients[$portType] ??= new SoapClient("$base/wsdl/$portType", [
            'cache_wsdl' => WSDL_CACHE_NONE,
            'features' => SOAP_SINGLE_ELEMENT_ARRAYS,
            'trace' => true,
        ]);
        $client = $clients[$portType];
        $answer = $client->__soapCall($operation, $args);
        echo 'RAW ', json_encode($client->__getLastResponse(), JSON_UNESCAPED_UNICODE), "\n";
        flatten('', $answer);
    } catch (SoapFault $fault) {
        if (isset($client)) echo 'RAW ', json_encode($client->__getLastResponse(), JSON_UNESCAPED_UNICODE), "\n";
        echo "FAULT\t", $fault->getMessage(), "\n";
    } catch (Throwable $e) {
        echo "ERROR\t", preg_replace('/\s+/', ' ', $e->getMessage()), "\n";
    }
    echo "END\n";
}

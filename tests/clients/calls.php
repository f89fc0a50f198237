<?php
// Runs a batch of calls on one port type through PHP's SoapClient, loaded from
// the service's WSDL: argv[1] service URL, argv[2] port type, argv[3] a JSON
// array of [operation, [arguments in order]] (JSON types: integers, floats,
// booleans, strings), argv[4] the item fields to print, comma-separated, in
// the order to print them, then options:
//   --local-dates  a dateTime field is cut to its local date and time
//                  (yyyy-mm-ddThh:nn:ss), leaving out the machine's offset.
//
// An answer is a result class (its status in StatusRetorno or Requisicao, its
// items in Dados: a list, one object, or absent for none) or a bare status
// record (Codigo and Mensagem at the top).
//
// Prints one line per call: Codigo TAB Mensagem TAB items, the message's line
// breaks as spaces, the items separated by "; " and each item's fields,
// JSON-encoded, by ",". A fault prints "FAULT" TAB its message.
//
// A service that needs HTTP Basic credentials is called with QK_CALLER and
// QK_PASSWORD from the environment (never the command line), the WSDL
// included; QK_CAFILE is the certificate to trust for https.
ini_set('soap.wsdl_cache_enabled', '0');
ini_set('serialize_precision', '-1');
[$script, $base, $portType, $calls, $fields] = $argv;
$fields = explode(',', $fields);
$localDates = in_array('--local-dates', array_slice($argv, 5), true);
// QK_ANSWER_FILE: a file to append every answer body to.
$answerFile = getenv('QK_ANSWER_FILE');
$options = [
    'cache_wsdl' => WSDL_CACHE_NONE,
    'features' => SOAP_SINGLE_ELEMENT_ARRAYS,
    'trace' => (bool) $answerFile,
];
if (getenv('QK_CALLER') !== false) {
    $options['login'] = getenv('QK_CALLER');
    $options['password'] = getenv('QK_PASSWORD');
}
if (getenv('QK_CAFILE') !== false) {
    $options['stream_context'] = stream_context_create(['ssl' => ['cafile' => getenv('QK_CAFILE')]]);
}
$client = new SoapClient("$base/wsdl/$portType", $options);

function items($dados) {
    if (is_object($dados) && isset($dados->item)) return $dados->item;
    if (is_object($dados)) return [$dados];
    if (is_array($dados)) return $dados;
    return [];
}

function value($v, $localDates) {
    if ($localDates && is_string($v) && preg_match('/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d/', $v, $m)) {
        $v = $m[0];
    }
    return json_encode($v, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES);
}

foreach (json_decode($calls, true) as [$operation, $args]) {
    try {
        $answer = (array) $client->__soapCall($operation, $args);
        $status = $answer['StatusRetorno'] ?? $answer['Requisicao'] ?? (object) $answer;
        $rows = [];
        foreach (items($answer['Dados'] ?? null) as $item) {
            $values = [];
            foreach ($fields as $field) $values[] = value($item->$field ?? null, $localDates);
            $rows[] = implode(',', $values);
        }
        echo $status->Codigo, "\t", str_replace(["\r", "\n"], ' ', $status->Mensagem), "\t",
            implode('; ', $rows), "\n";
    } catch (SoapFault $fault) {
        echo "FAULT\t", $fault->getMessage(), "\n";
    }
    if ($answerFile) file_put_contents($answerFile, $client->__getLastResponse() . "\n", FILE_APPEND);
}

// Calls one operation through Node's soap client, loaded from the service's
// document/literal WSDL, as a caller of a service that needs HTTP Basic
// credentials: argv[2] the WSDL URL, argv[3] the operation, argv[4] its
// parameters as a JSON object. The credentials come from the environment,
// never the command line: QK_CALLER and QK_PASSWORD (none when unset); a
// self-signed certificate is trusted through NODE_EXTRA_CA_CERTS.
//
// Prints one line: Codigo TAB Mensagem; or "HTTP" TAB the status when the
// service refused the call (or the WSDL); or "FAULT" TAB the message.
'use strict';
const soap = require('soap');

async function main() {
  const [wsdl, operation, params] = process.argv.slice(2);
  const options = { preserveWhitespace: true };
  const caller = process.env.QK_CALLER;
  const password = process.env.QK_PASSWORD || '';
  if (caller !== undefined) {
    const basic = 'Basic ' + Buffer.from(`${caller}:${password}`).toString('base64');
    options.wsdl_headers = { Authorization: basic };
  }
  try {
    const client = await soap.createClientAsync(wsdl, options);
    if (caller !== undefined) client.setSecurity(new soap.BasicAuthSecurity(caller, password));
    const [answer] = await client[`${operation}Async`](JSON.parse(params));
    const status = answer.StatusRetorno || answer.Requisicao || answer;
    process.stdout.write(`${status.Codigo}\t${status.Mensagem}\n`);
  } catch (error) {
    // A refused call carries its response; a refused WSDL only says the code.
    const code = /Code: (\d+)/.exec(error.message);
    const status = (error.response && error.response.status) || (code && code[1]);
    process.stdout.write(status ? `HTTP\t${status}\n` : `FAULT\t${error.message}\n`);
  }
}

main();

// Runs a list of steps through Node's soap client, loaded from the service's
// document/literal WSDL: argv[2] service URL, argv[3] the steps file.
//
// A step is a line of tab-separated fields: "call", port type, operation,
// then "name=value" per parameter; or "run", then a command and its
// arguments, which must succeed. For each call it prints
//   CALL <port type> <operation>
//   RAW <the answer's XML as a JSON string>
//   VAL <path> TAB <value as JSON>   (one per value the client holds)
//   FAULT TAB <message>   or   ERROR TAB <message>   instead of the values
//   END
// A path names members by their element names, list entries by index:
// Dados.item[0].codigo_marca.
'use strict';
const fs = require('fs');
const { execFileSync } = require('child_process');
const soap = require('soap');

function print(line) {
  process.stdout.write(line + '\n');
}

function flatten(path, value) {
  if (value === null || value === undefined) return;
  if (Array.isArray(value)) {
    value.forEach((v, i) => flatten(`${path}[${i}]`, v));
  } else if (value instanceof Date) {
    print(`VAL ${path}\t${JSON.stringify(value.toISOString())}`);
  } else if (typeof value === 'object') {
    for (const [key, v] of Object.entries(value)) {
      if (key === 'attributes') continue;
      flatten(path ? `${path}.${key}` : key, v);
    }
  } else {
    print(`VAL ${path}\t${JSON.stringify(value)}`);
  }
}

async function main() {
  const [base, stepsFile] = process.argv.slice(2);
  const clients = {};
  const steps = fs.readFileSync(stepsFile, 'utf8').split('\n').filter(Boolean);
  for (const step of steps) {
    const [kind, ...fields] = step.split('\t');
    if (kind === 'run') {
      execFileSync(fields[0], fields.slice(1), { stdio: ['ignore', 'ignore', 'inherit'] });
      continue;
    }
    const [portType, operation, ...args] = fields;
    print(`CALL ${portType} ${operation}`);
    try {
      if (!clients[portType]) {
        // Without preserveWhitespace the client trims a text of blanks to
        // nothing.
        clients[portType] = await soap.createClientAsync(`${base}/wsdl/${portType}?style=document`,
                                                         { preserveWhitespace: true });
      }
      const params = {};
      for (const arg of args) {
        const eq = arg.indexOf('=');
        params[arg.slice(0, eq)] = arg.slice(eq + 1);
      }
      const [result, raw] = await clients[portType][`${operation}Async`](params);
      print(`RAW ${JSON.stringify(raw)}`);
      flatten('', result);
    } catch (e) {
      const fault = e.root && e.root.Envelope && e.root.Envelope.Body && e.root.Envelope.Body.Fault;
      if (fault) {
        if (e.body) print(`RAW ${JSON.stringify(e.body)}`);
        print(`FAULT\t${fault.faultstring}`);
      } else {
        print(`ERROR\t${String(e.message).replace(/\s+/g, ' ')}`);
      }
    }
    print('END');
  }
}

main().catch((e) => {
  console.error(e.stack);
  process.exit(1);
});
